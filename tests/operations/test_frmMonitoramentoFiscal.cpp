#include "controls/MaskEdit.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmMonitoramentoFiscalVenda.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/GatewayStandIn.h"
#include "tests/support/QtPrinting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;

namespace {

const char *const kChave = "sk_monitoramento";

// One gateway on 127.0.0.1 over HTTPS for the whole binary; each test stores the orders it reads.
struct GatewayDeTeste
{
    // The order of these members matters: the certificates are written into the folder, and the
    // gateway points at one of them. Members are built top down and destroyed bottom up, so the
    // gateway goes first and the folder last.
    QTemporaryDir pasta;
    TestCertificates certificados = TestCertificates::create(pasta.path());
    GatewayStandIn gateway{kChave, &certificados.localhost};
};

GatewayDeTeste &gatewayDeTeste()
{
    // Built on the first call and kept until the program ends. Orders and the request log carry
    // over from test to test, so a test stores the orders it needs again.
    static GatewayDeTeste peer;
    return peer;
}

// The monitoring on the demo data, used by the administrator on the fixed date (14/03/2025 10:30) with the
// payment times read in Brasília's zone. Demo sale 6 (ASSOCIADO, FILIAL CENTRO, 03/03/2025) has
// three invoices, two paid; sales 7 and 8 are of a type without coupon.
class MonitoramentoFiscal : public DemoDataModule
{
protected:
    MonitoramentoFiscal()
    {
        local->idUsuario = userId(connection(), "admin");
        local->nmLogin = "admin";
        local->dtServidor = fixedNow();
        // The rights a test starts with. 10045 enables marking a sale as issued and 10046 enables
        // unmarking; the test of the rights replaces this list.
        local->Permissoes = {"10044", "10045", "10046"};
        GatewayDeTeste &peer = gatewayDeTeste();
        local->Implantacao.enderecoGateway = peer.gateway.baseUrl().toString();
        local->OpcoesRede.caBundle = peer.certificados.caBundle;
        local->PagarMe_SecretKey_Producao = kChave;
    }

    int inteiro(const QString &sql, const db::Params &params = {})
    {
        const db::Dataset linhas = connection().query(sql, params);
        // Gives 0 when the query finds no row. The tests also read an empty column as 0, as in a
        // sale without an issuer.
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    struct Fatura
    {
        // Kept as text with a decimal point and cast to a decimal by the database, so no binary
        // rounding gets into the amount.
        QString valor;
        bool paga = false;
        QStringList pedidos; // the gateway orders of the invoice, oldest first
    };
    // A sale like demo sale 6 (its buyer, item, type and branch) on that date, payment form and invoices;
    // gives the keys of its invoices.
    std::vector<int> venda(int cdVenda, const QString &quando, int forma, const std::vector<Fatura> &faturas)
    {
        db::Connection &c = connection();
        // The sale needs a stock movement of its own, so one is written first, for the same item
        // as demo sale 6.
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, "
            "idUsuario) SELECT M.idItemLocal, 3, 1, 150, :quando, V.idUsuarioVende FROM slvVenda V "
            "INNER JOIN estMovimento M ON M.idMovimento = V.idMovimento WHERE V.cdVenda = 6",
            {{"quando", quando}});
        // The highest key is that of the row just inserted, because nothing else writes to the
        // database between the two statements. The invoices below are found the same way.
        const int idMovimento = inteiro("SELECT MAX(idMovimento) FROM estMovimento");
        // Columns not given here are copied from demo sale 6. The total is 150 but the charged
        // amount is 150.50, and the list must show the latter, whatever the invoices add up to.
        c.execute(
            "INSERT INTO slvVenda (cdVenda, dtVenda, idPessoaCompra, idLogradouro, nnEndereco, "
            "idFormaPagamento, idTipoVenda, idItemLocal, vlItem, vlDesconto, vlTotal, vlCobrado, qtParcelas, "
            "idFilial, idUsuarioVende, idMovimento, flCancelada) "
            "SELECT :cd, :quando, idPessoaCompra, idLogradouro, nnEndereco, :forma, idTipoVenda, "
            "idItemLocal, "
            "150, 0, 150, 150.5, 1, idFilial, idUsuarioVende, :movimento, 0 FROM slvVenda WHERE cdVenda = 6",
            {{"cd", cdVenda}, {"quando", quando}, {"forma", forma}, {"movimento", idMovimento}});
        const int idVenda = inteiro("SELECT idVenda FROM slvVenda WHERE cdVenda = :cd", {{"cd", cdVenda}});
        std::vector<int> chaves;
        int parcela = 0;
        for (const Fatura &fatura : faturas) {
            // Invoices fall due on the 14th, one month apart from March: the first has reference
            // 03/2025 and the eighth 10/2025. The month is the position plus 2, so a sale can have
            // at most ten invoices here.
            ++parcela;
            // A paid invoice gets its date and amount on its own row alone; no payment records are
            // written for it. That sets it apart from an invoice settled through the gateway.
            c.execute(
                "INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, idTipoFatura) "
                "VALUES (:ref, :venc, :pago, CAST(:valor AS DECIMAL(18,2)), :vlPago, 3)",
                {{"ref", QString("%1/2025").arg(parcela + 2, 2, 10, QChar('0'))},
                 {"venc", QDateTime(QDate(2025, parcela + 2, 14), QTime(0, 0))},
                 {"pago", fatura.paga ? db::Value(QDateTime(QDate(2025, 3, 14), QTime(9, 0))) : db::Value()},
                 {"valor", fatura.valor},
                 {"vlPago", fatura.paga ? db::Value(fatura.valor) : db::Value()}});
            chaves.push_back(inteiro("SELECT MAX(idFatura) FROM cntFatura"));
            c.execute("INSERT INTO slvFaturaVenda (idVenda, idFatura) VALUES (:v, :f)",
                      {{"v", idVenda}, {"f", chaves.back()}});
            // Orders of an invoice are a minute apart, from 08:00 on in the order given, so the
            // last one named is the newest.
            int minuto = 0;
            for (const QString &pedido : fatura.pedidos)
                c.execute("INSERT INTO finPedidoPagarMe (cdPedido, dtPedido, dsStatus, idFatura, idUsuario) "
                          "VALUES (:cd, :quando, 'pending', :f, :u)",
                          {{"cd", pedido},
                           {"quando", QDateTime(QDate(2025, 3, 10), QTime(8, minuto++))},
                           {"f", chaves.back()},
                           {"u", local->idUsuario}});
        }
        return chaves;
    }

    void mostra(TfrmMonitoramentoFiscalVenda &f)
    {
        // Payment times arrive in UTC. The zone is fixed here so that the expected local times do
        // not depend on the machine running the tests.
        f.FusoHorario = QTimeZone("America/Sao_Paulo");
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // Drops what was said while the window opened, so a test sees the messages of its own
        // actions.
        interface->mensagens.clear();
    }

    void lista(TfrmMonitoramentoFiscalVenda &f, const QString &status = "PENDENTE")
    {
        // Choosing a status does not refill the list by itself in these tests; the button press
        // does. Listing again builds new rows.
        f.cbbStatus->setCurrentText(status);
        clica(f, "btnListar");
    }

    static QStringList coluna(const TfrmMonitoramentoFiscalVenda &f, int c)
    {
        QStringList textos;
        for (int i = 0; i < f.LSV->topLevelItemCount(); ++i)
            textos << f.LSV->topLevelItem(i)->text(c);
        return textos;
    }
    // Ticks the rows of the sale numbers given (every row of each).
    static void marcaVendas(TfrmMonitoramentoFiscalVenda &f, const QStringList &vendas)
    {
        for (int i = 0; i < f.LSV->topLevelItemCount(); ++i) {
            QTreeWidgetItem *linha = f.LSV->topLevelItem(i);
            // The number is compared as a whole, so "6" does not tick sale 60. Rows ticked earlier
            // stay ticked, as nothing is cleared here.
            if (vendas.contains(linha->text(0)))
                linha->setCheckState(0, Qt::Checked);
        }
    }
    static void seleciona(TfrmMonitoramentoFiscalVenda &f, int linha)
    {
        // Makes the row both current and selected, the state a click on it would leave.
        f.LSV->setCurrentItem(f.LSV->topLevelItem(linha));
        f.LSV->topLevelItem(linha)->setSelected(true);
    }

    bool paga(int idFatura)
    {
        // An invoice counts as paid once it has a payment date; the amount is not looked at.
        return inteiro("SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NOT NULL AND idFatura = :id",
                       {{"id", idFatura}}) == 1;
    }
    QString referencia(int idFatura)
    {
        // Trimmed so that the reference can be placed in the middle of an expected message without
        // padding.
        return connection()
            .query("SELECT cdReferencia FROM cntFatura WHERE idFatura = :id", {{"id", idFatura}})
            .value(0, 0)
            .toString()
            .trimmed();
    }
    int emissor(int cdVenda)
    {
        // Gives the user who issued the sale's coupon, or 0 when it is not marked as issued.
        return inteiro("SELECT idUsuarioEmiteCupom FROM slvVenda WHERE cdVenda = :cd", {{"cd", cdVenda}});
    }
    // Rows of the six tables a settlement writes.
    std::vector<int> registrosDeBaixa()
    {
        // Five tables are counted whole, and for invoices the paid ones are counted. One complete
        // settlement raises each of the six numbers by 1, while an undone one must leave all of
        // them as they were.
        std::vector<int> contagens;
        for (const char *tabela :
             {"tbgPagamento", "tbgPagamentoDoc", "tbgFaturaPagamento", "finPagamento", "finFaturaPagamento"})
            contagens.push_back(inteiro(QString("SELECT COUNT(*) FROM %1").arg(tabela)));
        contagens.push_back(inteiro("SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NOT NULL"));
        return contagens;
    }

    GatewayStandIn &gateway() { return gatewayDeTeste().gateway; }
};

TEST_F(MonitoramentoFiscal, OpensWithTheFiltersOfTheUserAndListsOneRowPerInvoiceOnListar)
{
    // A sale at 23:59 of the last day, with two invoices: each row shows its invoice's latest order.
    venda(20, "2025-03-14 23:59:00", 32, {{"75.25", false, {"or_antigo", "or_novo"}}, {"75.25", false, {}}});
    // One minute after sale 20 the closing day is over. Sale 21 must stay out of the list, which
    // proves that the final date covers its whole day and no more.
    venda(21, "2025-03-15 00:00:00", 1, {{"150.50", false, {}}});
    QMdiArea area;
    area.resize(1200, 700);
    area.show();
    // The area is set before the window is created, as the window opens inside it.
    local->AreaMDI = &area;
    TfrmMonitoramentoFiscalVenda *f = nullptr;
    EXPECT_EQ(local->CriaForm(f, false), -1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Monitoramento de Emissão Fiscal - Vendas");
    // The period runs from the first day of the server's month to the server's date, fixed at
    // 14/03/2025.
    EXPECT_EQ(f->edtDe->text(), "01/03/2025");
    EXPECT_EQ(f->edtAte->text(), "14/03/2025");
    EXPECT_EQ(f->cbbFilial->itemText(0), "--TODAS AS FILIAIS");
    // One entry stands for all branches; the others are the branches visible to this user.
    EXPECT_EQ(f->cbbFilial->count(),
              1 + inteiro("SELECT COUNT(*) FROM segVisibilidadeFilial WHERE idUsuario = :u",
                          {{"u", local->idUsuario}}));
    QStringList formas;
    for (int i = 0; i < f->cmbFormaDePagamento->count(); ++i)
        formas << f->cmbFormaDePagamento->itemText(i);
    EXPECT_EQ(formas, (QStringList{"-- TODAS --", "CARTÃO DE CRÉDITO", "CARTÃO DE DÉBITO", "DINHEIRO",
                                   "Doação", "LINK DE PAGAMENTO PAGAR.ME"}));
    EXPECT_EQ(f->cbbStatus->currentText(), "PENDENTE");
    // Opening the window does not query the sales: the list stays empty until the button is
    // pressed.
    EXPECT_EQ(f->LSV->topLevelItemCount(), 0);

    clica(*f, "btnListar");
    EXPECT_EQ(coluna(*f, 0), (QStringList{"6", "6", "6", "20", "20"}));
    EXPECT_EQ(coluna(*f, 1),
              (QStringList{"03/03/2025", "03/03/2025", "03/03/2025", "14/03/2025", "14/03/2025"}));
    EXPECT_EQ(coluna(*f, 4), (QStringList{"300,00", "300,00", "300,00", "150,50", "150,50"}));
    // Sale 6 is pending on all three rows although two of its invoices are paid: the status
    // belongs to the sale, and one open invoice is enough to hold it back.
    EXPECT_EQ(coluna(*f, 5), (QStringList(5, "Pendente")));
    EXPECT_EQ(coluna(*f, 2).at(3), "FILIAL CENTRO");
    EXPECT_EQ(coluna(*f, 6).at(3), "FRALDA GERIÁTRICA G");
    EXPECT_EQ(coluna(*f, 7), QStringList(5, ""));
    // Each row holds its invoice's newest order: or_novo was written at 08:01 and or_antigo at
    // 08:00. The other invoice has no order and holds an empty text.
    EXPECT_EQ(f->LSV->topLevelItem(3)->data(0, TfrmMonitoramentoFiscalVenda::kPapelPedido).toString(),
              "or_novo");
    EXPECT_EQ(f->LSV->topLevelItem(4)->data(0, TfrmMonitoramentoFiscalVenda::kPapelPedido).toString(), "");
    EXPECT_EQ(f->lblQuantidade->text(), "Quantidade: 5");

    // The payment form narrows the list; a date that is not one stops it.
    f->cmbFormaDePagamento->setCurrentText("LINK DE PAGAMENTO PAGAR.ME");
    clica(*f, "btnListar");
    EXPECT_EQ(coluna(*f, 0), (QStringList{"20", "20"}));
    // February has no 31st, so the text has the shape of a date but is not one. Each field is put
    // back afterwards, so the second round fails because of the final date alone.
    for (const auto &[edit, mensagem] : {std::pair{f->edtDe, "A Data Inicial digitada é inválida!"},
                                         std::pair{f->edtAte, "A Data Final digitada é inválida!"}}) {
        const QString antes = edit->text();
        edit->setText("31/02/2025");
        interface->mensagens.clear();
        clica(*f, "btnListar");
        EXPECT_EQ(interface->textos(), QStringList{mensagem});
        EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
        edit->setText(antes);
    }
    // Esc closes the window, which frees itself.
    QPointer<TfrmMonitoramentoFiscalVenda> janela(f);
    QTest::keyClick(f->LSV, Qt::Key_Escape);
    // Closing merely schedules the deletion. No event loop runs here, so the pending delete event
    // has to be delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
}

TEST_F(MonitoramentoFiscal, TheCouponStateFilterListsPendingIssuedOrAllSales)
{
    // Its single invoice is paid, so the sale is concluded; the update below then makes it issued
    // as well.
    venda(20, "2025-03-12 10:00:00", 1, {{"150.50", true, {}}});
    connection().execute("UPDATE slvVenda SET idUsuarioEmiteCupom = :u, dtEmissaoCupom = '2025-03-13 08:00' "
                         "WHERE cdVenda = 20",
                         {{"u", local->idUsuario}});
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    const struct
    {
        QString status;
        QStringList vendas;
    } casos[] = {{"PENDENTE", {"6", "6", "6"}}, {"EMITIDO", {"20"}}, {"TODOS", {"6", "6", "6", "20"}}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.status.toStdString());
        lista(f, caso.status);
        EXPECT_EQ(coluna(f, 0), caso.vendas);
    }
    // The last case listed all the sales, so sale 6 fills rows 0 to 2 and the issued sale is on
    // row 3.
    const QTreeWidgetItem *emitida = f.LSV->topLevelItem(3);
    EXPECT_EQ(emitida->text(5), "Concluída");
    EXPECT_EQ(emitida->text(7), "MARIANA COSTA DE OLIVEIRA");
    EXPECT_EQ(emitida->text(8), "13/03/2025");
    EXPECT_FALSE(emitida->icon(0).isNull());
}

TEST_F(MonitoramentoFiscal, BatchMarkingStopsAtTheFirstSaleNotConcludedAfterMarkingThoseBefore)
{
    // The dates place sales 20 and 21 before demo sale 6 of 03/03/2025 and sale 22 after it. Sale
    // 6 is the one with an open invoice, so a batch in list order meets it in the middle.
    venda(20, "2025-03-01 10:00:00", 1, {{"150.50", true, {}}, {"150.50", true, {}}});
    venda(21, "2025-03-02 10:00:00", 1, {{"150.50", true, {}}});
    venda(22, "2025-03-04 10:00:00", 1, {{"150.50", true, {}}});
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    lista(f, "TODOS");
    ASSERT_EQ(coluna(f, 0), (QStringList{"20", "20", "21", "6", "6", "6", "22"}));

    // Nothing checked.
    clica(f, "btnMarcarEmitidas");
    EXPECT_EQ(interface->textos(), QStringList{"Nenhuma Venda Seleciona pra emissão de Venda!"});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Informacao);

    interface->mensagens.clear();
    // Sales 20 and 21 are marked, sale 6 stops the batch, and sale 22 is not reached although its
    // payment is concluded. What was marked before the stop is kept.
    marcaVendas(f, {"20", "21", "6", "22"});
    clica(f, "btnMarcarEmitidas");
    EXPECT_EQ(
        interface->textos(),
        QStringList{
            "ERRO: a venda nº 6 ainda está com o status do pagamento \"Pendente\". \r\rApenas vendas com "
            "status do pagamento \"Concluída\" podem ser marcadas como Emitida."});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
    EXPECT_EQ(emissor(20), local->idUsuario);
    EXPECT_EQ(emissor(21), local->idUsuario);
    EXPECT_EQ(emissor(22), 0);
    // The rows still show no issuer, though the database already has one for sales 20 and 21.
    EXPECT_EQ(coluna(f, 7), QStringList(7, "")); // not refreshed

    // Once listed as issued, those are skipped; the rest is marked and counted.
    interface->mensagens.clear();
    lista(f, "TODOS");
    marcaVendas(f, {"20", "21", "22"});
    // Clears sale 21 in the database after the list was filled. The batch goes by what the row
    // shows and still skips it, so one sale is marked and 21 stays without an issuer.
    connection().execute("UPDATE slvVenda SET idUsuarioEmiteCupom = NULL WHERE cdVenda = 21");
    clica(f, "btnMarcarEmitidas");
    EXPECT_EQ(interface->textos(), QStringList{"1 Vendas Marcadas como Emitidas com Sucesso!"});
    EXPECT_EQ(emissor(21), 0);
    EXPECT_EQ(emissor(22), local->idUsuario);
    // Row 6 is sale 22. After a batch that succeeds the list is filled again, so its issuer shows
    // at once.
    EXPECT_EQ(coluna(f, 7).at(6), "MARIANA COSTA DE OLIVEIRA");
}

TEST_F(MonitoramentoFiscal, ThePopUpMarksAndUnmarksTheSaleOfTheSelectedRow)
{
    // Neither invoice is paid, so the batch button would refuse this sale. Its rows come after the
    // three of sale 6, at 3 and 4.
    venda(20, "2025-03-12 10:00:00", 1, {{"75.25", false, {}}, {"75.25", false, {}}});
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    lista(f, "TODOS");
    const struct
    {
        QAction *acao;
        QString semSelecao;
    } semLinha[] = {{f.menuEmitir, "Selecione a Venda que Deseja Marcar como emitida."},
                    {f.menuDesmarcarEmitida, "Selecione a Venda que Deseja Desmarcar a emissão."}};
    // With no row selected, each action must stop with its own text and change nothing.
    for (const auto &caso : semLinha) {
        interface->mensagens.clear();
        caso.acao->trigger();
        EXPECT_EQ(interface->textos(), QStringList{caso.semSelecao});
        EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
    }

    // The second row of sale 20 marks the sale, though its payment is not concluded; both rows show it.
    interface->mensagens.clear();
    seleciona(f, 4);
    f.menuEmitir->trigger();
    EXPECT_EQ(interface->textos(), QStringList{"Venda Marcada como Emitida com Sucesso!"});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Informacao);
    EXPECT_EQ(emissor(20), local->idUsuario);
    EXPECT_EQ(coluna(f, 7).mid(3), (QStringList{"MARIANA COSTA DE OLIVEIRA", "MARIANA COSTA DE OLIVEIRA"}));
    // The issue date is the fixed server date, not the date of the sale.
    EXPECT_EQ(coluna(f, 8).at(3), "14/03/2025");

    interface->mensagens.clear();
    seleciona(f, 3);
    f.menuDesmarcarEmitida->trigger();
    EXPECT_EQ(interface->textos(), QStringList{"Venda Desmarcada como Emitida com Sucesso!"});
    EXPECT_EQ(emissor(20), 0);
    // Unmarking has to clear the issue date together with the issuer.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM slvVenda WHERE cdVenda = 20 AND dtEmissaoCupom IS NULL"), 1);

    // A sale gone since the list was filled.
    interface->mensagens.clear();
    // Both actions depend on this procedure, so with it dropped each one fails and reports it in
    // its own words. The selection survives the first failure, which lets the second action run on
    // the same row.
    connection().execute("DROP PROCEDURE dbo.SPUslvVenda_Emissao");
    seleciona(f, 3);
    f.menuEmitir->trigger();
    f.menuDesmarcarEmitida->trigger();
    EXPECT_EQ(interface->textos(),
              (QStringList{"erro ao marcar como emitida", "erro ao Desmarcar como emitida"}));
    EXPECT_EQ(interface->mensagens.at(1).icone, IconeMensagem::Informacao);
}

TEST_F(MonitoramentoFiscal, TheMarkingStepsFollowTheExactCodesADenialWinning)
{
    const struct
    {
        // Rights granted and rights denied to the user, then whether marking and unmarking should
        // be enabled. Codes must match whole: 100451 and 1004 both resemble 10045 and give
        // nothing. In the fourth case 10045 is granted and denied, so unmarking alone is left.
        QStringList concedidos, negados;
        bool marca, desmarca;
    } casos[] = {{{"10045"}, {}, true, false},
                 {{"10046", "10045"}, {}, true, true},
                 {{"100451", "1004"}, {}, false, false},
                 {{"10045", "10046"}, {"10045"}, false, true},
                 {{}, {}, false, false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.concedidos.join(",").toStdString());
        local->Permissoes = caso.concedidos;
        local->Negacoes = caso.negados;
        // The rights are set before the window is built, and each case gets a new window, so no
        // enabled state is carried over.
        TfrmMonitoramentoFiscalVenda f;
        mostra(f);
        EXPECT_EQ(f.btnMarcarEmitidas->isEnabled(), caso.marca);
        EXPECT_EQ(f.menuEmitir->isEnabled(), caso.marca);
        EXPECT_EQ(f.menuDesmarcarEmitida->isEnabled(), caso.desmarca);
    }
}

// Sale 30's rows, one per invoice: no order, an order the gateway does not know, pending, "PAID", paid by
// card, paid by PIX, paid without charges, and an invoice settled already whose order is paid.
class ConsultaDePagamentos : public MonitoramentoFiscal
{
protected:
    ConsultaDePagamentos()
    {
        // Sale 30 follows the three rows of sale 6 in the list, so invoice i of this vector is on
        // row 3 + i: the card payment, index 4, is on row 7. The order or_desconhecido is left out
        // of the gateway below.
        faturas = venda(30, "2025-03-13 10:00:00", 32,
                        {{"150.50", false, {}},
                         {"150.50", false, {"or_desconhecido"}},
                         {"150.50", false, {"or_pendente"}},
                         {"150.50", false, {"or_maiusculo"}},
                         {"150.50", false, {"or_velho", "or_cartao"}},
                         {"150.00", false, {"or_pix"}},
                         {"150.50", false, {"or_sem_cobranca"}},
                         {"150.50", true, {"or_ja_pago"}}});
        gateway().storeOrder("or_pendente", R"({"id":"or_pendente","status":"pending"})");
        // The amount is in cents, so 15050 is 150,50. The time is UTC: 01:30 on the 14th is 22:30
        // on the 13th in Brasília, so a missing conversion would put the payment on the wrong day.
        gateway().markPaid("or_maiusculo", 15050, "2025-03-14T01:30:00Z", "credit_card", "PAID");
        // Both orders of the card invoice are paid, and or_velho is the older one. One of them can
        // settle the invoice; the other becomes money without an open invoice.
        gateway().markPaid("or_velho", 15050, "2025-03-14T01:30:00Z", "credit_card");
        gateway().markPaid("or_cartao", 15050, "2025-03-14T01:30:00Z", "credit_card");
        gateway().markPaid("or_pix", 15000, "2025-03-13T15:05:00Z", "pix");
        // The status says paid but there is no charge to take an amount or a time from, so the
        // invoice must stay open.
        gateway().storeOrder("or_sem_cobranca", R"({"id":"or_sem_cobranca","status":"paid","charges":[]})");
        gateway().markPaid("or_ja_pago", 15050, "2025-03-14T01:30:00Z", "credit_card");
        // The person behind the service user, under whom the settlements are recorded, not the
        // administrator who presses the button.
        pagarMe = inteiro("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'PAGARME'");
    }

    void consulta(TfrmMonitoramentoFiscalVenda &f)
    {
        // Cleared first, so that the first message afterwards is the summary or error of this
        // consultation.
        interface->mensagens.clear();
        clica(f, "btnConsultarPagamentos");
    }

    std::vector<int> faturas;
    int pagarMe = 0;
};

TEST_F(ConsultaDePagamentos, SettlesEachCheckedInvoiceTheGatewayReportsPaidAndCountsTheOrdersRead)
{
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    lista(f);
    ASSERT_EQ(f.LSV->topLevelItemCount(), 11); // sale 6's three rows, then sale 30's eight
    // The gateway keeps its log across tests, so only the requests made from here on are compared.
    const auto requisicoes = gateway().requests().size();
    marcaVendas(f, {"30"});
    consulta(f);
    // The older of the card invoice's two paid orders settles it; the other, and the order paid at the
    // gateway of the invoice paid otherwise, are money without an open invoice: shown, never settled.
    const QString semFaturaEmAberto =
        "Pagamentos recebidos pela PagarMe para faturas que não estão em aberto. Nenhuma baixa foi feita por "
        "eles; providencie a devolução ou o acerto:\n"
        "Venda nº 30, fatura " +
        referencia(faturas[4]) +
        " (já baixada): pedido or_cartao, R$ 150,50 pago em "
        "13/03/2025 22:30\n"
        "Venda nº 30, fatura " +
        referencia(faturas[7]) +
        " (já baixada): pedido or_ja_pago, R$ 150,50 pago em "
        "13/03/2025 22:30";
    // The four counted are the pending order, the one with "PAID", the older card order and the
    // PIX order. The unknown order and the one without charges are read but not counted.
    EXPECT_EQ(interface->textos(), (QStringList{"Operação concluída! 4 pedidos da PagarMe foram consultados.",
                                                semFaturaEmAberto}));
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Informacao);
    EXPECT_EQ(interface->mensagens.at(1).icone, IconeMensagem::Erro);
    // Read: the unknown, pending, "PAID", older card, PIX and charge-less orders of the checked invoices,
    // then the two paid orders of invoices no longer open.
    EXPECT_EQ(gateway().requests().size() - requisicoes, 8u);
    // By position: the card invoice (4) and the PIX invoice (5) are settled now, and the last one
    // was paid from the start.
    const std::vector<bool> pagas = {false, false, false, false, true, true, false, true};
    for (size_t i = 0; i < faturas.size(); ++i)
        EXPECT_EQ(paga(faturas[i]), pagas[i]) << i;

    // The card payment's six writes, at the local time of its UTC payment, under the service user.
    const db::Dataset fatura = connection().query(
        "SELECT CONVERT(VARCHAR(19), dtPago, 120) AS dtPago, vlPago AS vlPago, idPessoaBaixa, "
        "idFilialBaixa, nmLoginConectado, vlMulta, vlJuros, vlDesconto FROM cntFatura WHERE idFatura = :id",
        {{"id", faturas[4]}});
    EXPECT_EQ(fatura.value(0, "dtPago").toString(), "2025-03-13 22:30:00");
    EXPECT_EQ(fatura.value(0, "vlPago").toDecimal(2).toString(), "150.50");
    EXPECT_EQ(fatura.value(0, "idPessoaBaixa").toInt(), pagarMe);
    EXPECT_EQ(fatura.value(0, "idFilialBaixa").toInt(), branchId(connection(), "FILIAL CENTRO"));
    EXPECT_EQ(fatura.value(0, "nmLoginConectado").toString(), "admin");
    EXPECT_EQ(fatura.value(0, "vlMulta").toDecimal(2).toString(), "0.00");
    EXPECT_EQ(fatura.value(0, "vlDesconto").toDecimal(2).toString(), "0.00");
    const db::Dataset pagamento = connection().query(
        "SELECT CONVERT(VARCHAR(19), P.dtPagamento, 120) AS dtPagamento, P.vlPagamento AS "
        "vlPagamento, P.idUsuario, D.idFormaPagamento, D.vlPagamento AS vlDocumento, "
        "D.dsObservacoes FROM tbgFaturaPagamento FP INNER JOIN tbgPagamento P ON P.idPagamento = "
        "FP.idPagamento "
        "INNER JOIN tbgPagamentoDoc D ON D.idPagamento = P.idPagamento WHERE FP.idFatura = :id",
        {{"id", faturas[4]}});
    ASSERT_EQ(pagamento.rowCount(), 1);
    EXPECT_EQ(pagamento.value(0, "dtPagamento").toString(), "2025-03-13 22:30:00");
    EXPECT_EQ(pagamento.value(0, "vlPagamento").toDecimal(2).toString(), "150.50");
    EXPECT_EQ(pagamento.value(0, "idUsuario").toInt(), pagarMe);
    // The same payment form the sale was created with.
    EXPECT_EQ(pagamento.value(0, "idFormaPagamento").toInt(), 32);
    EXPECT_EQ(pagamento.value(0, "vlDocumento").toDecimal(2).toString(), "150.50");
    EXPECT_EQ(pagamento.value(0, "dsObservacoes").toString(),
              "Pagamento via Pagar.Me. Forma de pagamento: credit_card");
    const db::Dataset gatewayPago = connection().query(
        "SELECT CONVERT(VARCHAR(19), P.dtPagamento, 120) AS dtPagamento, P.vlPagamento AS "
        "vlPagamento, P.idUsuario, P.idTipoPagamento, P.dsPagamento, FP.vlPago AS vlPago, "
        "FP.idEstorno FROM finFaturaPagamento FP INNER JOIN finPagamento P ON P.idPagamento = FP.idPagamento "
        "WHERE FP.idFatura = :id",
        {{"id", faturas[4]}});
    ASSERT_EQ(gatewayPago.rowCount(), 1);
    EXPECT_EQ(gatewayPago.value(0, "dtPagamento").toString(), "2025-03-13 22:30:00");
    EXPECT_EQ(gatewayPago.value(0, "vlPagamento").toDecimal(2).toString(), "150.50");
    EXPECT_EQ(gatewayPago.value(0, "idUsuario").toInt(), pagarMe);
    EXPECT_EQ(gatewayPago.value(0, "idTipoPagamento").toInt(), 19);
    EXPECT_EQ(gatewayPago.value(0, "dsPagamento").toString(),
              "Pagamento via Pagar.Me. Forma de pagamento: credit_card");
    EXPECT_EQ(gatewayPago.value(0, "vlPago").toDecimal(2).toString(), "150.50");
    EXPECT_TRUE(gatewayPago.value(0, "idEstorno").isNull());
    // 15000 cents are 150,00, paid at 12:05 in Brasília.
    EXPECT_EQ(connection()
                  .query("SELECT CONVERT(VARCHAR(19), dtPago, 120), vlPago FROM cntFatura "
                         "WHERE idFatura = :id",
                         {{"id", faturas[5]}})
                  .value(0, 1)
                  .toDecimal(2)
                  .toString(),
              "150.00");
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM finPagamento WHERE dsPagamento LIKE '%: pix' "
                      "AND dtPagamento = '2025-03-13 12:05:00'"),
              1);

    // A second consultation settles nothing again: the orders that settled are not even read, and the
    // payments without an open invoice are shown again until someone acts on them.
    const std::vector<int> antes = registrosDeBaixa();
    // The ticks are still on the rows, so the same invoices are consulted. Of the open ones, the
    // pending order and the one with "PAID" are left to count, hence 2.
    consulta(f);
    EXPECT_EQ(interface->textos(), (QStringList{"Operação concluída! 2 pedidos da PagarMe foram consultados.",
                                                semFaturaEmAberto}));
    EXPECT_EQ(registrosDeBaixa(), antes);
}

TEST_F(ConsultaDePagamentos, TheSummaryCountsNoneOneOrMoreOrdersRead)
{
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    lista(f);
    // Row 3 has no order and row 4 has one the gateway does not know, so ticking both still counts
    // none. Rows 5 and 6, the pending order and the one with "PAID", are counted although they
    // settle nothing.
    const struct
    {
        std::vector<int> linhas; // of the list: sale 30's rows are 3 to 10
        QString resumo;
    } casos[] = {{{}, "Operação concluída! Nenhum pedido da PagarMe foi consultado."},
                 {{3, 4}, "Operação concluída! Nenhum pedido da PagarMe foi consultado."},
                 {{5}, "Operação concluída! 1 pedido da PagarMe foi consultado."},
                 {{5, 6}, "Operação concluída! 2 pedidos da PagarMe foram consultados."}};
    for (const auto &caso : casos) {
        // A consultation leaves the ticks in place, so each case starts by clearing those of the
        // case before.
        for (int i = 0; i < f.LSV->topLevelItemCount(); ++i)
            f.LSV->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        for (const int linha : caso.linhas)
            f.LSV->topLevelItem(linha)->setCheckState(0, Qt::Checked);
        consulta(f);
        // The summary counts the checked rows' orders; what follows it is the payments of invoices no
        // longer open.
        EXPECT_EQ(interface->textos().value(0), caso.resumo);
    }
    EXPECT_FALSE(paga(faturas[3])); // "PAID" is not "paid"
}

TEST_F(ConsultaDePagamentos, AFailingSettlementLeavesNothingOfItsOrderKeepsTheOneBeforeAndStops)
{
    // Each is 75,25 and matches one invoice of sale 31. The first will fail, and the second shows
    // whether the run goes on after a failure.
    gateway().markPaid("or_segundo", 7525, "2025-03-14T12:00:00Z", "pix");
    gateway().markPaid("or_terceiro", 7525, "2025-03-14T12:00:00Z", "pix");
    const std::vector<int> outras = venda(
        31, "2025-03-13 11:00:00", 32, {{"75.25", false, {"or_segundo"}}, {"75.25", false, {"or_terceiro"}}});
    connection().execute("DROP PROCEDURE dbo.SPIfinFaturaPagamento");
    // Stands in for the real procedure and raises an error for the first invoice of sale 31 alone;
    // the card payment still goes through. The invoice's key is written into the text, because the
    // body of a procedure cannot see a parameter of the statement that creates it.
    connection().execute(
        QString("CREATE PROCEDURE dbo.SPIfinFaturaPagamento @idFaturaPagamento INT = NULL OUTPUT, "
                "@idFatura INT = NULL, @idPagamento INT = NULL, @vlPago DECIMAL(19,2) = NULL, "
                "@idEstorno INT = NULL, @Retorno INT = NULL OUTPUT, @idPedido INT = NULL AS BEGIN "
                "IF @idFatura = %1 BEGIN RAISERROR('Falha ao gravar o pagamento.', 16, 1); "
                "RETURN -1; END "
                "INSERT INTO finFaturaPagamento (idFatura, idPagamento, vlPago) "
                "VALUES (@idFatura, @idPagamento, @vlPago); END")
            .arg(outras[0]));
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    lista(f);
    const std::vector<int> antes = registrosDeBaixa();
    // Sale 31 was made an hour after sale 30, so its rows come later and the card payment is
    // settled before the failure.
    f.LSV->topLevelItem(7)->setCheckState(0, Qt::Checked); // sale 30's card payment
    marcaVendas(f, {"31"});
    consulta(f);
    // The error is the only message: a run that stops gives no summary of the orders read.
    EXPECT_EQ(interface->textos(), QStringList{"ERRO: Falha ao gravar o pagamento."});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
    EXPECT_TRUE(paga(faturas[4]));
    EXPECT_FALSE(paga(outras[0]));
    EXPECT_FALSE(paga(outras[1])); // the consultation stopped before it
    // Each of the six counts goes up by exactly 1, for the card payment. Anything left over from
    // the failed settlement would make one of them higher.
    std::vector<int> esperado = antes;
    for (int &contagem : esperado)
        ++contagem;
    EXPECT_EQ(registrosDeBaixa(), esperado);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM tbgFaturaPagamento WHERE idFatura = :id", {{"id", outras[0]}}),
              0);
    // The failure must close its transaction too, or the next statements would run inside it.
    EXPECT_FALSE(connection().inTransaction());
}

TEST_F(ConsultaDePagamentos, WithoutTheGatewayAddressNothingIsReadAndTheSettingIsNamed)
{
    // Cleared after the fixture has set it, which leaves an installation without a gateway
    // address. The check must come before any request.
    local->Implantacao.enderecoGateway.clear();
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    lista(f);
    marcaVendas(f, {"30"});
    const auto requisicoes = gateway().requests().size();
    consulta(f);
    EXPECT_EQ(
        interface->textos(),
        QStringList{"Não é possível consultar os pagamentos: o endereço do gateway de pagamento não está "
                    "configurado: informe [Gateway] Endereco no arquivo de configuração da instalação "
                    "(solvena.ini)."});
    EXPECT_EQ(gateway().requests().size(), requisicoes);
}

TEST_F(ConsultaDePagamentos, WithoutTheServiceUserNothingIsRead)
{
    // Renaming the login makes the service user impossible to find. Without someone to record the
    // settlements under, the run has to end before it asks the gateway anything.
    connection().execute("UPDATE segUsuario SET nmLogin = 'PAGARME.ANTIGO' WHERE nmLogin = 'PAGARME'");
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    lista(f);
    marcaVendas(f, {"30"});
    const auto requisicoes = gateway().requests().size();
    consulta(f);
    EXPECT_EQ(interface->textos(), QStringList{"Não é possível continuar, pois o usuário 'PAGARME' não foi "
                                               "encontrado no sistema. Informe ao NUSO"});
    EXPECT_EQ(interface->mensagens.at(0).icone, IconeMensagem::Erro);
    EXPECT_EQ(gateway().requests().size(), requisicoes);
}

TEST_F(ConsultaDePagamentos, AReversedGatewaySettlementIsMarkedAndItsOrderNeverSettlesAgain)
{
    TfrmMonitoramentoFiscalVenda f;
    mostra(f);
    lista(f);
    // Only the card invoice is ticked. Its older order, or_velho, settles it, which leaves
    // or_cartao paid but unused for the steps below.
    f.LSV->topLevelItem(7)->setCheckState(0, Qt::Checked); // the card payment
    consulta(f);
    ASSERT_TRUE(paga(faturas[4]));
    // The sale's reversal window lists the gateway's settlement under its service user and reverses it.
    TfrmEstornarFaturasVenda estorno;
    estorno.ID = inteiro("SELECT idVenda FROM slvVenda WHERE cdVenda = 30");
    // The invoices are loaded first and the list is then filled from them. The same pair of calls
    // is needed again before the second reversal.
    estorno.MontaFaturas();
    estorno.MontaLSVFaturas();
    // One row for the sale: the invoice settled through the gateway. The eighth invoice, which is
    // paid but has no payment records, is not offered for reversal.
    ASSERT_EQ(estorno.LsvFaturas->topLevelItemCount(), 1);
    QTreeWidgetItem *cartao = estorno.LsvFaturas->topLevelItem(0);
    EXPECT_EQ(cartao->text(6), "PAGARME");
    EXPECT_EQ(cartao->text(10), "PAGAR.ME");
    EXPECT_EQ(cartao->text(11), "Pagamento via Pagar.Me. Forma de pagamento: credit_card");
    cartao->setCheckState(0, Qt::Checked);
    estorno.mmoEstorno->setPlainText("Pago em dobro pelo comprador");
    // The answer is queued before the click, because the confirmation is asked while the click is
    // being handled.
    interface->respostas.push_back(ModalResult::Yes);
    estorno.BtnExcluir->click();
    // The invoice's other order is still live: the reversal says so.
    EXPECT_EQ(
        interface->textos().mid(interface->textos().size() - 2),
        (QStringList{"Estorno efetivado!",
                     "Atenção: a fatura " + referencia(faturas[4]) +
                         " tem link de pagamento ativo na PagarMe (pedido or_cartao). Se o comprador pagar "
                         "por ele, o pagamento aparece no Monitoramento de Emissão Fiscal para ser "
                         "acertado."}));
    // The two sets of records are treated differently: the invoice's link in tbgFaturaPagamento is
    // removed, while the one in finFaturaPagamento stays and is tied to the reversal. That
    // surviving record lets a later run know that the order was used.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM tbgFaturaPagamento WHERE idFatura = :f", {{"f", faturas[4]}}), 0);
    EXPECT_FALSE(paga(faturas[4]));
    EXPECT_EQ(
        inteiro("SELECT FP.idEstorno FROM finFaturaPagamento FP WHERE FP.idFatura = :f", {{"f", faturas[4]}}),
        inteiro("SELECT idEstorno FROM cntEstorno WHERE idFatura = :f", {{"f", faturas[4]}}));

    // The order that settled never settles again; the invoice's other paid order, which settled nothing,
    // is money for the reopened invoice and settles it.
    consulta(f);
    EXPECT_EQ(interface->textos().value(0), "Operação concluída! 1 pedido da PagarMe foi consultado.");
    EXPECT_TRUE(paga(faturas[4]));
    // A settlement keeps the key of the order it came from. This looks for the one not reversed
    // and requires that it belongs to or_cartao.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM finFaturaPagamento FP INNER JOIN finPedidoPagarMe P ON "
                      "P.idPedido = FP.idPedido WHERE FP.idFatura = :f AND FP.idEstorno IS NULL "
                      "AND P.cdPedido = 'or_cartao'",
                      {{"f", faturas[4]}}),
              1);
    estorno.MontaFaturas();
    estorno.MontaLSVFaturas();
    estorno.LsvFaturas->topLevelItem(0)->setCheckState(0, Qt::Checked);
    interface->respostas.push_back(ModalResult::Yes);
    estorno.BtnExcluir->click();
    ASSERT_FALSE(paga(faturas[4]));
    consulta(f);
    // Both orders have now settled the invoice once and been reversed, so there is nothing left to
    // read and the invoice stays open.
    EXPECT_EQ(interface->textos().value(0), "Operação concluída! Nenhum pedido da PagarMe foi consultado.");
    EXPECT_FALSE(paga(faturas[4]));

    // A link generated after that settlement is a new order: once paid, it settles the invoice.
    connection().execute("INSERT INTO finPedidoPagarMe (cdPedido, dtPedido, idFatura, idUsuario) "
                         "VALUES ('or_novo_link', '2025-03-14 10:45', :f, :u)",
                         {{"f", faturas[4]}, {"u", local->idUsuario}});
    gateway().markPaid("or_novo_link", 15050, "2025-03-14T14:00:00Z", "pix");
    // The row was filled before the new order existed. Listing again builds it anew, so the tick
    // has to be set once more.
    lista(f);
    f.LSV->topLevelItem(7)->setCheckState(0, Qt::Checked);
    consulta(f);
    EXPECT_EQ(interface->textos().value(0), "Operação concluída! 1 pedido da PagarMe foi consultado.");
    EXPECT_TRUE(paga(faturas[4]));
    // The invoice has been settled three times by now; the first two carry a reversal, so exactly
    // one is live.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM finFaturaPagamento WHERE idFatura = :f AND idEstorno IS NULL",
                      {{"f", faturas[4]}}),
              1);
}

TEST_F(MonitoramentoFiscal, TheUnifiedSettlementRefusesAMissingDeletedOrPaidInvoice)
{
    // The first invoice is open and gets deleted below, the second is already paid, and the third
    // is the valid one for the last step.
    const std::vector<int> faturas = venda(20, "2025-03-12 10:00:00", 32,
                                           {{"10.00", false, {}}, {"10.00", true, {}}, {"10.00", false, {}}});
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f", {{"f", faturas[0]}});
    // Everything but the invoice is fixed, so any difference between the calls comes from the
    // state of that invoice.
    const QString baixa =
        "EXEC dbo.SPUcntFatura_BaixaUnificada @idFatura = :f, @nmLoginConectado = 'admin', "
        "@idFilial = 1, @idUsuario = 1, @vlPago = 10, @dtpago = '2025-03-14 10:00', @vlMulta = 0, "
        "@vlJuros = 0, @vlDesconto = 0";
    const struct
    {
        int idFatura;
        const char *erro;
    } casos[] = {{999999, "Fatura não encontrada."},
                 {faturas[0], "A fatura está excluída."},
                 {faturas[1], "A fatura já está paga."}};
    for (const auto &caso : casos) {
        // The text of the error matters as well as the fact that it is raised, so the exception is
        // caught here. A call that returns normally is recorded as a failure, and the loop goes on
        // to the next case.
        try {
            connection().execute(baixa, {{"f", caso.idFatura}});
            ADD_FAILURE() << caso.erro;
        } catch (const std::exception &erro) {
            // The expected text is searched for inside the message, which leaves room for anything
            // the database layer puts around it.
            EXPECT_NE(QString::fromUtf8(erro.what()).indexOf(caso.erro), -1) << erro.what();
        }
    }
    EXPECT_EQ(
        inteiro("SELECT COUNT(*) FROM cntFatura WHERE idFatura = :f AND CONVERT(VARCHAR(10), dtPago, 120) = "
                "'2025-03-14'",
                {{"f", faturas[1]}}),
        1);
    // The same statement goes through for an open invoice, which shows that the refusals above
    // were not caused by its other arguments.
    connection().execute(baixa, {{"f", faturas[2]}});
    EXPECT_TRUE(paga(faturas[2]));
    EXPECT_FALSE(connection().inTransaction());
}

} // namespace
