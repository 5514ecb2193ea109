/*
 * Checks the shared report frame: validating and describing a period taken from two date edits,
 * building SQL conditions with their parameters, finding a template and offering export formats.
 * PeriodoDaMoldura joins a small window's edits, a frame bound to them and four invoices at the
 * edges of one day, so a typed period can be followed from ValidaPeriodo to the rows its clause
 * selects. The last two tests need neither window nor database.
 */
#include "controls/MaskEdit.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"
#include "tests/support/DemoDataModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QTest>

using namespace testsupport;

namespace {

// The frame's period on two date edits of a small window, against invoices due around 14/03/2025.
class PeriodoDaMoldura : public DemoDataModule
{
protected:
    PeriodoDaMoldura()
    {
        auto *layout = new QHBoxLayout(&janela);
        for (TMaskEdit *edit : {ini, fim}) {
            edit->setEditMask("!99/99/9999;1;_");
            layout->addWidget(edit);
        }
        // The times lie on either side of both midnights of 14/03, and the reference 99/9999 keeps
        // these rows apart from the demo's own invoices.
        for (const char *vencimento :
             {"2025-03-13 23:59:59", "2025-03-14 00:00:00", "2025-03-14 23:59:59", "2025-03-15 00:00:00"})
            connection().execute("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura) "
                                 "VALUES ('99/9999', :dt, 10)",
                                 {{"dt", QDateTime::fromString(vencimento, "yyyy-MM-dd HH:mm:ss")}});
        janela.show();
        QApplication::setActiveWindow(&janela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    }

    int faturasNoPeriodo() const
    {
        db::Params parametros;
        // ClausulaPeriodo returns the condition and also fills parametros, so it has to run before
        // the query that passes them on.
        const QString sql = "SELECT COUNT(*) FROM cntFatura WHERE cdReferencia = '99/9999' AND " +
                            moldura.ClausulaPeriodo("dtVencimento", parametros);
        return int(dm->ADOConnection1.query(sql, parametros).value(0, 0).toInt());
    }

    // The order of these members matters: the edits take the window as parent, and it deletes
    // them, while the frame needs the edits to exist. On destruction the frame goes first, the
    // window with its edits last.
    QWidget janela;
    TMaskEdit *ini = new TMaskEdit(&janela);
    TMaskEdit *fim = new TMaskEdit(&janela);
    TMolduraRelatorio moldura{"Inadimplencia.fr3", TMolduraRelatorio::expTodas, ini, fim};
};

TEST_F(PeriodoDaMoldura, ParesDeDatas)
{
    struct Caso
    {
        const char *inicio, *fim;
        const char *mensagem; // empty: valid
        int faturas;
    };
    // 13/03 to 14/03 takes in 13/03 23:59:59 as well as the two rows of the 14th, hence 3; 15/03
    // 00:00 stays out of both.
    const Caso casos[] = {
        {"14/03/2025", "14/03/2025", "", 2}, // the whole day, up to 23:59:59
        {"13/03/2025", "14/03/2025", "", 3},
        {"15/03/2025", "14/03/2025", "", 0}, // an end before the start is no error: nothing is selected
        {"31/02/2025", "14/03/2025", "A Data Inicial digitada é inválida!", 0},
        {"14/03/2025", "31/02/2025", "A Data Final digitada é inválida!", 0},
        {"", "14/03/2025", "A Data Inicial digitada é inválida!", 0}, // the empty mask
        {"14/03/2025", "", "A Data Final digitada é inválida!", 0},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(QString("%1 a %2").arg(caso.inicio, caso.fim).toStdString());
        interface->mensagens.clear();
        ini->setText(caso.inicio);
        fim->setText(caso.fim);
        // The focus is taken off the edits first, so that finding it on one afterwards shows that
        // ValidaPeriodo put it there.
        janela.setFocus();
        const bool valido = moldura.ValidaPeriodo();
        EXPECT_EQ(valido, QString(caso.mensagem).isEmpty());
        if (valido) {
            EXPECT_TRUE(interface->mensagens.empty());
            EXPECT_EQ(faturasNoPeriodo(), caso.faturas);
            continue;
        }
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, caso.mensagem);
        EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
        EXPECT_EQ(QApplication::focusWidget(), QString(caso.mensagem).contains("Inicial") ? ini : fim);
    }
}

TEST_F(PeriodoDaMoldura, PeriodosPadraoETextoDoPeriodo)
{
    using P = TMolduraRelatorio::TPeriodoPadrao;
    // The day is passed in, so the results do not depend on the clock. A month ends on its real
    // last day: 28/02 in 2025, 29/02 in the leap year 2024.
    const std::tuple<P, QDate, QString> casos[] = {
        {P::Dia, QDate(2025, 3, 14), "Período: 14/03/2025 a 14/03/2025"},
        {P::Mes, QDate(2025, 2, 14), "Período: 01/02/2025 a 28/02/2025"},
        {P::Mes, QDate(2024, 2, 29), "Período: 01/02/2024 a 29/02/2024"},
        {P::InicioDoMesAteHoje, QDate(2025, 3, 14), "Período: 01/03/2025 a 14/03/2025"},
    };
    for (const auto &[periodo, hoje, texto] : casos) {
        moldura.PeriodoPadrao(periodo, hoje);
        EXPECT_EQ(moldura.Periodo(), texto);
    }
}

// The template comes from the Relatorios folder beside the program when it holds the file, else from the
// built-in designs; a template with a mistake gives its message and no preview.
TEST_F(PeriodoDaMoldura, ModeloDaPastaOuEmbutidoEErroSemVisualizacao)
{
    const QString pasta = report::TemplateLibrary::defaultFolder();
    ASSERT_TRUE(QDir().mkpath(pasta));
    // The file is closed when arquivo goes out of scope at the end of the call, so the text is
    // written out before a template is loaded.
    const auto escreve = [&pasta](const QString &nome, const QByteArray &texto) {
        QFile arquivo(pasta + "/" + nome);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(texto);
    };
    escreve("Quebrado.fr3", R"(<report title="Quebrado"><tabela/></report>)");
    // Prints only the period and uses no dataset, so it can be shown although none is passed to
    // Visualiza.
    escreve("Sobreposto.fr3", R"(<report title="Da pasta"><summary height="5">
        <text w="90" h="5" text="[Periodo]"/></summary></report>)");
    ini->setText("01/03/2025");
    fim->setText("14/03/2025");
    struct Caso
    {
        const char *modelo;
        const char *titulo; // empty: no preview, one error message naming what is wrong
        const char *erro;
    };
    const Caso casos[] = {
        {"Sobreposto.fr3", "Da pasta", ""},
        {"Inadimplencia.fr3", "", "Relatorio"}, // the built-in design, its datasets not bound
        {"Quebrado.fr3", "", "tabela"},
        {"NaoExiste.fr3", "", "NaoExiste.fr3"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.modelo);
        interface->mensagens.clear();
        interface->relatorios.clear();
        report::Report relatorio;
        const bool mostrou =
            TMolduraRelatorio(caso.modelo, TMolduraRelatorio::expPDF, ini, fim).Visualiza(relatorio, {});
        EXPECT_EQ(mostrou, QString(caso.titulo) != "");
        if (mostrou) {
            ASSERT_EQ(interface->relatorios.size(), 1u);
            EXPECT_EQ(interface->relatorios[0].titulo.toStdString(), caso.titulo);
            EXPECT_TRUE(interface->mensagens.empty());
            continue;
        }
        EXPECT_TRUE(interface->relatorios.empty());
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
        EXPECT_TRUE(interface->mensagens[0].texto.contains(caso.erro))
            << interface->mensagens[0].texto.toStdString();
    }
    // The files lie in the folder the program itself reads, where they would otherwise be found by
    // later runs.
    QFile::remove(pasta + "/Quebrado.fr3");
    QFile::remove(pasta + "/Sobreposto.fr3");
}

TEST(ChavesDaMoldura, UmParametroPorChave)
{
    db::Params parametros;
    // Parameters are numbered from 1 in the order of the keys, so idItem2 carries the second key,
    // 12. Only the names enter the SQL text.
    EXPECT_EQ(TMolduraRelatorio::ClausulaIn("C.idItem", {7, 12, 3}, "idItem", parametros),
              "C.idItem IN (:idItem1, :idItem2, :idItem3)");
    EXPECT_EQ(parametros.size(), 3);
    EXPECT_EQ(parametros.value("idItem2").toInt(), 12);
}

TEST(ExportacoesDaMoldura, OConjuntoDeCadaFormulario)
{
    // The values are flags that can be combined; the exports come out in the order PDF, RTF, XLSX,
    // with those not chosen left out.
    const std::pair<int, QStringList> casos[] = {
        {TMolduraRelatorio::expTodas, {"PDF", "RTF", "XLSX"}},
        {TMolduraRelatorio::expPDF, {"PDF"}},
        {TMolduraRelatorio::expPDF | TMolduraRelatorio::expXLS, {"PDF", "XLSX"}},
    };
    for (const auto &[exportacoes, rotulos] : casos) {
        QStringList oferecidas;
        // The edits may be null here because the frame is asked only for its exports.
        for (const auto &exportacao : TMolduraRelatorio("X.fr3", exportacoes, nullptr, nullptr).Exportacoes())
            oferecidas << exportacao->label();
        EXPECT_EQ(oferecidas, rotulos);
    }
}

} // namespace
