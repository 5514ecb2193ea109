#include "operations/ufrmCadVenda.h"
#include "tests/operations/RoteirosDoBalcao.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/GatewayStandIn.h"
#include "tests/support/Locacoes.h"
#include "tests/support/LoopbackServer.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;
using Answer = GatewayStandIn::Answer;

namespace {

const char *const chave = "sk_producao_51c3";

// Comparing parsed objects makes key order and white space irrelevant. Text that does not parse is
// reported and yields an empty object, since a function that returns a value cannot use a fatal
// assertion.
QJsonObject json(const std::string &texto)
{
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(QByteArray::fromStdString(texto), &erro);
    EXPECT_EQ(erro.error, QJsonParseError::NoError) << texto;
    return documento.object();
}

// Comes once for each invoice whose order was created and stored, so a run over three invoices can
// show it three times.
const QString concluida =
    "Operação concluída!\r\rVocê pode clicar com o botão direito na fatura para copiar o link de pagamento.";

// Sale 1 of the demo, paid by payment link: Maria on contract 10231, one air mattress in three open invoices
// (02/2025 of 150,00, its demo payment undone, then 03/2025 and 04/2025 of 49,90), her WhatsApp and e-mail
// typed in the sale, at number 120 of RUA T-30, SETOR BUENO, GOIÂNIA - GO. The administrator at FILIAL CENTRO
// on the fixed date, the gateway on 127.0.0.1.
class LinkDePagamento : public DemoDataModule
{
protected:
    LinkDePagamento()
    {
        db::Connection &c = connection();
        local->idUsuario = userId(c, "admin");
        local->nmLogin = "admin";
        local->idFilialUsuario = branchId(c, "FILIAL CENTRO");
        local->dtServidor = fixedNow();
        // The gateway is a member and so already exists when this body runs, which is what makes
        // its address available here.
        local->Implantacao.enderecoGateway = gateway.baseUrl().toString();
        local->PagarMe_SecretKey_Producao = chave;
        // The payment method 32 is what lets the sale through; with method 1 the form refuses it.
        // The other columns are the buyer's data that the order carries, and the case on the
        // buyer's checks breaks several of them again.
        c.execute("UPDATE slvVenda SET idFormaPagamento = 32, cpfSolicitante = '41827365080', "
                  "cdFoneSMS = '62999998888', dsEmailSolicitante = 'maria.pereira@exemplo.com.br', "
                  "dsComplemento = 'QD 12 LT 4' WHERE cdVenda = 1");
        // Needed before the statements below, which bind it.
        venda = id("SELECT idVenda FROM slvVenda WHERE cdVenda = 1");
        // The demo's settlement of the first invoice undone.
        c.execute(
            "UPDATE cntFatura SET vlFatura = 150.00, dtPago = NULL, vlPago = NULL, idPessoaBaixa = NULL, "
            "idFilialBaixa = NULL WHERE cdReferencia = '02/2025' AND idFatura IN "
            "(SELECT idFatura FROM slvFaturaVenda WHERE idVenda = :id)",
            {{"id", venda}});
        // Due date order makes index 0 the invoice 02/2025, 1 the 03/2025 and 2 the 04/2025. The
        // cases use the same numbers for the rows of the invoice list, so the two orders must stay
        // alike.
        faturas = ids("SELECT F.idFatura FROM cntFatura F INNER JOIN slvFaturaVenda FV ON FV.idFatura = "
                      "F.idFatura WHERE FV.idVenda = :id ORDER BY F.dtVencimento",
                      {{"id", venda}});
    }

    // Gives 0 when no row matches.
    int id(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? 0 : int(linhas.value(0, 0).toInt());
    }

    // Keeps the order of the query, so a caller that compares sequences needs an ORDER BY.
    QList<int> ids(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        QList<int> lista;
        for (int i = 0; i < linhas.rowCount(); ++i)
            lista << int(linhas.value(i, 0).toInt());
        return lista;
    }

    // The invoices with a stored order, one entry per order, in the order stored.
    QList<int> faturasComPedido() { return ids("SELECT idFatura FROM finPedidoPagarMe ORDER BY idPedido"); }

    // An order stored before the fixed date, with its link.
    void guardaPedidoAnterior(int idFatura, const QString &link)
    {
        connection().execute(
            "INSERT INTO finPedidoPagarMe (cdPedido, dtPedido, idFatura, dsLinkPagamento, idUsuario) "
            "VALUES ('or_anterior', '2025-03-01 10:00:00', :fatura, :link, 1)",
            {{"fatura", idFatura}, {"link", link}});
    }

    // Shows sale 1 found by its number, on its invoice page.
    void mostraVenda(TfrmCadVenda &f)
    {
        // A case may call this again on the same form; the window is then left as it is and only
        // the sale is fetched anew.
        if (!f.isVisible()) {
            f.show();
            ativa(f);
        }
        // The search is typed and started on the list page, and a repeated call comes from the
        // data page. Searching again is what brings changes made in the database into the form.
        f.PGC->setCurrentWidget(f.tbsLista);
        f.cmbLocalizaPor->setCurrentIndex(0);
        digita(f.EdtTextoLocaliza, "1");
        clica(f, "BtnLocaliza");
        ASSERT_EQ(colunaDaLista(f, "cdVenda"), QStringList{"1"});
        f.PGC->setCurrentWidget(f.tbsDados);
        f.pgcDados->setCurrentWidget(f.tbsFaturas);
        // The list must have a row for each entry of faturas, so a case that adds an invoice to
        // the sale has to append it there too.
        ASSERT_EQ(f.lsvFaturas->topLevelItemCount(), faturas.size());
    }

    // Takes zero-based rows, the same numbers as the indexes of faturas. It only sets marks and
    // never clears one left from before.
    void marca(TfrmCadVenda &f, std::initializer_list<int> linhas)
    {
        for (const int linha : linhas)
            f.lsvFaturas->topLevelItem(linha)->setCheckState(0, Qt::Checked);
    }

    // Counting first leaves out the messages of earlier clicks. The result is complete on return
    // because the orders are carried out within the click.
    QStringList geraLinks(TfrmCadVenda &f)
    {
        const size_t antes = interface->mensagens.size();
        clica(f, "btnGerarLinkDePagamento");
        return mensagensDesde(*interface, antes);
    }

    GatewayStandIn gateway{chave};
    int venda = 0;
    // Invoice keys of the sale by due date, filled by the constructor; the position is also the
    // row in the list.
    QList<int> faturas;
};

TEST_F(LinkDePagamento, OPedidoDaFaturaVaiComoOGatewayPedeEFicaGuardado)
{
    // Built from the same view the form's item box is compared with, as item, branch and place
    // joined by " | ". The order must send this text as the item's description.
    const QString item =
        connection()
            .query("SELECT I.nmItem + ' | ' + I.nmFilial + ' | ' + I.nmLocal AS nmItem, I.idItemLocal "
                   "FROM slvVenda V INNER JOIN estMovimento M ON M.idMovimento = V.idMovimento "
                   "INNER JOIN vwItemLocal I ON I.idItemLocal = M.idItemLocal WHERE V.idVenda = :id",
                   {{"id", venda}})
            .value(0, "nmItem")
            .toString();
    // The key of the item in its place, expected as the item's code in the order.
    const int codigo = id("SELECT M.idItemLocal FROM slvVenda V INNER JOIN estMovimento M ON M.idMovimento = "
                          "V.idMovimento WHERE V.idVenda = :id",
                          {{"id", venda}});
    TfrmCadVenda f;
    mostraVenda(f);
    EXPECT_EQ(f.edtItem->text(), item);
    // Only the first row is marked, so a single request is expected although the sale has three
    // invoices.
    marca(f, {0});
    EXPECT_EQ(geraLinks(f), QStringList{concluida});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Informacao);

    const auto requisicoes = gateway.requests();
    ASSERT_EQ(requisicoes.size(), 1u);
    EXPECT_EQ(requisicoes[0].method, "POST");
    EXPECT_EQ(requisicoes[0].path, "/core/v5/orders");
    // line_1 joins number, street and district, and line_2 is the complement typed in the sale.
    // The same address serves as the customer's and as the billing address.
    const char *const endereco = R"({"line_1":"120, RUA T-30, SETOR BUENO","line_2":"QD 12 LT 4",
        "zip_code":"74215060","city":"GOIÂNIA","state":"GO","country":"BR"})";
    // The eleven digits 62999998888 split into area code 62 and the nine-digit number 999998888.
    // The sale has one phone, which goes out as both home and mobile.
    const char *const telefone = R"({"country_code":"55","area_code":"62","number":"999998888"})";
    // Amounts are whole cents: 150,00 becomes 15000. Each instalment option carries the full
    // total, not a share of it. The call to arg with all four texts fills the places in one pass,
    // so a percent sign in the item's name could not be taken for another place.
    const QString esperado = QString(R"({"closed":true,
        "customer":{"name":"MARIA APARECIDA PEREIRA","type":"individual","email":"maria.pereira@exemplo.com.br",
                    "document":"41827365080","document_type":"CPF","address":%1,
                    "phones":{"home_phone":%2,"mobile_phone":%2}},
        "items":[{"amount":15000,"description":"%3","quantity":1,"code":%4}],
        "payments":[{"payment_method":"checkout","checkout":{
            "expires_in":60,"default_payment_method":"credit_card","customer_editable":true,
            "billing_address":%1,"billing_address_editable":true,"skip_checkout_success_page":false,
            "accepted_payment_methods":["credit_card","pix"],
            "accepted_brands":["Visa","Mastercard","American Express","Elo","Hipercard"],
            "accepted_multi_payment_methods":[],"success_url":"",
            "credit_card":{"operation_type":"auth_and_capture","statement_descriptor":"Descricao",
                "installments":[{"number":1,"total":15000},{"number":2,"total":15000},
                                {"number":3,"total":15000}]},
            "pix":{"expires_in":3600,"additional_information":[]}}}]})")
                                 .arg(endereco, telefone, item, QString::number(codigo));
    // Compares the whole body, so a field added to or dropped from the order fails here.
    EXPECT_EQ(json(requisicoes[0].body), json(esperado.toStdString()));

    const db::Dataset pedido = connection().query("SELECT * FROM finPedidoPagarMe");
    ASSERT_EQ(pedido.rowCount(), 1);
    EXPECT_EQ(pedido.value(0, "cdPedido").toString(), "or_T1");
    EXPECT_EQ(pedido.value(0, "dsStatus").toString(), "pending");
    EXPECT_EQ(pedido.value(0, "idFatura").toInt(), faturas[0]);
    EXPECT_EQ(pedido.value(0, "dtPedido").toDateTime(), fixedNow());
    EXPECT_EQ(pedido.value(0, "dsLinkPagamento").toString(), "https://pay.local/chk_1");
    // The row keeps both sides of the exchange: the body as it was sent and the gateway's reply,
    // whose id is also the stored cdPedido.
    EXPECT_EQ(json(pedido.value(0, "dsJsonEnvio").toString().toStdString()), json(requisicoes[0].body));
    EXPECT_EQ(json(pedido.value(0, "dsJsonRetorno").toString().toStdString())["id"].toString(), "or_T1");
    EXPECT_EQ(pedido.value(0, "idUsuario").toInt(), local->idUsuario);
    EXPECT_FALSE(pedido.value(0, "flAmbienteDeProducao").toBool());
    // The list rebuilt shows the new link, without check marks.
    EXPECT_EQ(f.lsvFaturas->topLevelItem(0)->text(7), "https://pay.local/chk_1");
    // A mark left behind would put this invoice into the next run as well.
    EXPECT_EQ(f.lsvFaturas->topLevelItem(0)->checkState(0), Qt::Unchecked);

    // A buyer who is not a natural person goes as a company with a CNPJ.
    connection().execute(
        "UPDATE tbgPessoa SET flPessoaFisica = 0 WHERE nmPessoa = 'MARIA APARECIDA PEREIRA'");
    // Loads the sale again after the change to the person. The next run marks row 1 only, so the
    // second request belongs to the invoice 03/2025.
    mostraVenda(f);
    marca(f, {1});
    EXPECT_EQ(geraLinks(f), QStringList{concluida});
    ASSERT_EQ(gateway.requests().size(), 2u);
    const QJsonObject empresa = json(gateway.requests()[1].body)["customer"].toObject();
    EXPECT_EQ(empresa["type"].toString(), "company");
    EXPECT_EQ(empresa["document_type"].toString(), "CNPJ");
    // 49,90 in cents; an amount cut or rounded on its way from decimal to integer would show here.
    EXPECT_EQ(json(gateway.requests()[1].body)["items"][0]["amount"].toInteger(), 4990);
}

TEST_F(LinkDePagamento, SoVendaPorLinkDePagamentoComFaturaMarcada)
{
    TfrmCadVenda f;
    mostraVenda(f);
    // The sale itself is still in order here, so the missing marks are the sole reason for the
    // refusal.
    EXPECT_EQ(geraLinks(f), QStringList{"Marque na lista as faturas para a geração do link de pagamento."});
    connection().execute("UPDATE slvVenda SET idFormaPagamento = 1 WHERE idVenda = :id", {{"id", venda}});
    // The payment method was changed behind the form, so the sale is fetched again before the
    // click.
    mostraVenda(f);
    marca(f, {0});
    EXPECT_EQ(geraLinks(f), QStringList{"Não é possível gerar link de pagamento, porque a forma de pagamento "
                                        "desta venda não é \"LINK DE PAGAMENTO PAGAR.ME\""});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    // Both refusals come before the gateway is contacted and before anything is stored.
    EXPECT_TRUE(gateway.requests().empty());
    EXPECT_TRUE(faturasComPedido().isEmpty());
}

// Each step breaks one more of the buyer's data, from the last check to the first, so that each message is
// the one of the earliest check failing.
TEST_F(LinkDePagamento, VerificacoesDoCompradorNaOrdemAntesDeQualquerPedido)
{
    // The damage is never undone, so the array has to run against the order of the checks: when
    // the e-mail is made NULL, the state, city, CEP and district are already bad and the e-mail
    // message still wins. A single blank counts as empty. The CEP '74215-06' has seven digits, the
    // phone '6299998888' has ten where eleven are needed, and the CPF ending in 81 fails its check
    // digits, which are 80.
    const struct
    {
        const char *quebra;
        const char *mensagem;
    } casos[] = {
        {"UPDATE tbgEstado SET sgEstado = ' ' WHERE sgEstado = 'GO'",
         "Informe o estado do endereço do comprador."},
        {"UPDATE tbgCidade SET nmCidade = ' ' WHERE nmCidade = 'GOIÂNIA'",
         "Informe a cidade do endereço do comprador."},
        {"UPDATE tbgLogradouro SET cdCEP = '74215-06' WHERE nmLogradouro = 'RUA T-30'",
         "Informe o CEP do endereço do comprador."},
        {"UPDATE tbgBairro SET nmBairro = ' ' WHERE nmBairro = 'SETOR BUENO'",
         "Informe o bairro do endereço do comprador."},
        {"UPDATE slvVenda SET dsEmailSolicitante = 'maria.pereira@' WHERE cdVenda = 1",
         "Informe um E-mail válido do comprador."},
        {"UPDATE slvVenda SET dsEmailSolicitante = NULL WHERE cdVenda = 1", "Informe o E-mail do comprador."},
        {"UPDATE slvVenda SET nnEndereco = ' ' WHERE cdVenda = 1",
         "Informe o número do endereço do comprador."},
        {"UPDATE tbgLogradouro SET nmLogradouro = ' ' WHERE nmLogradouro = 'RUA T-30'",
         "Informe o logradouro do endereço do comprador."},
        {"UPDATE slvVenda SET cdFoneSMS = '6299998888' WHERE cdVenda = 1",
         "Informe o Nº de Whatsapp do comprador no format (DDD) + número com 9 dígitos."},
        {"UPDATE slvVenda SET cpfSolicitante = '41827365081' WHERE cdVenda = 1",
         "O CPF do comprador informado é inválido."},
        {"UPDATE slvVenda SET cpfSolicitante = NULL WHERE cdVenda = 1", "O CPF do comprador é obrigatório!"},
    };
    TfrmCadVenda f;
    for (const auto &caso : casos) {
        // The steps share the same lines of code, so the trace tells which of them failed.
        SCOPED_TRACE(caso.mensagem);
        connection().execute(caso.quebra);
        mostraVenda(f);
        // Two invoices are marked and one message is expected: the buyer is checked once for the
        // run, not once per invoice.
        marca(f, {0, 1});
        EXPECT_EQ(geraLinks(f), QStringList{caso.mensagem});
        EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    }
    // Looked at after the whole loop, so it covers each of the steps.
    EXPECT_TRUE(gateway.requests().empty());
    EXPECT_TRUE(faturasComPedido().isEmpty());
}

TEST_F(LinkDePagamento, TresMarcadasUmaComLinkPerguntaUmaVez)
{
    // A fourth invoice stays unchecked; the second already has a link.
    faturas << addSaleInvoice(connection(), venda, QDate(2025, 5, 14), "49.90");
    // Stored before the sale is loaded, for the invoice 03/2025 at row 1.
    guardaPedidoAnterior(faturas[1], "https://pay.local/antigo");
    const QString pergunta =
        "Já existe um link de pagamento emitido para a fatura 03/2025. Deseja gerar outro?";
    TfrmCadVenda f;
    mostraVenda(f);
    marca(f, {0, 1, 2});
    // No answer is queued, so the question is not confirmed. That drops the whole run, including
    // the two marked invoices that have no link yet.
    EXPECT_EQ(geraLinks(f), (QStringList{pergunta, "Operação de geração de link cancelada."}));
    EXPECT_TRUE(gateway.requests().empty());
    EXPECT_EQ(faturasComPedido(), QList<int>{faturas[1]});

    // A single Yes is queued for a single question. The marks are not set again: the cancelled run
    // must have left them in place.
    interface->respostas.push_back(ModalResult::Yes);
    EXPECT_EQ(geraLinks(f), (QStringList{pergunta, concluida, concluida, concluida}));
    EXPECT_EQ(gateway.requests().size(), 3u);
    // The first entry is the old order, which stays beside the new one for the same invoice. The
    // three new orders follow in list order.
    EXPECT_EQ(faturasComPedido(), (QList<int>{faturas[1], faturas[0], faturas[1], faturas[2]}));
    QStringList links;
    for (int i = 0; i < f.lsvFaturas->topLevelItemCount(); ++i)
        links << f.lsvFaturas->topLevelItem(i)->text(7);
    // The invoice with two orders shows the link of the newer one, chk_2 instead of the old
    // address. The unmarked fourth has none.
    EXPECT_EQ(links, (QStringList{"https://pay.local/chk_1", "https://pay.local/chk_2",
                                  "https://pay.local/chk_3", ""}));
}

TEST_F(LinkDePagamento, RecusaDoGatewayMensagemSimplesEAProximaSegue)
{
    const std::string recusa =
        R"({"message":"The request is invalid.","errors":{"customer.document":["invalid"]}})";
    gateway.scriptCreation(Answer::reply(422, recusa));
    TfrmCadVenda f;
    mostraVenda(f);
    marca(f, {0, 1});
    const size_t antes = interface->mensagens.size();
    // The text is put together from the gateway's message, its errors object as compact JSON and
    // then the raw reply, parted by carriage returns.
    EXPECT_EQ(geraLinks(f),
              (QStringList{"The request is invalid.\r\rErro: \r{\"customer.document\":[\"invalid\"]}"
                           "\r\rJson de Retorno: " +
                               QString::fromStdString(recusa),
                           concluida}));
    // Index antes is the first message of the run, the refusal. It is shown plainly, with no icon
    // and only an OK button, unlike the form's own errors.
    EXPECT_EQ(interface->mensagens[antes].icone, IconeMensagem::Nenhum);
    EXPECT_EQ(interface->mensagens[antes].botoes, BotoesMensagem::Ok);
    EXPECT_EQ(gateway.requests().size(), 2u);
    // Both invoices were sent, but the refused one leaves no row behind.
    EXPECT_EQ(faturasComPedido(), QList<int>{faturas[1]});
}

// A gateway address that is not set asks for no order; one that cannot be reached names its host.
TEST_F(LinkDePagamento, GatewaySemEnderecoOuForaDoArEDitoEmPortugues)
{
    TfrmCadVenda f;
    mostraVenda(f);
    marca(f, {0});
    // The form is already open, so the address has to be read at the click and not when the form
    // is created.
    local->Implantacao.enderecoGateway.clear();
    EXPECT_EQ(geraLinks(f),
              QStringList{"ERRO: o endereço do gateway de pagamento não está configurado: informe "
                          "[Gateway] Endereco no arquivo de configuração da instalação "
                          "(solvena.ini)."});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);

    // Nothing listens on this port, so the connection fails. The mark on row 0 outlives the failed
    // run above, which is why it is not set again.
    local->Implantacao.enderecoGateway = QString("http://127.0.0.1:%1").arg(closedLoopbackPort());
    // The label for the returned JSON is followed by nothing because no reply arrived.
    EXPECT_EQ(geraLinks(f), QStringList{"ERRO: não foi possível conectar ao servidor 127.0.0.1 (servidor não "
                                        "encontrado, fora do ar ou conexão recusada).\r\rJson de Retorno: "});
    EXPECT_TRUE(gateway.requests().empty());
    EXPECT_TRUE(faturasComPedido().isEmpty());
}

TEST_F(LinkDePagamento, PedidoQueNaoSeGuardaDizOErroEAProximaSegue)
{
    // Created at the gateway, refused by the procedure for want of its id.
    gateway.scriptCreation(Answer::reply(
        200, R"({"id":" ","status":"pending","checkouts":[{"payment_url":"https://pay.local/x"}]})"));
    TfrmCadVenda f;
    mostraVenda(f);
    marca(f, {0, 1});
    EXPECT_EQ(geraLinks(f), (QStringList{"ERRO: Pedido do gateway sem o seu código.", concluida}));
    // The run gave two messages, so the one before the last belongs to the order that could not be
    // stored.
    EXPECT_EQ(interface->mensagens[interface->mensagens.size() - 2].icone, IconeMensagem::Erro);
    // The first order did reach the gateway, so a failure to store it leaves an order there with
    // no row here.
    EXPECT_EQ(gateway.requests().size(), 2u);
    EXPECT_EQ(faturasComPedido(), QList<int>{faturas[1]});
}

TEST_F(LinkDePagamento, FaturaPagaOuExcluidaNaoGanhaLinkEAsOutrasSeguem)
{
    TfrmCadVenda f;
    mostraVenda(f);
    // Marked before the updates and not loaded again, so the list still shows all three as open.
    // The form has to look at the invoices in the database when the links are generated.
    marca(f, {0, 1, 2});
    // Settled and deleted while the list was shown.
    connection().execute("UPDATE cntFatura SET dtPago = :agora, vlPago = 150.00 WHERE idFatura = :id",
                         {{"agora", fixedNow()}, {"id", faturas[0]}});
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :id", {{"id", faturas[2]}});
    EXPECT_EQ(
        geraLinks(f),
        (QStringList{
            "A fatura 02/2025 já foi paga ou excluída: nenhum link de pagamento foi gerado para ela.",
            concluida,
            "A fatura 04/2025 já foi paga ou excluída: nenhum link de pagamento foi gerado para ela."}));
    // The paid and the deleted invoice are turned away before the gateway is contacted; only the
    // one between them is sent.
    EXPECT_EQ(gateway.requests().size(), 1u);
    EXPECT_EQ(faturasComPedido(), QList<int>{faturas[1]});
}

TEST_F(LinkDePagamento, CopiarLinkDaFaturaSelecionada)
{
    // The blanks around the address are there to show that the copied text comes out trimmed.
    guardaPedidoAnterior(faturas[1], "  https://pay.local/chk_9  ");
    TfrmCadVenda f;
    mostraVenda(f);
    // The menu's action is triggered directly, without opening the menu, so the selected row alone
    // decides which invoice is meant.
    QAction *copiar = f.PopFaturas->findChild<QAction *>("Copiarlinkdepagamento1");
    ASSERT_NE(copiar, nullptr);
    const auto copia = [&] {
        const size_t antes = interface->mensagens.size();
        copiar->trigger();
        return mensagensDesde(*interface, antes);
    };
    // A real click at the centre of the row, in viewport coordinates, selects it as a person
    // would. The assertion makes sure that the click landed before the copy is judged.
    const auto clicaNaLinha = [&](int linha) {
        QTreeWidgetItem *item = f.lsvFaturas->topLevelItem(linha);
        QTest::mouseClick(f.lsvFaturas->viewport(), Qt::LeftButton, {},
                          f.lsvFaturas->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
    };
    // Makes sure that no row is selected for the first attempt.
    f.lsvFaturas->clearSelection();
    EXPECT_EQ(copia(), QStringList{"Clique com o botão direito na fatura."});
    clicaNaLinha(0);
    EXPECT_EQ(copia(), QStringList{"A fatura selecionada não tem link de pagamento gerado."});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    // Neither refusal may touch the clipboard; it is the interface's recorded one, not that of the
    // desktop.
    EXPECT_TRUE(interface->areaDeTransferencia.isEmpty());
    clicaNaLinha(1);
    // A successful copy gives no message.
    EXPECT_TRUE(copia().isEmpty());
    EXPECT_EQ(interface->areaDeTransferencia, "https://pay.local/chk_9");
}

} // namespace

TEST_F(LinkDePagamento, CancelarAVendaComLinkVivoAvisaDoPedido)
{
    RoteiroDeDialogos noDialogo;
    // The cancellation opens a plain dialog for the reason. The script types one, presses OK and
    // returns the result the dialog set itself, so a refused entry would not pass for an accepted
    // one.
    noDialogo["QDialog"] = [](QDialog &d) {
        digita(d.findChild<QLineEdit *>("edtValor"), "DESISTIU DA COMPRA");
        clica(d, "btnOK");
        return d.result();
    };
    roteirizaDialogos(*interface, noDialogo);
    local->Permissoes = {"10033"};
    TfrmCadVenda f;
    mostraVenda(f);
    marca(f, {1});
    // The order has to exist before the sale is cancelled, as the warning depends on it.
    EXPECT_EQ(geraLinks(f), QStringList{concluida});
    // Counted after the link was generated, so its message stays out of the comparison below.
    const size_t antes = interface->mensagens.size();
    f.findChild<QAction *>("MenuItem1")->trigger();
    // The cancellation deleted the invoice whose checkout the buyer may still pay.
    EXPECT_EQ(
        mensagensDesde(*interface, antes),
        (QStringList{"Venda Cancela com Sucesso!",
                     "Atenção: a fatura 03/2025 tem link de pagamento ativo na PagarMe (pedido or_T1). Se o "
                     "comprador pagar por ele, o pagamento aparece no Monitoramento de Emissão Fiscal "
                     "para ser acertado."}));
}
