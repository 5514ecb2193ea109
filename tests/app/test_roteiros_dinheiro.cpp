// Money and stock between two desks: what one window or workstation did is never doubled or undone by
// another window still showing the record as it was, nor by a second workstation replaying its call.

#include "db/Error.h"
#include "forms/controls/FloatEdt.h"
#include "forms/controls/IntegerEdt.h"
#include "forms/controls/MaskEdit.h"
#include "forms/controls/TRadioGroup.h"
#include "operations/ufrmAtendimentoExclusao.h"
#include "operations/ufrmBaixaRetroativaSolv.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmDocumentosDaBaixa.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"
#include "tests/operations/ListaDeFaturas.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/Formularios.h"
#include "tests/support/JanelaDaDemonstracao.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

class RoteirosDoDinheiro : public JanelaDaDemonstracao
{
protected:
    RoteirosDoDinheiro()
    {
        entra();
        roteirizaDialogos(*interface, noDialogo);
    }

    int inteiro(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = outraMesa.query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    // What two desks could double or undo, as one line: rows, paid and deleted invoices, money and stock.
    QString retrato()
    {
        const db::Dataset d = outraMesa.query(
            "SELECT (SELECT COUNT(*) FROM cntFatura) AS faturas, "
            "(SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NOT NULL) AS pagas, "
            "(SELECT COUNT(*) FROM cntFatura WHERE flExcluida = 1) AS excluidas, "
            "(SELECT COUNT(*) FROM slvFaturaLocacao) + (SELECT COUNT(*) FROM slvFaturaVenda) AS ligacoes, "
            "(SELECT COUNT(*) FROM cntEstorno) AS estornos, "
            "(SELECT COUNT(*) FROM tbgPagamento) AS pagamentos, "
            "(SELECT COUNT(*) FROM tbgPagamentoDoc) AS documentos, "
            "(SELECT ISNULL(SUM(vlPagamento), 0) FROM tbgPagamentoDoc) AS vlDocumentos, "
            "(SELECT COUNT(*) FROM finFaturaPagamento) AS baixasDoGateway, "
            "(SELECT COUNT(*) FROM estMovimento) AS movimentos, "
            "(SELECT SUM(qtAtual) FROM estItemLocal) AS estoque, "
            "(SELECT COUNT(*) FROM slvLocacao) AS locacoes, "
            "(SELECT COUNT(*) FROM slvLocacao WHERE dtDevolucao IS NOT NULL) AS devolvidas, "
            "(SELECT COUNT(*) FROM slvLocacao WHERE flSegundaLocacao = 1) AS liberadas, "
            "(SELECT ISNULL(SUM(qtdRenovacoes), 0) FROM slvLocacao) AS renovacoes, "
            "(SELECT COUNT(*) FROM slvVenda) AS vendas, "
            "(SELECT COUNT(*) FROM slvVenda WHERE flCancelada = 1) AS canceladas");
        QStringList partes;
        for (int c = 0; c < d.columnCount(); ++c)
            partes << d.columnNames().at(c) + "=" + d.value(0, c).toString();
        return partes.join(" ");
    }

    // A second window of the form in the main window, created by hand: the form factory would bring the
    // open one forward instead.
    template <class Form> Form *segundaJanela()
    {
        auto *form = new Form();
        form->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *filho = janela->AreaMDI->addSubWindow(form);
        filho->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        filho->show();
        QApplication::processEvents();
        return form;
    }

    QStringList mensagensDesde(size_t inicio) const
    {
        return testsupport::mensagensDesde(*interface, inicio);
    }

    RoteiroDeDialogos noDialogo;
};

// ---------------------------------------------------------------- the procedures, replayed by a second desk

TEST_F(RoteirosDoDinheiro, CadaProcedimentoRecusaNoServidorOQueOutraMesaJaFez)
{
    const int rafael = inteiro("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'rafael.barbosa'");
    const auto fatura = [this](const char *tabela, const char *chave, int codigo, const char *referencia) {
        return inteiro(QString("SELECT F.idFatura FROM cntFatura F INNER JOIN slvFatura%1 X ON X.idFatura = "
                               "F.idFatura INNER JOIN slv%1 R ON R.id%1 = X.id%1 WHERE R.%2 = :cd AND "
                               "F.cdReferencia = :ref")
                           .arg(tabela, chave),
                       {{"cd", codigo}, {"ref", referencia}});
    };
    const auto locacao = [this](int cd) {
        return inteiro("SELECT idLocacao FROM slvLocacao WHERE cdLocacao = :cd", {{"cd", cd}});
    };
    const auto venda = [this](int cd) {
        return inteiro("SELECT idVenda FROM slvVenda WHERE cdVenda = :cd", {{"cd", cd}});
    };
    // One call as each form makes it: the first desk's succeeds, the same call from the second desk (a
    // window that still shows the record as it was) is refused and changes nothing. "retorno" is what a
    // refusal sets in @Retorno; none means the procedure raises.
    const struct
    {
        const char *caso;
        QString chamada;
        db::Params parametros;
        int sucesso;
        std::optional<int> recusa;
    } casos[] = {
        {"baixa retroativa",
         "EXEC dbo.SPUcntFatura @idFatura = :f, @idContrato = NULL, @cdReferencia = '02/2025', "
         "@dtVencimento = '2025-02-14', @dtPago = '2025-03-14 10:30', @vlFatura = 39.90, @vlDesconto = 0, "
         "@vlPago = 39.90, @flPlano = 0, @idPessoaBaixa = :u, @idFilialBaixa = 1, @idTipoFatura = 2, "
         "@nmLoginConectado = 'admin', @Retorno = @r OUTPUT",
         {{"f", fatura("Locacao", "cdLocacao", 3, "02/2025")}, {"u", rafael}},
         1,
         std::nullopt},
        {"baixa pelo gateway",
         "EXEC dbo.SPUcntFatura_BaixaUnificada @idFatura = :f, @nmLoginConectado = 'admin', @idFilial = 1, "
         "@idUsuario = :u, @vlPago = 39.90, @dtpago = '2025-03-14 10:30', @vlMulta = 0, @vlJuros = 0, "
         "@vlDesconto = 0, @Retorno = @r OUTPUT",
         {{"f", fatura("Locacao", "cdLocacao", 3, "03/2025")}, {"u", rafael}},
         1,
         std::nullopt},
        {"estorno",
         "EXEC dbo.SPNcntEstorno @dtEstorno = '2025-03-14 10:30', @dsComentario = 'Baixa feita em dobro "
         "aqui', "
         "@idAutorizado = 1, @idFatura = :f, @nmLoginConectado = 'admin', @Retorno = @r OUTPUT, "
         "@qtEstornosListados = 0",
         {{"f", fatura("Locacao", "cdLocacao", 3, "01/2025")}},
         1,
         std::nullopt},
        {"exclusão de fatura",
         "EXEC dbo.SPDcntFatura @idFatura = :f, @nmLoginConectado = 'admin', @Retorno = @r OUTPUT",
         {{"f", fatura("Locacao", "cdLocacao", 4, "02/2025")}},
         1,
         std::nullopt},
        {"devolução",
         "EXEC dbo.SPIslvMovLocacaoDevolucao @idLocacao = :l, @cdLocacao = '1', @qtMovimento = 1, "
         "@vlMovimento = 39.90, @idItemLocal = NULL, @idUsuario = 1, @nmLoginConectado = 'admin', "
         "@nmPessoaDevolve = 'MARIA APARECIDA PEREIRA', @Qtd = 0, @dtDevolucao = '2025-03-14', "
         "@Retorno = @r OUTPUT",
         {{"l", locacao(1)}},
         1,
         -1},
        {"liberação",
         "EXEC dbo.SPLiberaLocacao @idLocacao = :l, @Retorno = @r OUTPUT",
         {{"l", locacao(3)}},
         1,
         std::nullopt},
        {"renovação",
         "EXEC dbo.SPUslvLocacaoRenovacao @idLocacao = :l, @qtdRenovacoes = 1, @Retorno = @r OUTPUT",
         {{"l", locacao(7)}},
         1,
         -1},
        {"fatura da renovação",
         "EXEC dbo.spGeraFaturaLocacao @idLocacao = :l, @qtFaturas = 1, @Bonus = 0, @vlParcela = 39.90, "
         "@dtVencimento = '2025-03-27', @nmLoginConectado = 'admin', @idFilialBaixa = 1, @idPessoaBaixa = 1, "
         "@Retorno = @r OUTPUT",
         {{"l", locacao(7)}},
         1,
         -1},
        {"primeiro lançamento de uma locação já faturada",
         "EXEC dbo.spGeraFaturaLocacao @idLocacao = :l, @qtFaturas = 3, @Bonus = 2, @vlParcela = 39.90, "
         "@dtVencimento = '2025-03-14', @nmLoginConectado = 'admin', @idFilialBaixa = 1, @idPessoaBaixa = 1, "
         "@Retorno = @r OUTPUT",
         {{"l", locacao(9)}},
         -1,
         -1},
        {"lançamento da venda",
         "EXEC dbo.spGeraFaturaVendaSolvena @idVenda = :v, @qtFaturas = 1, @vlParcela = 120.00, "
         "@vlEntrada = 0, @dtVencimento = '2025-04-14', @nmLoginConectado = 'admin', @comEntrada = 0, "
         "@idFormaPagamento = 1, @Retorno = @r OUTPUT",
         {{"v", venda(5)}},
         1,
         0},
        {"cancelamento",
         "EXEC dbo.SPUslvCancelaVenda @idVenda = :v, @idUsuario = 1, @Motivo = 'Desistência do comprador', "
         "@idFilial = 1, @nmLoginConectado = 'admin', @Retorno = @r OUTPUT",
         {{"v", venda(4)}},
         1,
         0},
        {"exclusão deferida de uma venda",
         "EXEC dbo.SPDslvVenda @idVenda = :v, @nmLoginConectado = 'admin', @Retorno = @r OUTPUT",
         {{"v", venda(8)}},
         1,
         -1},
        {"exclusão deferida de uma venda cancelada",
         "EXEC dbo.SPDslvVenda @idVenda = :v, @nmLoginConectado = 'admin', @Retorno = @r OUTPUT",
         {{"v", venda(4)}},
         -1,
         -1},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        const QString lote = "DECLARE @r INT; " + caso.chamada + "; SELECT @r AS r";
        EXPECT_EQ(DM->ADOConnection1.query(lote, caso.parametros).value(0, "r").toInt(), caso.sucesso);
        const QString antes = retrato();
        if (caso.recusa)
            EXPECT_EQ(outraMesa.query(lote, caso.parametros).value(0, "r").toInt(), *caso.recusa);
        else
            EXPECT_THROW(outraMesa.query(lote, caso.parametros), db::Error);
        EXPECT_EQ(retrato(), antes);
        EXPECT_FALSE(outraMesa.inTransaction());
    }
    // The cancelled sale kept its row, its cancellation and the stock as it was: the item left with the
    // buyer.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM slvVenda WHERE cdVenda = 4 AND flCancelada = 1 AND "
                      "dsMotivoCancelamento = 'Desistência do comprador'"),
              1);
}

// ---------------------------------------------------------------- invoices launched twice

TEST_F(RoteirosDoDinheiro, LancamentoERenovacaoDeUmaJanelaVelhaNaoCobramDuasVezes)
{
    // A new rental, typed by a clerk: contract 10231, Maria, the free wheelchair SOL-0001, three months.
    auto *a = abreDoMenu<TfrmCadLocacao>("Locao1");
    ASSERT_NE(a, nullptr);
    clica(*a, "tbtInclui");
    escolheContratoNoLocalizador(noDialogo, "10231");
    clica(*a, "btnContrato");
    a->pgcDados->setCurrentWidget(a->tbsSolicitante);
    escolhePessoaNoSeletor(noDialogo, "MARIA APARECIDA PEREIRA");
    clica(*a, "btnSolicitante");
    clica(*a, "btnPessoaUtiliza");
    a->pgcDados->setCurrentWidget(a->tbsPrincipal);
    a->edtCdTombamento->setFocus();
    type(*a->edtCdTombamento, "SOL-0001{ENTER}");
    a->cbbMesesLocacao->setCurrentText("3");
    clica(*a, "tbtGrava");
    ASSERT_EQ(a->GetOp(), TOperacao::b) << interface->textos().join("\n").toStdString();
    const int id = a->ChaveID;
    const QString numero = QString::number(a->edtcdLocacao->Valor());
    a->pgcDados->setCurrentWidget(a->tbsFaturas);
    ASSERT_TRUE(a->btnGeraFatura->isEnabled());

    // A second window shows the same rental, still without invoices.
    auto *b = segundaJanela<TfrmCadLocacao>();
    b->cmbLocalizaPor->setCurrentIndex(0);
    digita(b->EdtTextoLocaliza, numero);
    clica(*b, "BtnLocaliza");
    b->PGC->setCurrentWidget(b->tbsDados);
    b->pgcDados->setCurrentWidget(b->tbsFaturas);
    ASSERT_TRUE(b->btnGeraFatura->isEnabled());

    const auto faturas = [&] {
        return inteiro("SELECT COUNT(*) FROM slvFaturaLocacao WHERE idLocacao = :id", {{"id", id}});
    };
    const auto linhas = [&](const QString &texto) {
        return inteiro("SELECT COUNT(*) FROM slvHistorico WHERE idLocacao = :id AND dsHistorico = :t",
                       {{"id", id}, {"t", texto}});
    };
    size_t antes = interface->mensagens.size();
    clica(*a, "btnGeraFatura");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Faturas Lançadas com Sucesso!"});
    maximizaERestaura(*b);
    antes = interface->mensagens.size();
    clica(*b, "btnGeraFatura");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Inserir falhou!"});
    // Refused, the window shows the invoices the other one launched.
    EXPECT_EQ(b->lsvFaturas->topLevelItemCount(), 3);
    EXPECT_FALSE(b->btnGeraFatura->isEnabled());
    EXPECT_EQ(faturas(), 3);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM slvFaturaLocacao FL INNER JOIN cntFatura F ON F.idFatura = "
                      "FL.idFatura WHERE FL.idLocacao = :id AND F.dtPago IS NOT NULL",
                      {{"id", id}}),
              2); // the plan's two bonus months, once
    EXPECT_EQ(linhas("FATURAS LANÇADAS"), 1);

    // The first window renews; the second, still showing no renewal, renews again and is refused.
    foto("locacao-lancada-em-duas-janelas");
    antes = interface->mensagens.size();
    clica(*a, "btnRenovar");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Faturas Lançadas com Sucesso!"});
    antes = interface->mensagens.size();
    clica(*b, "btnRenovar");
    EXPECT_EQ(
        mensagensDesde(antes),
        QStringList{"A renovação não foi feita: esta locação foi renovada ou alterada em outra janela ou "
                    "estação. Os dados da locação foram atualizados."});
    EXPECT_EQ(b->edtRenovacoes->Valor(), 1);
    EXPECT_EQ(faturas(), 4);
    EXPECT_EQ(inteiro("SELECT qtdRenovacoes FROM slvLocacao WHERE idLocacao = :id", {{"id", id}}), 1);
    EXPECT_EQ(linhas("RENOVAÇÃO DE LOCAÇÃO: 1"), 1);
    EXPECT_EQ(linhas("FATURAS LANÇADAS"), 2);
}

// ---------------------------------------------------------------- settlement with documents

TEST_F(RoteirosDoDinheiro, BaixaComDocumentosDeUmaJanelaVelhaNaoDeixaPagamentoNemDocumento)
{
    // Rental 3's open invoices (02/2025 and 03/2025, 39,90 each), in two settlement windows.
    noDialogo["TfrmLocalizaVendaLocacao"] = [](QDialog &d) {
        auto &l = static_cast<TfrmLocalizaVendaLocacao &>(d);
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        l.rgSolvena->setItemIndex(0);
        digita(l.EdtTextoLocaliza, "3");
        QTest::keyClick(l.EdtTextoLocaliza, Qt::Key_Return);
        QTest::keyClick(l.dbg, Qt::Key_Return);
        return d.result();
    };
    noDialogo["TfrmDocumentosDaBaixa"] = [](QDialog &d) {
        auto &documentos = static_cast<TfrmDocumentosDaBaixa &>(d);
        documentos.CmbFormaPagamento->setCurrentIndex(documentos.CmbFormaPagamento->findText("CHEQUE"));
        digita(documentos.EdtValor, "79,80");
        clica(d, "btnAdicionar");
        clica(d, "btnOK");
        return d.result();
    };
    auto *a = abreDoMenu<TfrmBaixaRetroativaSolv>("BaixaRetroativa1");
    ASSERT_NE(a, nullptr);
    auto *b = segundaJanela<TfrmBaixaRetroativaSolv>();
    const auto baixa = [](TfrmBaixaRetroativaSolv &f) {
        ASSERT_EQ(f.LsvFaturas->topLevelItemCount(), 2);
        clica(f, "ChbMarcaDesmarcaTodos");
        f.CmbUsuario->setCurrentIndex(f.CmbUsuario->findText("rafael.barbosa"));
        f.EdtDtBaixa->setFocus();
        type(*f.EdtDtBaixa, "{HOME}14032025");
        f.chkBaixaDocumentoRetroativo->setChecked(true);
        clica(f, "btnBaixa");
    };
    const QString antesDeTudo = retrato();
    size_t antes = interface->mensagens.size();
    baixa(*a);
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Faturas Baixadas."});
    const QString depoisDaPrimeira = retrato();
    EXPECT_NE(depoisDaPrimeira, antesDeTudo);

    maximizaERestaura(*b);
    antes = interface->mensagens.size();
    baixa(*b);
    EXPECT_EQ(mensagensDesde(antes),
              QStringList{"Erro ao Baixar.\nFatura inexistente, excluída ou já baixada.\nNENHUMA FATURA FOI "
                          "BAIXADA e nenhum documento foi registrado!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    // No second payment, document or link: the invoices stay paid 39,90 each with one cheque of 79,80.
    EXPECT_EQ(retrato(), depoisDaPrimeira);
    EXPECT_EQ(b->LsvFaturas->topLevelItemCount(), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM tbgPagamentoDoc WHERE vlPagamento = 79.80"), 1);
    EXPECT_FALSE(DM->ADOConnection1.inTransaction());
}

// ---------------------------------------------------------------- reversal

TEST_F(RoteirosDoDinheiro, EstornoDeUmaJanelaVelhaNaoDesfazABaixaFeitaDepois)
{
    noDialogo["TfrmLocalizaLocacao"] = escolheLocacao("2");
    auto *a = abreDoMenu<TfrmEstornarFaturasLocacao>("Locao2");
    ASSERT_NE(a, nullptr);
    auto *d = segundaJanela<TfrmEstornarFaturasLocacao>();
    // Rental 2's settled invoice, listed by both windows.
    ASSERT_EQ(a->LsvFaturas->topLevelItemCount(), 1);
    ASSERT_EQ(d->LsvFaturas->topLevelItemCount(), 1);
    const int idFatura = a->LsvFaturas->topLevelItem(0)->data(0, Qt::UserRole).toInt();
    const auto estorna = [](TfrmEstornarFaturas &f) {
        marca(f, {0});
        f.mmoEstorno->setPlainText("Baixa lançada na locação errada");
        QApplication::processEvents();
        clica(f, "BtnExcluir");
    };
    interface->respostas = {ModalResult::Yes};
    estorna(*a);
    EXPECT_EQ(interface->textos().last(), "Estorno efetivado!");

    // Another clerk settles it again, with the money actually received.
    const db::Dataset f =
        outraMesa.query("SELECT F.idContrato, F.cdReferencia, F.dtVencimento, F.vlFatura, "
                        "F.idTipoFatura, U.idPessoa, U.idFilial FROM cntFatura F, segUsuario U "
                        "WHERE F.idFatura = :f AND U.nmLogin = 'rafael.barbosa'",
                        {{"f", idFatura}});
    outraMesa.execute(
        "DECLARE @p INT, @r INT; "
        "EXEC dbo.SPUcntFatura @idFatura = :f, @idContrato = :contrato, @cdReferencia = :ref, "
        "@dtVencimento = :venc, @dtPago = '2025-03-14 11:00', @vlFatura = :valor, "
        "@vlDesconto = 0, @vlPago = :valor, @flPlano = 0, @idPessoaBaixa = :u, "
        "@idFilialBaixa = :filial, @idTipoFatura = :tipo, @nmLoginConectado = 'rafael.barbosa', "
        "@Retorno = @r OUTPUT; "
        "EXEC dbo.SPITbgPagamento @idPagamento = @p OUTPUT, @dtPagamento = '2025-03-14 11:00', "
        "@vlPagamento = :valor, @idUsuario = :u, @Retorno = @r OUTPUT; "
        "EXEC dbo.SPITbgPagamentoDoc @idPagamento = @p, @idFormaPagamento = 3, "
        "@vlPagamento = :valor, @dsObservacoes = 'CHEQUE 000123', @Retorno = @r OUTPUT; "
        "EXEC dbo.SPITbgFaturaPagamento @idFatura = :f, @idPagamento = @p, @Retorno = @r OUTPUT",
        {{"f", idFatura},
         {"contrato", f.value(0, "idContrato")},
         {"ref", f.value(0, "cdReferencia")},
         {"venc", f.value(0, "dtVencimento")},
         {"valor", f.value(0, "vlFatura")},
         {"tipo", f.value(0, "idTipoFatura")},
         {"u", f.value(0, "idPessoa")},
         {"filial", f.value(0, "idFilial")}});
    const QString novaBaixa = retrato();

    // The window still showing the first settlement reverses: refused, the new payment stands.
    maximizaERestaura(*d);
    interface->respostas = {ModalResult::Yes};
    const size_t antes = interface->mensagens.size();
    estorna(*d);
    EXPECT_EQ(
        mensagensDesde(antes),
        (QStringList{"Deseja realmente Estornar?",
                     "A fatura foi estornada e baixada de novo depois de listada: esta baixa não é a que a "
                     "lista mostrava. Nada foi estornado; confira a lista atualizada."}));
    EXPECT_EQ(retrato(), novaBaixa);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM tbgPagamentoDoc WHERE dsObservacoes = 'CHEQUE 000123'"), 1);
    // The refreshed list shows the new settlement; reversing it now is a choice made knowing it.
    ASSERT_EQ(d->LsvFaturas->topLevelItemCount(), 1);
    EXPECT_EQ(d->LsvFaturas->topLevelItem(0)->text(11), "CHEQUE 000123");
    interface->respostas = {ModalResult::Yes};
    estorna(*d);
    EXPECT_EQ(interface->textos().last(), "Estorno efetivado!");
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM tbgPagamentoDoc WHERE dsObservacoes = 'CHEQUE 000123'"), 0);
}

// A payment that settled three invoices keeps, after one is reversed, only what the other two were paid:
// its documents are cut to it, the cash first, so that the cash report sums what still stands.
TEST_F(RoteirosDoDinheiro, EstornoDeUmaDasTresFaturasDeUmPagamentoDeixaOCaixaCerto)
{
    // Rental 4's three invoices of 89,90 paid by one payment of 269,70; its card document of 90,00 made
    // the whole of it.
    outraMesa.execute("UPDATE tbgPagamentoDoc SET vlPagamento = 269.70 WHERE vlPagamento = 90.00");
    noDialogo["TfrmLocalizaLocacao"] = escolheLocacao("4");
    auto *estorno = abreDoMenu<TfrmEstornarFaturasLocacao>("Locao2");
    ASSERT_NE(estorno, nullptr);
    ASSERT_EQ(coluna(*estorno, 0), (QStringList{"06/2025", "05/2025", "04/2025"}));
    marca(*estorno, {0});
    estorno->mmoEstorno->setPlainText("Junho cobrado antes do tempo");
    QApplication::processEvents();
    interface->respostas = {ModalResult::Yes};
    clica(*estorno, "BtnExcluir");
    EXPECT_EQ(interface->textos().last(), "Estorno efetivado!");
    const db::Dataset pagamento =
        outraMesa.query("SELECT P.vlPagamento, D.vlPagamento AS vlDocumento FROM tbgPagamento P INNER JOIN "
                        "tbgPagamentoDoc D ON D.idPagamento = P.idPagamento WHERE D.idFormaPagamento = 2");
    ASSERT_EQ(pagamento.rowCount(), 1);
    EXPECT_EQ(pagamento.value(0, "vlPagamento").toDecimal(2).toString(), "179.80");
    EXPECT_EQ(pagamento.value(0, "vlDocumento").toDecimal(2).toString(), "179.80");

    // The day's cash: the card now counts 179,80 for the two invoices it still pays.
    auto *caixa = abreDoMenu<TfrmImpCaixaAnaliticoSolv>("CaixaAnaltico1");
    ASSERT_NE(caixa, nullptr);
    caixa->ChbMarcaDesmarcaUsuarios->click();
    if (!caixa->ChbMarcaDesmarcaUsuarios->isChecked())
        caixa->ChbMarcaDesmarcaUsuarios->click();
    clica(*caixa, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const db::Dataset documentos = caixa->qryDocumentosGeral.dataset();
    ASSERT_EQ(documentos.rowCount(), 1);
    EXPECT_EQ(documentos.value(0, "vlPagamento").toDecimal(2).toString(), "179.80");
    EXPECT_FALSE(interface->relatorios.back().paginasListadas.contains("269,70"));
}

// ---------------------------------------------------------------- a cancelled sale

TEST_F(RoteirosDoDinheiro, VendaCanceladaNaoSeExcluiPorSolicitacaoDeferida)
{
    // Sale 4, whose exclusion was asked, cancelled meanwhile at another desk.
    const int idVenda = inteiro("SELECT idVenda FROM slvVenda WHERE cdVenda = 4");
    ASSERT_EQ(inteiro("SELECT COUNT(*) FROM slvSolicitacao WHERE idVenda = :v AND dtAtendida IS NULL",
                      {{"v", idVenda}}),
              1);
    outraMesa.execute("DECLARE @r INT; "
                      "EXEC dbo.SPUslvCancelaVenda @idVenda = :v, @idUsuario = 2, "
                      "@Motivo = 'Comprador desistiu', @idFilial = 1, @nmLoginConectado = 'rafael.barbosa', "
                      "@Retorno = @r OUTPUT",
                      {{"v", idVenda}});
    const QString cancelada = retrato();
    auto *atendimento = abreDoMenu<TfrmAtendimentoExclusao>("SolicitaesdeExcluses1");
    ASSERT_NE(atendimento, nullptr);
    for (QRadioButton *botao : atendimento->rgTipo->findChildren<QRadioButton *>())
        if (botao->text() == "Venda")
            botao->click();
    selecionaNaLista(*atendimento, "Cod", "4");
    atendimento->PGC->setCurrentWidget(atendimento->tbsDados);
    const size_t antes = interface->mensagens.size();
    clica(*atendimento, "btnGravar");
    EXPECT_EQ(
        mensagensDesde(antes),
        QStringList{"Tentativa de Excluir falhou!\nA venda está cancelada: o item ficou com o comprador e o "
                    "cancelamento fica registrado. Indefira a solicitação."});
    // Nothing changed: the sale, its cancellation, its stock and the pending request stand.
    EXPECT_EQ(retrato(), cancelada);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM slvSolicitacao WHERE idVenda = :v AND dtAtendida IS NULL",
                      {{"v", idVenda}}),
              1);
}

// ---------------------------------------------------------------- never below zero

TEST_F(RoteirosDoDinheiro, NenhumValorNegativoNaBaixaNemNosProcedimentos)
{
    // The documents dialog refuses a negative document.
    noDialogo["TfrmLocalizaVendaLocacao"] = [](QDialog &d) {
        auto &l = static_cast<TfrmLocalizaVendaLocacao &>(d);
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        l.rgSolvena->setItemIndex(0);
        digita(l.EdtTextoLocaliza, "3");
        QTest::keyClick(l.EdtTextoLocaliza, Qt::Key_Return);
        QTest::keyClick(l.dbg, Qt::Key_Return);
        return d.result();
    };
    QStringList noDialogoDosDocumentos;
    noDialogo["TfrmDocumentosDaBaixa"] = [&](QDialog &d) {
        auto &documentos = static_cast<TfrmDocumentosDaBaixa &>(d);
        documentos.CmbFormaPagamento->setCurrentIndex(documentos.CmbFormaPagamento->findText("CHEQUE"));
        documentos.EdtValor->setValor(-10);
        const size_t antes = interface->mensagens.size();
        clica(d, "btnAdicionar");
        noDialogoDosDocumentos = mensagensDesde(antes);
        EXPECT_EQ(documentos.LSV->topLevelItemCount(), 0);
        clica(d, "btnCancelar");
        return d.result();
    };
    auto *baixa = abreDoMenu<TfrmBaixaRetroativaSolv>("BaixaRetroativa1");
    ASSERT_NE(baixa, nullptr);
    clica(*baixa, "ChbMarcaDesmarcaTodos");
    baixa->CmbUsuario->setCurrentIndex(baixa->CmbUsuario->findText("rafael.barbosa"));
    baixa->EdtDtBaixa->setFocus();
    type(*baixa->EdtDtBaixa, "{HOME}14032025");
    baixa->chkBaixaDocumentoRetroativo->setChecked(true);
    clica(*baixa, "btnBaixa");
    EXPECT_EQ(noDialogoDosDocumentos, QStringList{"O valor do documento não pode ser negativo."});

    // The procedures refuse a negative sale, invoice, settlement, payment or document.
    const QString antes = retrato();
    const struct
    {
        const char *caso;
        QString chamada;
        std::optional<int> recusa; // none: raised
    } casos[] = {
        {"venda",
         "EXEC dbo.SPIslvMovVenda @qtMovimento = 1, @vlMovimento = -20, @idItemLocal = 1, "
         "@idUsuario = 1, @dtVenda = '2025-03-14', @idPessoaCompra = 1, @idFormaPagamento = 1, "
         "@idTipoVenda = 1, @idFilial = 1, @idUsuarioVende = 1, @vlItem = 100, @vlDesconto = 120, "
         "@Retorno = @r OUTPUT",
         -1},
        {"fatura da venda",
         "EXEC dbo.spGeraFaturaVendaSolvena @idVenda = 5, @qtFaturas = 1, @vlParcela = -20, @vlEntrada = 0, "
         "@dtVencimento = '2025-04-14', @nmLoginConectado = 'admin', @comEntrada = 0, @Retorno = @r OUTPUT",
         0},
        {"fatura da locação",
         "EXEC dbo.spGeraFaturaLocacao @idLocacao = 1, @qtFaturas = 1, @Bonus = 0, @vlParcela = -20, "
         "@dtVencimento = '2025-03-14', @Retorno = @r OUTPUT",
         -1},
        {"baixa",
         "EXEC dbo.SPUcntFatura_BaixaUnificada @idFatura = 17, @vlPago = -39.90, "
         "@dtpago = '2025-03-14', @Retorno = @r OUTPUT",
         std::nullopt},
        {"pagamento",
         "EXEC dbo.SPITbgPagamento @dtPagamento = '2025-03-14', @vlPagamento = -10, "
         "@Retorno = @r OUTPUT",
         std::nullopt},
        {"documento",
         "EXEC dbo.SPItbgPagamentoDoc3 @idPagamento = 1, @idFormaPagamento = 3, "
         "@vlPagamento = -10, @Retorno = @r OUTPUT",
         std::nullopt},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        const QString lote = "DECLARE @r INT; " + caso.chamada + "; SELECT @r AS r";
        if (caso.recusa)
            EXPECT_EQ(outraMesa.query(lote).value(0, "r").toInt(), *caso.recusa);
        else
            EXPECT_THROW(outraMesa.query(lote), db::Error);
    }
    EXPECT_EQ(retrato(), antes);
}

} // namespace
