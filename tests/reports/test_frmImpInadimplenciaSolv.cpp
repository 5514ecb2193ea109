/*
 * Runs the arrears report form on the demo data and checks its starting state, its validation
 * messages, the rows of the report and of its two summaries, and the printed pages. Most cases go
 * through one helper that types the period, marks the items and presses the button, after which
 * the queries of f and the recorded interface hold the results. Choices of region, branch or type
 * must come before the items are marked, because each of them refills the item list without marks.
 * The constructor first takes one open invoice out of the demo data, so the expected rows depend
 * on that update too.
 */
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "reports/ufrmImpInadimplenciaSolv.h"
#include "tests/reports/RelatorioDeTeste.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Golden.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

// The arrears report on the demo data with rentals 3, 4 and 5 overdue on 14/03/2025, used by
// the administrator.
class RelatorioDeInadimplencia : public RelatorioDeTeste<TfrmImpInadimplenciaSolv>
{
protected:
    // The condition on dtPago limits the update to unpaid invoices, so what rental 2 has already
    // paid stays as it was.
    RelatorioDeInadimplencia()
    {
        // Rental 2's open February invoice (the reversal and deletion windows' demo) stays out of these
        // cases.
        connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE dtPago IS NULL AND idFatura IN "
                             "(SELECT FL.idFatura FROM "
                             "slvFaturaLocacao FL INNER JOIN slvLocacao L ON L.idLocacao = FL.idLocacao "
                             "WHERE L.cdLocacao = 2)");
    }

    // A refill can leave the box checked above a list without marks, and a single click would then
    // uncheck it. Unchecking it first makes the last click end on checked, with every item marked,
    // whatever the state before.
    void marcaTodosOsItens()
    {
        if (f.ChbMarcaDesmarcaItens->isChecked())
            f.ChbMarcaDesmarcaItens->click();
        f.ChbMarcaDesmarcaItens->click();
    }

    // The February-March period, every item marked, then "&Visualiza".
    void visualizaFevereiroAMarco()
    {
        // The period ends on the day the tests take as today, so an invoice due on 15/03 is left
        // out while one due on 13/03 is in.
        digita(f.EdtDtIni, "01/02/2025");
        digita(f.EdtDtFim, "14/03/2025");
        marcaTodosOsItens();
        clica(f, "btnVisualiza");
    }
};

TEST_F(RelatorioDeInadimplencia, AposMostrarTodasAsRegionaisMarcadasEORelatorioAsNomeia)
{
    EXPECT_EQ(f.EdtDtIni->text(), "14/03/2025");
    EXPECT_EQ(f.EdtDtFim->text(), "14/03/2025");
    ASSERT_EQ(f.clbRegional->count(), 2);
    for (int i = 0; i < f.clbRegional->count(); ++i)
        EXPECT_EQ(f.clbRegional->item(i)->checkState(), Qt::Checked);
    EXPECT_EQ(f.cbbFilial->itemText(0), "-- TODAS AS FILIAIS --");
    // The three branches plus the entry for all of them.
    EXPECT_EQ(f.cbbFilial->count(), 4);
    EXPECT_EQ(QApplication::focusWidget(), f.cbbFilial);
    ASSERT_GT(f.LsvItens->topLevelItemCount(), 0);
    EXPECT_EQ(f.LsvItens->topLevelItem(0)->text(0), "ANDADOR - SOL-0004");

    visualizaFevereiroAMarco();
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    // A reference into the recorded list, so nothing may clear that list or add to it while visto
    // is in use.
    const RelatorioVisualizado &visto = interface->relatorios[0];
    EXPECT_EQ(visto.titulo, "Relatório de Inadimplência");
    EXPECT_EQ(visto.rotulosDasExportacoes(), QStringList({"PDF", "RTF", "XLSX"}));
    // The quotes belong to the listed pages and pin the start and end of a text. "Impresso em" has
    // no closing quote, so whatever follows the date is not compared.
    for (const char *texto :
         {"\"Regional: REGIONAL NORTE, REGIONAL SUL\"", "\"Filial: -- TODAS AS FILIAIS --\"",
          "\"Tipo: Locação\"", "\"Período: 01/02/2025 a 14/03/2025\"", "\"Impresso em 14/03/2025 ",
          "MARIANA COSTA DE OLIVEIRA", "\"Solvena - Versão 1.0.7.6\""})
        EXPECT_TRUE(visto.paginasListadas.contains(texto)) << texto;
    // The March invoice of rental 3 falls due on 15/03, after the period.
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao", "cdReferencia"}),
              "3|02/2025\n4|02/2025\n4|03/2025\n5|03/2025");
}

TEST_F(RelatorioDeInadimplencia, AsDuasUltimasNotasDeCobrancaDeCadaLocacao)
{
    // Rental 3 gets two more notes: five in all.
    for (const auto &[quando, texto] :
         {std::pair{"2025-03-13 08:00:00", "QUINTA NOTA"}, std::pair{"2025-01-30 08:00:00", "PRIMEIRA NOTA"}})
        connection().execute("INSERT INTO slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, "
                             "idUsuario, idLocacao) VALUES (:dt, :ds, :u, :l)",
                             {{"dt", QDateTime::fromString(quando, "yyyy-MM-dd HH:mm:ss")},
                              {"ds", texto},
                              {"u", userId(connection(), "rafael.barbosa")},
                              {"l", idLocacao(3)}});
    // The new notes are dated on either side of the existing ones: 13/03 must become the first
    // column and push 12/03 into the second, while 30/01 must appear in neither. Insertion order
    // therefore cannot decide the result.
    visualizaFevereiroAMarco();
    const QStringList notas =
        QString::fromStdString(linhas(f.qryRelatorio, {"cdLocacao", "PrimeiroHistorico", "SegundoHistorico"}))
            .split('\n');
    // Stops the test before the cases index the list by row number.
    ASSERT_EQ(notas.size(), 4);
    // The number is the row, not the rental: rental 4 fills rows 1 and 2 with its two invoices, so
    // rental 5 is on row 3. The two columns also differ in wording, as only the first has dashes
    // between login, date and description. A rental with one note has a null second column, and
    // one without notes has two nulls.
    const std::pair<int, QString> casos[] = {
        {0, "3|Login: rafael.barbosa - Data: 13/03/2025 - Descrição: QUINTA NOTA|"
            "Login: admin Data: 12/03/2025 Descrição: TITULAR PEDIU A SEGUNDA VIA DO BOLETO."},
        {1, "4|Login: admin - Data: 05/03/2025 - Descrição: FILHA INFORMOU QUE O PAGAMENTO SAI NA "
            "SEXTA.|<nulo>"},
        {3, "5|<nulo>|<nulo>"},
    };
    for (const auto &[linha, esperado] : casos)
        EXPECT_EQ(notas[linha].toStdString(), esperado.toStdString());
    EXPECT_TRUE(ultimoRelatorio().contains("QUINTA NOTA"));
    EXPECT_FALSE(ultimoRelatorio().contains("PRIMEIRA NOTA"));
}

TEST_F(RelatorioDeInadimplencia, OsResumosContamOItemUmaVezPorLocacao)
{
    visualizaFevereiroAMarco();
    // Rental 4 has two open invoices of one hospital bed.
    EXPECT_EQ(linhas(f.qryResumo, {"nmItem", "qtMovimento"}),
              "ANDADOR|1\nCADEIRA DE RODAS|1\nCAMA HOSPITALAR|1");
    // The amount adds up every invoice while the quantity counts an item once per rental: rental 4
    // gives 1 and 179.80 from two invoices. Rentals 3 and 5 make up the 2 of FILIAL CENTRO.
    EXPECT_EQ(linhas(f.QryResumoRegiao, {"nmRegional", "nmFilial", "qtMovimento", "vlFatura"}),
              "REGIONAL NORTE|FILIAL CENTRO|2|59.80\nREGIONAL SUL|FILIAL SÃO CRISTÓVÃO|1|179.80");
}

TEST_F(RelatorioDeInadimplencia, MensagensAntesDeQualquerConsulta)
{
    // One way to make a valid form invalid: prepara spoils the form after the loop has reset it,
    // and foco is the widget that must have the focus once the message was shown.
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
        const char *mensagem;
        QWidget *foco;
    };
    // The first case also types an impossible date, so the region message proves which check runs
    // first. It puts the focus on the button beforehand to show that this message does not move
    // it. The last case changes nothing, because the reset itself leaves the items unmarked.
    const Caso casos[] = {
        // The region check comes before the dates and leaves the focus where it is.
        {"sem regional",
         [this] {
             f.chkRegional->click();
             digita(f.EdtDtIni, "31/02/2025");
             f.btnVisualiza->setFocus();
         },
         "Escolha pelo menos Uma Regional!", f.btnVisualiza},
        {"data inicial", [this] { digita(f.EdtDtIni, "31/02/2025"); }, "A Data Inicial digitada é inválida!",
         f.EdtDtIni},
        {"data final", [this] { digita(f.EdtDtFim, "  /  /    "); }, "A Data Final digitada é inválida!",
         f.EdtDtFim},
        {"sem item", [] {}, "Escolha pelo Menos um Item!", f.LsvItens},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        interface->mensagens.clear();
        // The first case leaves the box unchecked and the others leave it checked. Forcing it off
        // makes the click end on checked in either case, and marking the regions again also
        // refills the items without marks.
        f.chkRegional->setChecked(false);
        f.chkRegional->click(); // every region marked again
        digita(f.EdtDtIni, "01/02/2025");
        digita(f.EdtDtFim, "14/03/2025");
        caso.prepara();
        clica(f, "btnVisualiza");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, caso.mensagem);
        EXPECT_EQ(QApplication::focusWidget(), caso.foco);
        EXPECT_TRUE(interface->relatorios.empty());
        // None of the cases gets as far as the query, so it must still be closed after the last
        // one.
        EXPECT_FALSE(f.qryRelatorio.isOpen());
    }
}

TEST_F(RelatorioDeInadimplencia, RefazerAsListasDesmarcaESegundaVisualizacaoSoTemAsNovasChaves)
{
    visualizaFevereiroAMarco();
    // The first run has to find all four rows; otherwise the smaller second result would prove
    // nothing.
    ASSERT_EQ(f.qryRelatorio.dataset().rowCount(), 4);

    // Only the hospital bed SOL-0102: the keys of the first run are not kept.
    marcaTodosOsItens();
    // The helper left the box checked with every item marked, so this click unmarks them all and
    // the bed becomes the only choice.
    f.ChbMarcaDesmarcaItens->click();
    const auto cama = f.LsvItens->findItems("CAMA HOSPITALAR - SOL-0102", Qt::MatchExactly);
    ASSERT_EQ(cama.size(), 1);
    cama[0]->setCheckState(0, Qt::Checked);
    clica(f, "btnVisualiza");
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), "4\n4");
    // One key, although the first run had put in one for every item.
    EXPECT_EQ(f.idItens.size(), 1);

    // A region change, a branch choice and a type change each refill the items unmarked.
    const std::pair<const char *, std::function<void()>> refazem[] = {
        {"regional", [this] { f.clbRegional->item(0)->setCheckState(Qt::Unchecked); }},
        {"filial", [this] { f.cbbFilial->setCurrentIndex(1); }},
        {"tipo", [this] { f.rgSolvena->setItemIndex(1); }},
    };
    // The changes add up: the first leaves only REGIONAL SUL marked, so the second picks its one
    // branch. Marking all items before each change means the missing marks can only come from the
    // refill.
    for (const auto &[nome, muda] : refazem) {
        SCOPED_TRACE(nome);
        marcaTodosOsItens();
        muda();
        // An empty list would let the loop below pass without checking anything.
        ASSERT_GT(f.LsvItens->topLevelItemCount(), 0);
        for (int i = 0; i < f.LsvItens->topLevelItemCount(); ++i)
            EXPECT_EQ(f.LsvItens->topLevelItem(i)->checkState(0), Qt::Unchecked);
    }
    // Only REGIONAL SUL is marked now: its one branch is listed.
    EXPECT_EQ(f.cbbFilial->count(), 2);
    EXPECT_EQ(f.cbbFilial->itemText(1).toStdString(), "FILIAL SÃO CRISTÓVÃO");
}

TEST_F(RelatorioDeInadimplencia, TextosDosFiltrosSaemComoEscritos)
{
    // The doubled quote is SQL for a single one, so the stored name is Filial D'Oeste [1]. Both
    // the apostrophe and the brackets have to reach the page unchanged.
    connection().execute(
        "UPDATE tbgFilial SET nmFilial = 'Filial D''Oeste [1]' WHERE nmFilial = 'FILIAL CENTRO'");
    f.chkRegional->click();
    f.chkRegional->click(); // the branches read again
    // findText gives -1 for an unknown name, which would leave the box without a choice, so this
    // works only after the branches were read again with the new name.
    f.cbbFilial->setCurrentIndex(f.cbbFilial->findText("Filial D'Oeste [1]"));
    visualizaFevereiroAMarco();
    EXPECT_TRUE(ultimoRelatorio().contains("\"Filial: Filial D'Oeste [1]\""))
        << ultimoRelatorio().toStdString();
    // Rentals 3 and 5 belong to the renamed branch, so the filter still finds them.
    EXPECT_EQ(linhas(f.qryRelatorio, {"cdLocacao"}), "3\n5");
}

TEST_F(RelatorioDeInadimplencia, VendaListaAsFaturasVencidasDasVendasComAsNotasDaVenda)
{
    // Turns the sale number shown to the user into the key that the notes refer to.
    const auto idVenda = [this](int cdVenda) {
        return int(connection()
                       .query("SELECT idVenda FROM slvVenda WHERE cdVenda = :cd", {{"cd", cdVenda}})
                       .value(0, 0)
                       .toInt());
    };
    // A note of sale 1, and one of the rental whose key is sale 2's: the sale reads only its own.
    connection().execute(
        "INSERT INTO slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, "
        "idVenda) VALUES ('2025-03-13 15:00:00', 'COMPRADORA VAI PAGAR NA LOJA.', :u, :v)",
        {{"u", userId(connection(), "admin")}, {"v", idVenda(1)}});
    connection().execute(
        "INSERT INTO slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, "
        "idLocacao) VALUES ('2025-03-13 16:00:00', 'NOTA DA LOCAÇÃO.', :u, :l)",
        {{"u", userId(connection(), "admin")}, {"l", idVenda(2)}});
    // Has to come before the helper, since a change of type refills the items and would drop marks
    // made earlier.
    f.rgSolvena->setItemIndex(1);
    visualizaFevereiroAMarco();
    ASSERT_EQ(interface->relatorios.size(), 1u);
    EXPECT_TRUE(ultimoRelatorio().contains("\"Tipo: Venda\""));
    // Sale 1's February invoice was paid; its April one and sale 2's later ones are not due yet; sale 8's
    // first fell due on 13/03.
    EXPECT_EQ(linhas(f.qryRelatorio,
                     {"Tipo", "cdLocacao", "nmPessoa", "cdReferencia", "nmItem", "PrimeiroHistorico"}),
              "Venda|1|MARIA APARECIDA PEREIRA|03/2025|COLCHÃO PNEUMÁTICO ANTIESCARA|Login: admin - Data: "
              "13/03/2025 - "
              "Descrição: COMPRADORA VAI PAGAR NA LOJA.\n"
              "Venda|2|ANTÔNIO SOUZA LIMA|03/2025|COLCHÃO PNEUMÁTICO ANTIESCARA|<nulo>\n"
              "Venda|8|HELENA PEREIRA|03/2025|CADEIRA DE BANHO DOBRÁVEL|<nulo>");
    // Sales 1 and 2 are of the same mattress, and each counts once.
    EXPECT_EQ(linhas(f.qryResumo, {"nmItem", "qtMovimento"}),
              "CADEIRA DE BANHO DOBRÁVEL|1\nCOLCHÃO PNEUMÁTICO ANTIESCARA|2");
    // The sales summary is split by kind of sale as well as by branch: sales 1 and 2 share the
    // first line, and sale 8 has its own.
    EXPECT_EQ(linhas(f.QryResumoRegiao, {"nmFilial", "nmTipoVenda", "qtMovimento", "vlFatura"}),
              "FILIAL CENTRO|Venda|2|99.80\nFILIAL JARDIM AMÉRICA|PARTICULAR|1|229.50");
}

TEST_F(RelatorioDeInadimplencia, EscFecha)
{
    // The key goes to the branch box, which has the focus when the form opens, so the form must
    // close although the key was not sent to it directly.
    QTest::keyClick(f.cbbFilial, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(RelatorioDeInadimplencia, PaginasDoRelatorio)
{
    visualizaFevereiroAMarco();
    ASSERT_EQ(interface->relatorios.size(), 1u);
    // The stored dump reflects the demo data, the constructor's update and the period in the
    // helper, so a change to one of these can call for a new dump.
    compareWithGolden(ultimoRelatorio(), SOLVENA_SOURCE_DIR "/tests/reports/golden/Inadimplencia.dump");
}

} // namespace
