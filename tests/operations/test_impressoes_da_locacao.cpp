/*
 * Drives the contract print form and the return receipt form against the demo database, with modal
 * dialogs answered by scripts and with messages and reports recorded by the test interface. A case
 * scripts the rental finder, shows a form or loads its rental directly, clicks its buttons, and
 * then compares labels, messages, report pages and the rental's history lines. Showing a form
 * without a rental opens the finder, so the script must be in place before the form is shown.
 * Messages and reports pile up within a case, which is why counts grow from one click to the next.
 */
#include "controls/uDBGrid.h"
#include "operations/ufrmImpContratoLocacao.h"
#include "operations/ufrmImpReciboDevolucao.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/Locacoes.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

// The contract and return receipt prints on the demo rentals 1 (open, contract 10231, FILIAL CENTRO)
// and 2 (returned on 10/03/2025), used by the administrator.
class ImpressoesDaLocacao : public DemoDataModule
{
protected:
    ImpressoesDaLocacao()
    {
        local->idUsuario = userId(connection(), "admin");
        local->nmLogin = "admin";
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->Versao = "1.0.7.6";
        local->Copyright = "Copyright © NUSO";
        local->dtServidor = fixedNow();
        QApplication::setApplicationDisplayName("Solvena");
        // Cases assign new entries to noDialogo after this call and see them used, so the
        // interface has to go on reading this same map.
        roteirizaDialogos(*interface, noDialogo);
        // Cancelled unless a case picks a rental.
        noDialogo["TfrmLocalizaLocacao"] = [](QDialog &) { return int(ModalResult::Cancel); };
    }

    // Gives the first column of the first row, or 0 when no row matches. 0 is also what the
    // contract form holds in idLocacao while no rental is chosen.
    int id(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }
    // Turns the number a person sees into the database key that the forms hold.
    int idLocacao(int cdLocacao)
    {
        return id("SELECT idLocacao FROM slvLocacao WHERE cdLocacao = :cd", {{"cd", cdLocacao}});
    }
    // Cases take the size of this list before a click and read on from there with mid, which
    // relies on new lines coming last.
    QStringList historico(int cdLocacao) { return rentalHistory(connection(), cdLocacao); }

    // The finder picks the rental by its number, as a person types it.
    void escolheNoLocalizador(int cdLocacao) { escolheLocacaoNoLocalizador(noDialogo, cdLocacao); }

    // The window must be active before a case asks for the focused widget. A failed assertion here
    // leaves only this helper, and the calling case goes on.
    void mostra(QWidget &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Without a report this is an empty string, so a search for text fails as an expectation
    // instead of reading back() of an empty list.
    QString ultimoRelatorio() const
    {
        return interface->relatorios.empty() ? QString() : interface->relatorios.back().paginasListadas;
    }

    // Keyed by the dialog's class name; each script returns the modal result as an int. Assigning
    // to a key replaces the script that was there.
    RoteiroDeDialogos noDialogo;
};

// The order matters: a case reads index 1 for the rental label.
QStringList rotulos(const TfrmImpLocacao &f)
{
    return {f.lblContrato->text(), f.lblLocacao->text(), f.lblTitular->text()};
}

} // namespace

TEST_F(ImpressoesDaLocacao, ContratoSemLocacaoPedeUmaEOLocalizadorCanceladoNadaMuda)
{
    TfrmImpContratoLocacao f;
    int aberturas = 0;
    // Takes the place of the fixture's cancelling script, to count the openings as well.
    noDialogo["TfrmLocalizaLocacao"] = [&aberturas](QDialog &) {
        ++aberturas;
        return int(ModalResult::Cancel);
    };
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Impressão de Contrato de Locação");
    // No button has been clicked yet: showing the form is what opened the finder, and just once.
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(f.idLocacao, 0);
    EXPECT_EQ(rotulos(f), (QStringList{"Contrato : ", "Locação : ", "Solicitante : "}));

    clica(f, "btnImprimir");
    ASSERT_EQ(interface->textos(), QStringList{"Informe uma Locação para Imprimir o Contrato!"});
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
    // After the refusal the focus rests on the button that opens the finder again.
    EXPECT_EQ(QApplication::focusWidget(), f.btnOutraLocacao);
    EXPECT_TRUE(interface->relatorios.empty());

    // A rental chosen, then a cancelled finder: the labels and the rental stay.
    escolheNoLocalizador(2);
    clica(f, "btnOutraLocacao");
    EXPECT_EQ(rotulos(f),
              (QStringList{"Contrato : 10232", "Locação : 2", "Solicitante : CARLA FERREIRA SANTOS"}));
    noDialogo["TfrmLocalizaLocacao"] = [](QDialog &) { return int(ModalResult::Cancel); };
    clica(f, "btnOutraLocacao");
    EXPECT_EQ(f.idLocacao, idLocacao(2));
    EXPECT_EQ(rotulos(f)[1], "Locação : 2");
}

TEST_F(ImpressoesDaLocacao, ContratoMostraOsDadosDaLocacaoAsClausulasEUmaLinhaPorVisualizacao)
{
    TfrmImpContratoLocacao f;
    // Must come before mostra, or the form would open with the cancelled finder and no rental.
    escolheNoLocalizador(1);
    mostra(f);
    EXPECT_EQ(rotulos(f),
              (QStringList{"Contrato : 10231", "Locação : 1", "Solicitante : MARIA APARECIDA PEREIRA"}));
    saveSnapshot(f, "frmImpContratoLocacao");

    // Taken once the form is open, so what follows compares only the lines written by the print
    // clicks.
    const qsizetype antes = historico(1).size();
    clica(f, "btnImprimir");
    // Stops the case before relatorios[0] is read; the texts streamed here show what message came
    // up in place of the report.
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_EQ(interface->relatorios[0].rotulosDasExportacoes(), (QStringList{"PDF", "RTF", "XLSX"}));
    const QString paginas = ultimoRelatorio();
    // Where the quotes are part of the pattern, the whole printed text must match: "Quantidade: 1"
    // in quotes would not be found in "Quantidade: 10". The patterns without quotes may sit inside
    // a longer text.
    for (const char *esperado :
         {"\"SOLVENA ASSISTÊNCIA FAMILIAR LTDA\"", "\"AVENIDA REPÚBLICA DO LÍBANO Nº 1520 , GOIÂNIA - GO\"",
          "\"CNPJ: 48.271.635/0001-50\"", "\"Contrato: 10231\"", "\"Cód. Locação: 1\"",
          "\"Data: 03/02/2025\"", "\"Validade: 03/05/2025\"", "\"Previsão de Devolução: 03/06/2025\"",
          "\"Material: CADEIRA DE RODAS\"", "\"Cidade: GOIÂNIA - GO\"", "\"Titular: JOSÉ CARLOS PEREIRA\"",
          "\"Bonificação: 2\"", "\"Quantidade: 1\"", "\"Nome: MARIA APARECIDA PEREIRA\"",
          "\"CPF : 41827365080\"", "CONTRATO", "CLÁUSULA 1 - DAS PARTES.", "2.5", "\"SOLICITANTE\""})
        EXPECT_TRUE(paginas.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                   << paginas.toStdString();
    EXPECT_EQ(historico(1).mid(antes), QStringList{"IMPRESSÃO DE CONTRATO"});

    clica(f, "btnImprimir");
    EXPECT_EQ(interface->relatorios.size(), 2u);
    EXPECT_EQ(historico(1).mid(antes), (QStringList{"IMPRESSÃO DE CONTRATO", "IMPRESSÃO DE CONTRATO"}));
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
}

TEST_F(ImpressoesDaLocacao, ContratoMontaOsEnderecosEAAdesaoEFicaVazioSemAPartesDaLocacao)
{
    TfrmImpContratoLocacao f;
    // Setting the key and calling MontaLocacao loads the rental without the finder or a visible
    // window. Each later change in the database needs another MontaLocacao before the dataset is
    // read, and the changes add up through the case.
    f.idLocacao = idLocacao(1);
    f.MontaLocacao();
    ASSERT_EQ(f.qryLocacao.recordCount(), 1);
    const QString rua = f.qryLocacao.field("Endereco").toString();
    EXPECT_TRUE(rua.endsWith(" , GOIÂNIA - GO")) << rua.toStdString();
    EXPECT_EQ(f.qryLocacao.field("dtAdesao").toString(), "10/05/2012");
    EXPECT_EQ(f.qryLocacao.field("dsServicos").toString().trimmed(),
              "PLANO SOLVENA FAMÍLIA / TAXA DO FUNERÁRIO");

    // Without a house number the address keeps two blanks in its place.
    connection().execute("UPDATE slvLocacao SET nnEnderecoTitular = NULL WHERE cdLocacao = 1");
    f.MontaLocacao();
    // section keeps what stands before " Nº ", so "RUA X Nº 120 , GOIÂNIA - GO" gives "RUA X". The
    // four blanks expected after "Nº" are the usual one on either side plus the two that replace
    // the number.
    EXPECT_EQ(f.qryLocacao.field("Endereco").toString(), rua.section(" Nº ", 0, 0) + " Nº    , GOIÂNIA - GO");

    // A re-adhesion is the date printed.
    connection().execute("INSERT INTO cntContratoNovaAdesao (idContrato, dtNovaAdesao) SELECT idContrato, "
                         "'2024-07-01 00:00:00.000' FROM slvLocacao WHERE cdLocacao = 1");
    f.MontaLocacao();
    EXPECT_EQ(f.qryLocacao.field("dtAdesao").toString(), "01/07/2024");

    // A branch without its street: its address blank, the rest as before.
    connection().execute("UPDATE tbgFilial SET idLogradouro = NULL WHERE nmFilial = 'FILIAL CENTRO'");
    f.MontaLocacao();
    // The row must survive a missing branch street, unlike a missing requester's street further
    // down.
    ASSERT_EQ(f.qryLocacao.recordCount(), 1);
    EXPECT_TRUE(f.qryLocacao.field("EnderecoFilial").isNull());
    EXPECT_EQ(f.qryLocacao.field("cdCNPJ").toString(), "48.271.635/0001-50");

    // A rental without the requester's street: no row, an empty contract, still one line for the preview.
    const qsizetype antes = historico(1).size();
    connection().execute("UPDATE slvLocacao SET idLogradouroSolicitante = NULL WHERE cdLocacao = 1");
    f.MontaLocacao();
    EXPECT_EQ(f.qryLocacao.recordCount(), 0);
    clica(f, "btnImprimir");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_FALSE(ultimoRelatorio().contains("CONTRATO"));
    EXPECT_EQ(historico(1).mid(antes), QStringList{"IMPRESSÃO DE CONTRATO"});
}

TEST_F(ImpressoesDaLocacao, ReciboDeUmaLocacaoAbertaRecusaSemEscreverNada)
{
    TfrmImpReciboDevolucao f;
    escolheNoLocalizador(1);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Recibo de Devolução");
    // The whole history is kept, not just its size, so a changed line would show up too.
    const QStringList antes = historico(1);
    clica(f, "btnImprimir");
    ASSERT_EQ(interface->textos(),
              QStringList{"Locação Ainda Não Foi Devolvida.\rRealize a Devolução da Mesma "
                          "para poder Imprimir o Recibo de Devolução"});
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_EQ(historico(1), antes);
}

TEST_F(ImpressoesDaLocacao, ReciboDeUmaLocacaoDevolvidaMostraQuemDevolveuOQueEQuando)
{
    TfrmImpReciboDevolucao f;
    // Without a rental the button does nothing.
    mostra(f);
    // The finder was cancelled by the fixture's script. Unlike the contract form, this one gives
    // no message when it has no rental.
    clica(f, "btnImprimir");
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_TRUE(interface->mensagens.empty());

    escolheNoLocalizador(2);
    clica(f, "btnOutraLocacao");
    const qsizetype antes = historico(2).size();
    clica(f, "btnImprimir");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const QString paginas = ultimoRelatorio();
    // Two dates are at work: the sentence and the place line carry the day of the return,
    // 10/03/2025, while the stamp "Impresso em" carries the session's server time.
    for (const char *esperado : {"\"SOLVENA ASSISTÊNCIA FAMILIAR LTDA\"",
                                 "\"Recebemos de CARLA FERREIRA SANTOS a devolução de 1 CAMA HOSPITALAR - "
                                 "SOL-0003, objeto da locação "
                                 "nº 2 do contrato nº 10232, em 10/03/2025.\"",
                                 "\"ANÁPOLIS - GO, 10 de março de 2025\"",
                                 "Impresso em 14/03/2025 10:30 por MARIANA COSTA DE OLIVEIRA",
                                 "\"Solvena - Versão 1.0.7.6\"", "\"Copyright © NUSO\""})
        EXPECT_TRUE(paginas.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                   << paginas.toStdString();
    // The receipt has no period: its title block prints no empty line for one.
    EXPECT_FALSE(paginas.contains("\"\" style=SubTitulo")) << paginas.toStdString();
    EXPECT_EQ(historico(2).mid(antes), QStringList{"IMPRESSÃO RECIBO DEVOLUÇÃO"});

    // The receipt's own methods write no line: the caller does.
    f.MontaLocacao();
    EXPECT_TRUE(f.Visualizar());
    // The one line beyond antes is from the button click above; the direct Visualizar added none.
    EXPECT_EQ(historico(2).size(), antes + 1);
}
