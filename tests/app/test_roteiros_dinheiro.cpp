// Money and stock between two desks: what one window or workstation did is never doubled or undone by
// another window still showing the record as it was, nor by a second workstation replaying its call.

#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "db/Error.h"
#include "operations/ufrmAtendimentoExclusao.h"
#include "operations/ufrmBaixaRetroativaSolv.h"
#include "operations/ufrmCadDevolucao.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmCadVenda.h"
#include "operations/ufrmDocumentosDaBaixa.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmExcluirFaturas.h"
#include "operations/ufrmLiberaLocacao.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "operations/ufrmMonitoramentoFiscalVenda.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"
#include "services/uLocal.h"
#include "tests/operations/ListaDeFaturas.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/Formularios.h"
#include "tests/support/GatewayStandIn.h"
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

    // The settlement window's locator finds the rental by its number.
    void escolheLocacaoNaBaixa(const QString &numero)
    {
        noDialogo["TfrmLocalizaVendaLocacao"] = [numero](QDialog &d) {
            auto &l = static_cast<TfrmLocalizaVendaLocacao &>(d);
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            l.rgSolvena->setItemIndex(0);
            digita(l.EdtTextoLocaliza, numero);
            QTest::keyClick(l.EdtTextoLocaliza, Qt::Key_Return);
            QTest::keyClick(l.dbg, Qt::Key_Return);
            return d.result();
        };
    }

    // Every listed invoice settled by rafael.barbosa on the fixed day, recording its documents.
    static void baixaComDocumentos(TfrmBaixaRetroativaSolv &f)
    {
        clica(f, "ChbMarcaDesmarcaTodos");
        f.CmbUsuario->setCurrentIndex(f.CmbUsuario->findText("rafael.barbosa"));
        f.EdtDtBaixa->setFocus();
        type(*f.EdtDtBaixa, "{HOME}14032025");
        f.chkBaixaDocumentoRetroativo->setChecked(true);
        clica(f, "btnBaixa");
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

// Two sale register windows on sale 5, which has no invoice yet: the second launch is refused and the
// window shows the invoice the first one launched.
TEST_F(RoteirosDoDinheiro, LancamentoDaVendaDeUmaJanelaVelhaNaoCobraDuasVezes)
{
    const auto mostra = [](TfrmCadVenda &f) {
        f.cmbLocalizaPor->setCurrentIndex(0);
        digita(f.EdtTextoLocaliza, "5");
        clica(f, "BtnLocaliza");
        f.PGC->setCurrentWidget(f.tbsDados);
        f.pgcDados->setCurrentWidget(f.tbsFaturas);
        ASSERT_TRUE(f.btnGeraFatura->isEnabled());
    };
    auto *a = abreDoMenu<TfrmCadVenda>("Venda1");
    ASSERT_NE(a, nullptr);
    mostra(*a);
    auto *b = segundaJanela<TfrmCadVenda>();
    mostra(*b);
    size_t antes = interface->mensagens.size();
    clica(*a, "btnGeraFatura");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Faturas Lançadas com Sucesso!"});
    const QString lancada = retrato();
    maximizaERestaura(*b);
    antes = interface->mensagens.size();
    clica(*b, "btnGeraFatura");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Erro ao lançar as faturas!"});
    EXPECT_EQ(b->lsvFaturas->topLevelItemCount(), 1);
    EXPECT_FALSE(b->btnGeraFatura->isEnabled());
    EXPECT_EQ(retrato(), lancada);
}

// ---------------------------------------------------------------- settlement with documents

TEST_F(RoteirosDoDinheiro, BaixaComDocumentosDeUmaJanelaVelhaNaoDeixaPagamentoNemDocumento)
{
    // Rental 3's open invoices (02/2025 and 03/2025, 39,90 each), in two settlement windows.
    escolheLocacaoNaBaixa("3");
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
    ASSERT_EQ(a->LsvFaturas->topLevelItemCount(), 2);
    ASSERT_EQ(b->LsvFaturas->topLevelItemCount(), 2);
    const QString antesDeTudo = retrato();
    size_t antes = interface->mensagens.size();
    baixaComDocumentos(*a);
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Faturas Baixadas."});
    const QString depoisDaPrimeira = retrato();
    EXPECT_NE(depoisDaPrimeira, antesDeTudo);

    maximizaERestaura(*b);
    antes = interface->mensagens.size();
    baixaComDocumentos(*b);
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
// the part that no longer stands comes out of the cash first, then out of its documents, so that the cash
// report sums what still stands.
class EstornoParcial : public RoteirosDoDinheiro
{
protected:
    // Rental 4's June invoice, one of the three of 89,90 that one payment of 269,70 settled, reversed in
    // the rental's reversal window.
    void estornaJunhoDaLocacao4()
    {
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
    }

    // The payment's value and its card document's, as "payment|document".
    QString pagamentoEDocumento()
    {
        const db::Dataset d = outraMesa.query(
            "SELECT P.vlPagamento, D.vlPagamento AS vlDocumento FROM tbgPagamento P INNER JOIN "
            "tbgPagamentoDoc D ON D.idPagamento = P.idPagamento WHERE D.idFormaPagamento = 2");
        return d.rowCount() != 1 ? QString("%1 rows").arg(d.rowCount())
                                 : d.value(0, "vlPagamento").toDecimal(2).toString() + "|" +
                                       d.value(0, "vlDocumento").toDecimal(2).toString();
    }

    // The documents of the day's cash report, from the main window's menu, as "form|value" lines.
    QStringList documentosDoCaixa()
    {
        auto *caixa = abreDoMenu<TfrmImpCaixaAnaliticoSolv>("CaixaAnaltico1");
        if (!caixa)
            return {};
        if (caixa->ChbMarcaDesmarcaUsuarios->isChecked())
            caixa->ChbMarcaDesmarcaUsuarios->click();
        caixa->ChbMarcaDesmarcaUsuarios->click();
        clica(*caixa, "btnVisualiza");
        EXPECT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
        const db::Dataset d = caixa->qryDocumentosGeral.dataset();
        QStringList linhas;
        for (int i = 0; i < d.rowCount(); ++i)
            linhas << d.value(i, "nmFormaPagamento").toString() + "|" +
                          d.value(i, "vlPagamento").toDecimal(2).toString();
        return linhas;
    }
};

TEST_F(EstornoParcial, ODocumentoQuePagouTudoFicaComOQueAindaPaga)
{
    // The card document made the whole payment.
    outraMesa.execute("UPDATE tbgPagamentoDoc SET vlPagamento = 269.70 WHERE vlPagamento = 90.00");
    estornaJunhoDaLocacao4();
    EXPECT_EQ(pagamentoEDocumento(), "179.80|179.80");
    EXPECT_EQ(documentosDoCaixa(), QStringList{"Cartão de Crédito|179.80"});
    EXPECT_FALSE(interface->relatorios.back().paginasListadas.contains("269,70"));
}

TEST_F(EstornoParcial, ODocumentoMenorQueOQueAindaPagaFicaInteiro)
{
    // The demo's card document of 90,00 paid part; the rest came in cash, which gives the June share back.
    estornaJunhoDaLocacao4();
    EXPECT_EQ(pagamentoEDocumento(), "179.80|90.00");
    EXPECT_EQ(documentosDoCaixa(), QStringList{"Cartão de Crédito|90.00"});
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

// ---------------------------------------------------------------- exclusion grant and return

// The manager's two windows on sale 4's pending exclusion request: one refuses it, the other still shows it
// pending and grants it; the grant is refused and the sale stays.
TEST_F(RoteirosDoDinheiro, DeferimentoDeUmaJanelaVelhaNaoExcluiUmPedidoJaIndeferido)
{
    const auto mostraPedido = [](TfrmAtendimentoExclusao &f) {
        for (QRadioButton *botao : f.rgTipo->findChildren<QRadioButton *>())
            if (botao->text() == "Venda")
                botao->click();
        selecionaNaLista(f, "Cod", "4");
        f.PGC->setCurrentWidget(f.tbsDados);
    };
    auto *a = abreDoMenu<TfrmAtendimentoExclusao>("SolicitaesdeExcluses1");
    ASSERT_NE(a, nullptr);
    mostraPedido(*a);
    auto *b = segundaJanela<TfrmAtendimentoExclusao>();
    mostraPedido(*b);
    for (QRadioButton *botao : a->rgDeferir->findChildren<QRadioButton *>())
        if (botao->text() == "Indeferir")
            botao->click();
    a->edtIndeferir->setPlainText("O item foi entregue e conferido pelo comprador.");
    clica(*a, "btnGravar");
    EXPECT_EQ(interface->textos().last(), "Venda Indeferida Com Sucesso!");

    const QString indeferido = retrato();
    maximizaERestaura(*b);
    const size_t antes = interface->mensagens.size();
    clica(*b, "btnGravar");
    EXPECT_EQ(mensagensDesde(antes), QStringList{"Tentativa de Excluir falhou!"});
    // The window now shows the request as the other one answered it, closed.
    EXPECT_EQ(b->rgDeferir->textoSelecionado(), "Indeferir");
    EXPECT_EQ(b->edtIndeferir->toPlainText(), "O item foi entregue e conferido pelo comprador.");
    EXPECT_FALSE(b->btnGravar->isEnabled());
    EXPECT_EQ(retrato(), indeferido);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM slvVenda WHERE cdVenda = 4"), 1);
}

// Two return windows on rental 1: the second, still showing it open, is refused and shows it returned.
TEST_F(RoteirosDoDinheiro, DevolucaoDeUmaJanelaVelhaNaoDevolveDuasVezes)
{
    const auto localiza = [](TfrmCadDevolucao &f) {
        f.PGC->setCurrentWidget(f.tbsLista);
        f.cmbLocalizaPor->setCurrentIndex(0);
        digita(f.EdtTextoLocaliza, "1");
        clica(f, "BtnLocaliza");
        selecionaNaLista(f, "cdLocacao", "1");
    };
    const auto devolve = [](TfrmCadDevolucao &f, const QString &nome) {
        clica(f, "tbtAltera");
        digita(f.edtPessoaDevolve, nome);
        clica(f, "tbtGrava");
    };
    auto *a = abreDoMenu<TfrmCadDevolucao>("DevoluodeMaterial1");
    ASSERT_NE(a, nullptr);
    auto *b = segundaJanela<TfrmCadDevolucao>();
    localiza(*b);
    localiza(*a);
    devolve(*a, "MARIA APARECIDA PEREIRA");
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM slvLocacao WHERE cdLocacao = 1 AND dtDevolucao IS NOT NULL"), 1);
    const QString devolvida = retrato();

    maximizaERestaura(*b);
    const size_t antes = interface->mensagens.size();
    devolve(*b, "JOÃO PEREIRA");
    EXPECT_EQ(mensagensDesde(antes),
              (QStringList{
                  "Tentativa de Alterar falhou!",
                  "Esta locação já foi devolvida em outra janela ou estação. Os dados foram atualizados."}));
    EXPECT_EQ(b->edtPessoaDevolve->text(), "MARIA APARECIDA PEREIRA");
    EXPECT_EQ(retrato(), devolvida);
}

// Two release windows on contract 10234: the second, whose list still shows the rental the first
// released, is refused and lists what is left.
TEST_F(RoteirosDoDinheiro, LiberacaoDeUmaJanelaVelhaDizQueJaFoiFeita)
{
    escolheContratoNoLocalizador(noDialogo, "10234");
    auto *a = abreDoMenu<TfrmLiberaLocacao>("LiberarLocao1");
    ASSERT_NE(a, nullptr);
    auto *b = segundaJanela<TfrmLiberaLocacao>();
    for (TfrmLiberaLocacao *f : {a, b})
        clica(*f, "btnContrato");
    const int listadas = a->lsvLocacaoes->topLevelItemCount();
    ASSERT_GT(listadas, 0);
    ASSERT_EQ(b->lsvLocacaoes->topLevelItemCount(), listadas);
    const auto libera = [this](TfrmLiberaLocacao &f) {
        f.lsvLocacaoes->setCurrentItem(f.lsvLocacaoes->topLevelItem(0));
        f.lsvLocacaoes->topLevelItem(0)->setSelected(true);
        const size_t antes = interface->mensagens.size();
        clica(f, "btnOk");
        return mensagensDesde(antes);
    };
    EXPECT_EQ(libera(*a), QStringList{"Locação Liberada Com Sucesso Para o Contrato Informado!"});
    const QString liberada = retrato();
    maximizaERestaura(*b);
    EXPECT_EQ(libera(*b), QStringList{"A locação não foi liberada: Locação não encontrada ou já liberada."});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    EXPECT_EQ(b->lsvLocacaoes->topLevelItemCount(), listadas - 1);
    EXPECT_EQ(retrato(), liberada);
}

// ---------------------------------------------------------------- never below zero

TEST_F(RoteirosDoDinheiro, NenhumValorNegativoNaBaixaNemNosProcedimentos)
{
    // The documents dialog refuses a negative document.
    escolheLocacaoNaBaixa("3");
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
    baixaComDocumentos(*baixa);
    EXPECT_EQ(noDialogoDosDocumentos, QStringList{"O valor do documento não pode ser negativo."});

    // A sale whose discount passed its total (a discount above 100 % in the discount register) is neither
    // saved nor billed.
    outraMesa.execute("UPDATE slvVenda SET vlDesconto = vlItem + 50 WHERE cdVenda = 5");
    auto *venda = abreDoMenu<TfrmCadVenda>("Venda1");
    ASSERT_NE(venda, nullptr);
    venda->cmbLocalizaPor->setCurrentIndex(0);
    digita(venda->EdtTextoLocaliza, "5");
    clica(*venda, "BtnLocaliza");
    venda->PGC->setCurrentWidget(venda->tbsDados);
    const QString negativo =
        "O desconto não pode ser maior que o valor total: uma venda não pode ter valor negativo.";
    venda->pgcDados->setCurrentWidget(venda->tbsFaturas);
    size_t antesDaVenda = interface->mensagens.size();
    clica(*venda, "btnGeraFatura");
    EXPECT_EQ(mensagensDesde(antesDaVenda), QStringList{negativo});
    venda->pgcDados->setCurrentWidget(venda->tbsPrincipal);
    clica(*venda, "tbtAltera");
    antesDaVenda = interface->mensagens.size();
    clica(*venda, "tbtGrava");
    EXPECT_EQ(mensagensDesde(antesDaVenda), QStringList{negativo});
    EXPECT_EQ(
        inteiro("SELECT COUNT(*) FROM slvFaturaVenda FV INNER JOIN slvVenda V ON V.idVenda = FV.idVenda "
                "WHERE V.cdVenda = 5"),
        0);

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

// ---------------------------------------------------------------- payment link and gateway settlement

const char *const kChave = "sk_producao_roteiro";

// Sale 6 of the demo, a coupon sale of three invoices of 100,00 (05/2025 still open), paid by payment link,
// with the buyer's data the gateway asks for (sale 1's address); the gateway on 127.0.0.1.
class RoteirosDoGateway : public RoteirosDoDinheiro
{
protected:
    RoteirosDoGateway()
    {
        Local->Implantacao.enderecoGateway = gateway.baseUrl().toString();
        Local->PagarMe_SecretKey_Producao = kChave;
        outraMesa.execute("UPDATE slvVenda SET idFormaPagamento = 32, cpfSolicitante = '41827365080', "
                          "cdFoneSMS = '62999998888', dsEmailSolicitante = 'maria.pereira@exemplo.com.br', "
                          "nnEndereco = '120', idLogradouro = (SELECT S.idLogradouro FROM slvVenda S "
                          "WHERE S.cdVenda = 1) WHERE cdVenda = 6");
        aberta = inteiro("SELECT F.idFatura FROM cntFatura F INNER JOIN slvFaturaVenda FV ON FV.idFatura = "
                         "F.idFatura INNER JOIN slvVenda V ON V.idVenda = FV.idVenda WHERE V.cdVenda = 6 "
                         "AND F.dtPago IS NULL");
    }

    // The sale register showing sale 6 on its invoice page.
    void mostraVenda(TfrmCadVenda &f)
    {
        f.PGC->setCurrentWidget(f.tbsLista);
        f.cmbLocalizaPor->setCurrentIndex(0);
        digita(f.EdtTextoLocaliza, "6");
        clica(f, "BtnLocaliza");
        f.PGC->setCurrentWidget(f.tbsDados);
        f.pgcDados->setCurrentWidget(f.tbsFaturas);
        ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), 3);
    }

    // Checks the open invoice (the last row) and generates its link; the messages shown.
    QStringList geraLink(TfrmCadVenda &f)
    {
        f.lsvFaturas->topLevelItem(2)->setCheckState(0, Qt::Checked);
        const size_t antes = interface->mensagens.size();
        clica(f, "btnGerarLinkDePagamento");
        return mensagensDesde(antes);
    }

    // Lists every coupon state of the month and consults the gateway for sale 6's rows; the messages shown.
    QStringList consulta(TfrmMonitoramentoFiscalVenda &f)
    {
        f.cbbStatus->setCurrentText("TODOS");
        clica(f, "btnListar");
        for (int i = 0; i < f.LSV->topLevelItemCount(); ++i)
            f.LSV->topLevelItem(i)->setCheckState(0, f.LSV->topLevelItem(i)->text(0) == "6" ? Qt::Checked
                                                                                            : Qt::Unchecked);
        const size_t antes = interface->mensagens.size();
        clica(f, "btnConsultarPagamentos");
        return mensagensDesde(antes);
    }

    QStringList pedidos()
    {
        const db::Dataset d = outraMesa.query(
            "SELECT cdPedido FROM finPedidoPagarMe WHERE idFatura = :f ORDER BY idPedido", {{"f", aberta}});
        QStringList codigos;
        for (int i = 0; i < d.rowCount(); ++i)
            codigos << d.value(i, 0).toString();
        return codigos;
    }

    bool paga()
    {
        return inteiro("SELECT COUNT(*) FROM cntFatura WHERE idFatura = :f AND dtPago IS NOT NULL",
                       {{"f", aberta}}) == 1;
    }

    GatewayStandIn gateway{kChave};
    int aberta = 0;
};

const QString kConcluida =
    "Operação concluída!\r\rVocê pode clicar com o botão direito na fatura para copiar o link de pagamento.";
const QString kSemFaturaEmAberto = "Pagamentos recebidos pela PagarMe para faturas que não estão em aberto. "
                                   "Nenhuma baixa foi feita por eles; providencie a devolução ou o acerto:\n";

TEST_F(RoteirosDoGateway, DuasJanelasDoisPedidosOMonitoramentoLeOsDoisEUmPedidoSoBaixaUmaVez)
{
    auto *a = abreDoMenu<TfrmCadVenda>("Venda1");
    ASSERT_NE(a, nullptr);
    mostraVenda(*a);
    auto *b = segundaJanela<TfrmCadVenda>();
    mostraVenda(*b);
    EXPECT_EQ(geraLink(*a), QStringList{kConcluida});
    ASSERT_EQ(pedidos(), QStringList{"or_T1"});

    // The second window still shows no link, but the check reads the database.
    maximizaERestaura(*b);
    EXPECT_EQ(geraLink(*b),
              (QStringList{"Já existe um link de pagamento emitido para a fatura 05/2025. Deseja "
                           "gerar outro?",
                           "Operação de geração de link cancelada."}));
    EXPECT_EQ(pedidos(), QStringList{"or_T1"});
    interface->respostas = {ModalResult::Yes};
    EXPECT_EQ(geraLink(*b).last(), kConcluida);
    ASSERT_EQ(pedidos(), (QStringList{"or_T1", "or_T2"}));

    // The buyer pays the first link, the older order. The gateway's clock runs behind: its paid time is
    // before the time the server stored the orders at.
    gateway.markPaid("or_T1", 10000, "2025-03-14T09:00:00Z", "pix");
    auto *monitor = abreDoMenu<TfrmMonitoramentoFiscalVenda>("tbtMonitoramentoEmissao");
    ASSERT_NE(monitor, nullptr);
    // The older order, read first, settles it; the newer one is not read once the invoice is paid.
    EXPECT_EQ(consulta(*monitor), QStringList{"Operação concluída! 1 pedido da PagarMe foi consultado."});
    EXPECT_TRUE(paga());
    EXPECT_EQ(outraMesa
                  .query("SELECT P.cdPedido FROM finFaturaPagamento FP INNER JOIN finPedidoPagarMe P ON "
                         "P.idPedido = FP.idPedido WHERE FP.idFatura = :f",
                         {{"f", aberta}})
                  .value(0, 0)
                  .toString(),
              "or_T1");

    // The buyer pays the second link too: money for an invoice no longer open, shown and never settled.
    gateway.markPaid("or_T2", 10000, "2025-03-14T09:05:00Z", "credit_card");
    const QString pago = retrato();
    EXPECT_EQ(consulta(*monitor),
              (QStringList{"Operação concluída! Nenhum pedido da PagarMe foi consultado.",
                           kSemFaturaEmAberto + "Venda nº 6, fatura 05/2025 (já baixada): pedido or_T2, "
                                                "R$ 100,00 pago em 14/03/2025 09:05"}));
    EXPECT_EQ(retrato(), pago);

    // Its settlement reversed, the invoice is open again: the order that settled it never does again,
    // whatever the clocks say; the other paid order is money for it and settles it.
    noDialogo["TfrmLocalizaVenda"] = escolheVenda("6");
    auto *estorno = abreDoMenu<TfrmEstornarFaturasVenda>("Venda2");
    ASSERT_NE(estorno, nullptr);
    ASSERT_EQ(estorno->LsvFaturas->topLevelItemCount(), 3);
    estorno->LsvFaturas->topLevelItem(0)->setCheckState(0, Qt::Checked); // 05/2025, the latest
    estorno->mmoEstorno->setPlainText("Comprador pagou duas vezes");
    interface->respostas = {ModalResult::Yes};
    clica(*estorno, "BtnExcluir");
    EXPECT_FALSE(paga());
    EXPECT_EQ(consulta(*monitor), QStringList{"Operação concluída! 1 pedido da PagarMe foi consultado."});
    EXPECT_TRUE(paga());
    EXPECT_EQ(outraMesa
                  .query("SELECT P.cdPedido FROM finFaturaPagamento FP INNER JOIN finPedidoPagarMe P ON "
                         "P.idPedido = FP.idPedido WHERE FP.idFatura = :f AND FP.idEstorno IS NULL",
                         {{"f", aberta}})
                  .value(0, 0)
                  .toString(),
              "or_T2");
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM finFaturaPagamento WHERE idFatura = :f", {{"f", aberta}}), 2);
}

TEST_F(RoteirosDoGateway, FaturaExcluidaComLinkVivoAvisaEOPagamentoApareceSemBaixa)
{
    auto *venda = abreDoMenu<TfrmCadVenda>("Venda1");
    ASSERT_NE(venda, nullptr);
    mostraVenda(*venda);
    EXPECT_EQ(geraLink(*venda), QStringList{kConcluida});

    // The auditor deletes the open invoice: the window says its link is still live.
    noDialogo["TfrmLocalizaVenda"] = escolheVenda("6");
    auto *exclusao = abreDoMenu<TfrmExcluirFaturasVenda>("Venda3");
    ASSERT_NE(exclusao, nullptr);
    ASSERT_EQ(exclusao->LsvFaturas->topLevelItemCount(), 1);
    marca(*exclusao, {0});
    interface->respostas = {ModalResult::Yes};
    const size_t antes = interface->mensagens.size();
    clica(*exclusao, "btnBtnAlterarValor");
    EXPECT_EQ(
        mensagensDesde(antes),
        (QStringList{"Deseja realmente excluir?",
                     "Atenção: a fatura 05/2025 tem link de pagamento ativo na PagarMe (pedido or_T1). Se o "
                     "comprador pagar por ele, o pagamento aparece no Monitoramento de Emissão Fiscal "
                     "para ser acertado."}));

    // The buyer pays it anyway: the monitoring shows the money, and the deleted invoice stays unsettled.
    gateway.markPaid("or_T1", 10000, "2025-03-14T13:00:00Z", "pix");
    auto *monitor = abreDoMenu<TfrmMonitoramentoFiscalVenda>("tbtMonitoramentoEmissao");
    ASSERT_NE(monitor, nullptr);
    const QString antesDaConsulta = retrato();
    EXPECT_EQ(consulta(*monitor),
              (QStringList{"Operação concluída! Nenhum pedido da PagarMe foi consultado.",
                           kSemFaturaEmAberto + "Venda nº 6, fatura 05/2025 (excluída): pedido or_T1, "
                                                "R$ 100,00 pago em 14/03/2025 13:00"}));
    EXPECT_EQ(retrato(), antesDaConsulta);
    EXPECT_FALSE(paga());
}

TEST_F(RoteirosDoGateway, PedidoCriadoQueNaoSeGravaInteiroDizQualEOMonitoramentoOAcha)
{
    // The gateway answers with a checkout address longer than the column that keeps it.
    const std::string longo = "https://pay.local/" + std::string(260, 'x');
    gateway.scriptCreation(GatewayStandIn::Answer::reply(
        200,
        R"({"id":"or_longo","status":"pending","checkouts":[{"id":"chk_1","status":"open","payment_url":")" +
            longo + R"("}]})"));
    auto *venda = abreDoMenu<TfrmCadVenda>("Venda1");
    ASSERT_NE(venda, nullptr);
    mostraVenda(*venda);
    EXPECT_EQ(
        geraLink(*venda),
        QStringList{"ERRO: O código, o status ou o link do pedido do gateway é mais longo do que se pode "
                    "gravar.\r\rO pedido or_longo foi criado na PagarMe para a fatura 05/2025, mas foi "
                    "gravado só o seu código, sem o link: o Monitoramento de Emissão Fiscal o consulta. "
                    "Não gere outro link para a fatura."});
    EXPECT_EQ(pedidos(), QStringList{"or_longo"});
    // A second click asks before creating another order.
    EXPECT_EQ(geraLink(*venda).first(),
              "Já existe um link de pagamento emitido para a fatura 05/2025. Deseja gerar outro?");
    EXPECT_EQ(pedidos(), QStringList{"or_longo"});

    gateway.markPaid("or_longo", 10000, "2025-03-14T13:00:00Z", "pix");
    auto *monitor = abreDoMenu<TfrmMonitoramentoFiscalVenda>("tbtMonitoramentoEmissao");
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(consulta(*monitor), QStringList{"Operação concluída! 1 pedido da PagarMe foi consultado."});
    EXPECT_TRUE(paga());
}

} // namespace
