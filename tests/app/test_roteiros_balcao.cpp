// The counter's roads through the main window on the demo database: releasing a rental, the sale and
// rental prints, and the reports a clerk runs on the demo's own documents.

#include "operations/ufrmCadVenda.h"
#include "operations/ufrmImpContratoLocacao.h"
#include "operations/ufrmImpContratoVenda.h"
#include "operations/ufrmImpReciboDevolucao.h"
#include "operations/ufrmLiberaLocacao.h"
#include "operations/ufrmMonitoramentoFiscalVenda.h"
#include "reports/ufrmImpCaixaAnaliticoFilial.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"
#include "reports/ufrmImpItensNaoDevolvidos.h"
#include "reports/ufrmImpVendasUsuario.h"
#include "services/uLocal.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/Formularios.h"
#include "tests/support/JanelaDaDemonstracao.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

class RoteirosDoBalcao : public JanelaDaDemonstracao
{
protected:
    RoteirosDoBalcao()
    {
        entra();
        // The working clock as the login reads it from the server (the fixture's login leaves it unset).
        Local->dtServidor = Local->DataServidor();
    }

    // Answers the modal dialogs from the script from now on.
    void roteiriza() { roteirizaDialogos(*interface, roteiro); }

    // The first column of the first row, as the other desk reads it.
    db::Value valor(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = outraMesa.query(sql, parametros);
        return linhas.isEmpty() ? db::Value() : linhas.value(0, 0);
    }

    RoteiroDeDialogos roteiro;
};

QStringList locacoesDaLista(const TfrmLiberaLocacao &f)
{
    QStringList codigos;
    for (int i = 0; i < f.lsvLocacaoes->topLevelItemCount(); ++i)
        codigos << f.lsvLocacaoes->topLevelItem(i)->text(0);
    return codigos;
}

// The texts of a previewed report by line: the texts of each page that stand at the same height, joined
// by "|" from left to right.
QStringList linhasDoRelatorio(const QString &paginas)
{
    static const QRegularExpression texto(R"re(^  text ([\d.]+) ([\d.]+) \S+ \S+ "(.*)" style=)re");
    QStringList linhas;
    QString alturaAnterior;
    for (const QString &linha : paginas.split('\n')) {
        const QRegularExpressionMatch achado = texto.match(linha);
        if (!achado.hasMatch()) {
            alturaAnterior.clear();
            continue;
        }
        if (achado.captured(2) == alturaAnterior)
            linhas.last() += "|" + achado.captured(3);
        else
            linhas << achado.captured(3);
        alturaAnterior = achado.captured(2);
    }
    return linhas;
}

void clicaNoItem(QTreeWidget &lista, int linha)
{
    const QRect area = lista.visualItemRect(lista.topLevelItem(linha));
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, area.center());
    QApplication::processEvents();
}

} // namespace

// A clerk clicks the second rental of the list, which gives the list the focus, and releases it: that
// rental is released, not the first one.
TEST_F(RoteirosDoBalcao, LiberaALocacaoClicadaNaoAPrimeira)
{
    auto *libera = abreDoMenu<TfrmLiberaLocacao>("LiberarLocao1");
    ASSERT_NE(libera, nullptr);
    roteiriza();
    escolheContratoNoLocalizador(roteiro, "10234");
    clica(*libera, "btnContrato");
    ativa(*janela);
    ASSERT_EQ(locacoesDaLista(*libera), (QStringList{"3", "5", "6", "7"}));
    maximizaERestaura(*libera);
    EXPECT_EQ(libera->edtContrato->text(), "10234");

    // The clerk was in another window: the click lands first, the main window's activation follows.
    QWidget outra;
    outra.show();
    ativa(outra);
    clicaNoItem(*libera->lsvLocacaoes, 1);
    ativa(*janela);
    EXPECT_EQ(QApplication::focusWidget(), libera->lsvLocacaoes);
    ASSERT_NE(libera->lsvLocacaoes->currentItem(), nullptr);
    EXPECT_EQ(libera->lsvLocacaoes->currentItem()->text(0), "5");
    foto("libera-locacao-segunda-clicada");

    const size_t antes = interface->mensagens.size();
    QTest::mouseClick(libera->btnOk, Qt::LeftButton);
    EXPECT_EQ(mensagensDesde(*interface, antes),
              QStringList{"Locação Liberada Com Sucesso Para o Contrato Informado!"});
    EXPECT_EQ(valor("SELECT cdLocacao FROM slvLocacao WHERE flSegundaLocacao = 1 AND cdLocacao <> 2 "
                    "ORDER BY cdLocacao")
                  .toInt(),
              5);
    EXPECT_EQ(locacoesDaLista(*libera), (QStringList{"3", "6", "7"}));

    // Tabbing into the list without a chosen rental still picks the first one.
    libera->btnContrato->setFocus();
    QTest::keyClick(libera->btnContrato, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), libera->lsvLocacaoes);
    ASSERT_NE(libera->lsvLocacaoes->currentItem(), nullptr);
    EXPECT_TRUE(libera->lsvLocacaoes->currentItem()->isSelected());
    EXPECT_EQ(libera->lsvLocacaoes->currentItem()->text(0), "3");
}

// Sale 4 of the demo was never given its charged value (its one invoice is open): its contract, from the
// sale register and from the menu, states what the sale charges, its instalments, the court and the place,
// on one page. Once another desk cancels the sale (its open invoice deleted) there is no contract to print.
TEST_F(RoteirosDoBalcao, ContratoDeVendaComValorParcelasForoECidadeNumaPagina)
{
    ASSERT_TRUE(valor("SELECT vlCobrado FROM slvVenda WHERE cdVenda = 4").isNull());
    auto *vendas = abreDoMenu<TfrmCadVenda>("Venda1");
    ASSERT_NE(vendas, nullptr);
    vendas->cmbLocalizaPor->setCurrentIndex(0);
    digita(vendas->EdtTextoLocaliza, "4");
    clica(*vendas, "BtnLocaliza");
    ASSERT_EQ(colunaDaLista(*vendas, "cdVenda"), QStringList{"4"});
    maximizaERestaura(*vendas);
    auto *contratoDaVenda = vendas->findChild<QAction *>("mniContratoVenda");
    ASSERT_TRUE(contratoDaVenda->isEnabled());
    contratoDaVenda->trigger();
    ASSERT_EQ(interface->relatorios.size(), 1u);
    const auto confere = [](const RelatorioVisualizado &contrato) {
        EXPECT_EQ(contrato.paginas, 1u);
        const QString texto = contrato.paginasListadas;
        for (const char *trecho :
             {"VENDA: 4", "LUCAS SOUZA ARAÚJO", "ANDADOR ARTICULADO",
              "o valor total de R$ 312,50 (trezentos e doze reais e cinquenta centavos), em 1 parcela(s)",
              "de R$ 156,25 (cento e cinquenta e seis reais e vinte e cinco centavos), vencendo-se a "
              "primeira "
              "em 20/12/2026",
              "foro da comarca de GOIÂNIA - GO,", "\"GOIÂNIA - GO, 20 de novembro de 2026\"", "TESTEMUNHAS"})
            EXPECT_TRUE(texto.contains(trecho)) << trecho << "\n" << texto.toStdString();
    };
    confere(interface->relatorios.back());

    auto *contratos = abreDoMenu<TfrmImpContratoVenda>("ContratodeLocao1");
    ASSERT_NE(contratos, nullptr);
    ativa(*janela);
    // A quote is searched as typed.
    size_t antes = interface->mensagens.size();
    digita(contratos->EdtLocaliza, "D'ÁVILA");
    QTest::keyClick(contratos->EdtLocaliza, Qt::Key_Return);
    EXPECT_EQ(mensagensDesde(*interface, antes), QStringList{"Nenhuma Locacao foi localizada!"});
    digita(contratos->EdtLocaliza, "4");
    QTest::keyClick(contratos->EdtLocaliza, Qt::Key_Return);
    maximizaERestaura(*contratos);
    clica(*contratos, "btnImprimir");
    ASSERT_EQ(interface->relatorios.size(), 2u);
    confere(interface->relatorios.back());
    foto("contrato-de-venda-pelo-menu");

    outraMesa.execute("EXEC dbo.SPUslvCancelaVenda @idVenda = :venda, @idUsuario = :usuario, "
                      "@Motivo = 'DESISTIU', @idFilial = :filial, @nmLoginConectado = 'admin'",
                      {{"venda", valor("SELECT idVenda FROM slvVenda WHERE cdVenda = 4")},
                       {"usuario", valor("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'")},
                       {"filial", valor("SELECT idFilial FROM slvVenda WHERE cdVenda = 4")}});
    ASSERT_EQ(valor("SELECT flCancelada FROM slvVenda WHERE cdVenda = 4").toInt(), 1);
    antes = interface->mensagens.size();
    clica(*contratos, "btnImprimir");
    contratoDaVenda->trigger();
    vendas->findChild<QAction *>("Carn1")->trigger();
    EXPECT_EQ(
        mensagensDesde(*interface, antes),
        (QStringList{"Nenhuma fatura lançada para essa venda!", "Nenhuma fatura lançada para essa venda!",
                     "Não Existe Faturas Lançadas Para Essa Venda!"}));
    EXPECT_EQ(interface->relatorios.size(), 2u);
}

// The fiscal monitoring shows what each sale charges, also a sale kept before its charged value was
// written (sale 6, its value cleared as such a sale has it).
TEST_F(RoteirosDoBalcao, MonitoramentoFiscalMostraOValorDaVendaSemValorCobradoGravado)
{
    outraMesa.execute("UPDATE slvVenda SET vlCobrado = NULL WHERE cdVenda = 6");
    auto *monitor = abreDoMenu<TfrmMonitoramentoFiscalVenda>("tbtMonitoramentoEmissao");
    ASSERT_NE(monitor, nullptr);
    maximizaERestaura(*monitor);
    clica(*monitor, "btnListar");
    QStringList vendas, valores;
    for (int i = 0; i < monitor->LSV->topLevelItemCount(); ++i) {
        vendas << monitor->LSV->topLevelItem(i)->text(TfrmMonitoramentoFiscalVenda::colVenda);
        valores << monitor->LSV->topLevelItem(i)->text(TfrmMonitoramentoFiscalVenda::colValor);
    }
    EXPECT_EQ(vendas, (QStringList{"6", "6", "6"}));
    EXPECT_EQ(valores, (QStringList{"300,00", "300,00", "300,00"}));
    foto("monitoramento-fiscal");
}

// The branches' streets are kept by the group's other systems, and a branch may have none: the rental
// contract and the return receipt then print the branch's address blank and everything else as before.
TEST_F(RoteirosDoBalcao, ContratoEReciboDeDevolucaoDeFilialSemEndereco)
{
    outraMesa.execute("UPDATE tbgFilial SET idLogradouro = NULL");
    roteiriza();

    escolheLocacaoNoLocalizador(roteiro, 2);
    auto *recibo = abreDoMenu<TfrmImpReciboDevolucao>("RecibodeDevoluo1");
    ASSERT_NE(recibo, nullptr);
    ativa(*janela);
    EXPECT_EQ(recibo->lblLocacao->text(), "Locação : 2");
    maximizaERestaura(*recibo);
    clica(*recibo, "btnImprimir");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
    const QString paginasDoRecibo = interface->relatorios.back().paginasListadas;
    for (const char *trecho :
         {"\"Recebemos de CARLA FERREIRA SANTOS a devolução de 1 CAMA HOSPITALAR - SOL-0003, "
          "objeto da locação nº 2 do contrato nº 10232, em 10/03/2025.\"",
          "\", 10 de março de 2025\"", "\"SOLVENA ASSISTÊNCIA FAMILIAR LTDA\""})
        EXPECT_TRUE(paginasDoRecibo.contains(trecho)) << trecho << "\n" << paginasDoRecibo.toStdString();
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM slvHistorico H INNER JOIN slvLocacao L ON L.idLocacao = H.idLocacao "
              "WHERE L.cdLocacao = 2 AND H.dsHistorico = 'IMPRESSÃO RECIBO DEVOLUÇÃO'")
            .toInt(),
        1);

    escolheLocacaoNoLocalizador(roteiro, 1);
    auto *contrato = abreDoMenu<TfrmImpContratoLocacao>("ContratodeLocao2");
    ASSERT_NE(contrato, nullptr);
    ativa(*janela);
    maximizaERestaura(*contrato);
    clica(*contrato, "btnImprimir");
    ASSERT_EQ(interface->relatorios.size(), 2u) << interface->textos().join('|').toStdString();
    const QString paginasDoContrato = interface->relatorios.back().paginasListadas;
    for (const char *trecho : {"MARIA APARECIDA PEREIRA", "SOLVENA ASSISTÊNCIA FAMILIAR LTDA",
                               "48.271.635/0001-50", "CADEIRA DE RODAS"})
        EXPECT_TRUE(paginasDoContrato.contains(trecho)) << trecho << "\n" << paginasDoContrato.toStdString();
    EXPECT_FALSE(paginasDoContrato.contains("REPÚBLICA DO LÍBANO"));
    foto("contrato-de-locacao-sem-endereco-da-filial");
}

// The sales-by-user report counts the payments of the last day of its period, as every report does, and
// refuses an impossible date without losing what was chosen.
TEST_F(RoteirosDoBalcao, VendasPorUsuarioContaOUltimoDia)
{
    auto *relatorio = abreDoMenu<TfrmImpVendasUsuario>("mniVendaPorUsuario");
    ASSERT_NE(relatorio, nullptr);
    digita(relatorio->EdtDtIni, "01032025");
    EXPECT_EQ(relatorio->EdtDtFim->text(), "14/03/2025");
    relatorio->chkMarcaDesmarcaUsr->click();
    maximizaERestaura(*relatorio);
    EXPECT_EQ(relatorio->lsvUsuario->topLevelItem(0)->checkState(0), Qt::Checked);

    digita(relatorio->EdtDtFim, "31022025");
    clica(*relatorio, "btnVisualiza");
    EXPECT_EQ(interface->textos(), QStringList{"A Data Final digitada é inválida!"});
    EXPECT_TRUE(interface->relatorios.empty());
    EXPECT_EQ(relatorio->EdtDtIni->text(), "01/03/2025");

    // Juliana's sale 7 was paid on 10/03 at 14:25: a period ending that day holds it.
    digita(relatorio->EdtDtFim, "10032025");
    clica(*relatorio, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const QString paginas = interface->relatorios.back().paginasListadas;
    for (const char *trecho :
         {"\"Período: 01/03/2025 a 10/03/2025\"", "\"juliana.santos - JULIANA FERREIRA SANTOS\"",
          "\"FRALDA GERIÁTRICA G - ALMOXARIFADO - FILIAL JARDIM AMÉRICA\"", "\"1 de 1\"", "\"1 venda(s)\"",
          "\"R$ 179,80\""})
        EXPECT_TRUE(paginas.contains(QString::fromUtf8(trecho))) << trecho << "\n" << paginas.toStdString();
}

// The items-not-returned report prints a rental's two latest collection notes on two lines, and a single
// note alone.
TEST_F(RoteirosDoBalcao, ItensNaoDevolvidosComAsNotasEmLinhas)
{
    auto *relatorio = abreDoMenu<TfrmImpItensNaoDevolvidos>("ItensNoDevolvidos1");
    ASSERT_NE(relatorio, nullptr);
    digita(relatorio->EdtDtIni, "01032025");
    digita(relatorio->EdtDtFim, "31022025");
    clica(*relatorio, "btnVisualiza");
    EXPECT_EQ(interface->textos(), QStringList{"A Data Final digitada é inválida!"});
    EXPECT_EQ(QApplication::focusWidget(), relatorio->EdtDtFim);
    EXPECT_TRUE(interface->relatorios.empty());
    digita(relatorio->EdtDtFim, "31052025");
    maximizaERestaura(*relatorio);
    EXPECT_EQ(relatorio->EdtDtIni->text(), "01/03/2025");
    EXPECT_EQ(relatorio->EdtDtFim->text(), "31/05/2025");
    clica(*relatorio, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const QString paginas = interface->relatorios.back().paginasListadas;
    for (const char *trecho :
         {"\"12/03/2025 - TITULAR PEDIU A SEGUNDA VIA DO BOLETO. - Usuário: admin\\n"
          "03/03/2025 - SEM RESPOSTA NOS DOIS TELEFONES. - Usuário: rafael.barbosa\"",
          "\"05/03/2025 - FILHA INFORMOU QUE O PAGAMENTO SAI NA SEXTA. - Usuário: admin\""})
        EXPECT_TRUE(paginas.contains(QString::fromUtf8(trecho))) << trecho << "\n" << paginas.toStdString();
    // The dump writes a line break as \n and a backslash as \\.
    EXPECT_FALSE(paginas.contains("\\\\r"));
}

// Rental 2's January invoice was paid on 20/01/2025 with a cheque of 50,00 and a PIX of 39,90: the cash
// reports print the cheque as a cheque and the PIX as a deposit, by user and by branch.
TEST_F(RoteirosDoBalcao, CaixaAnaliticoNomeiaOsDocumentosDaDemonstracao)
{
    auto *porUsuario = abreDoMenu<TfrmImpCaixaAnaliticoSolv>("CaixaAnaltico1");
    ASSERT_NE(porUsuario, nullptr);
    digita(porUsuario->EdtDtIni, "20012025");
    if (porUsuario->EdtDtFim->isEnabled())
        digita(porUsuario->EdtDtFim, "20012025");
    porUsuario->ChbMarcaDesmarcaUsuarios->click();
    maximizaERestaura(*porUsuario);
    clica(*porUsuario, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    QStringList linhas = linhasDoRelatorio(interface->relatorios.back().paginasListadas);
    // The user's documents name a cheque and a card only; the closing summary names the deposit too.
    for (const char *linha :
         {"20/01/2025 10:05|Cheque|2|CHEQUE 000123|R$ 50,00", "20/01/2025 10:06||2|PIX|R$ 39,90",
          "Cheque|LOCAÇÃO|1|R$ 50,00", "Depósito Bancário|LOCAÇÃO|1|R$ 39,90", "Cheque|LOCAÇÃO|R$ 50,00",
          "Depósito Bancário|LOCAÇÃO|R$ 39,90", "Total em espécie (recebido menos documentos)|R$ 0,00"})
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(linha))) << linha << "\n"
                                                               << linhas.join('\n').toStdString();

    auto *porFilial = abreDoMenu<TfrmImpCaixaAnaliticoFilial>("CaixaAnalticoPorFilial1");
    ASSERT_NE(porFilial, nullptr);
    digita(porFilial->EdtDtIni, "01012025");
    digita(porFilial->EdtDtFim, "31012025");
    porFilial->cbbRegional->setCurrentIndex(1);
    maximizaERestaura(*porFilial);
    clica(*porFilial, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 2u) << interface->textos().join('|').toStdString();
    // By branch the documents name a cheque and a card only.
    linhas = linhasDoRelatorio(interface->relatorios.back().paginasListadas);
    for (const char *linha : {"2|Locação|01/2025|20/01/2025 10:05|admin|CAMA HOSPITALAR|R$ 89,90",
                              "Cheque|1|R$ 50,00", "|1|R$ 39,90", "Total em documentos|R$ 89,90"})
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(linha))) << linha << "\n"
                                                               << linhas.join('\n').toStdString();
}
