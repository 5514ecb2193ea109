/*
 * Runs the sale procedures on the demo database and checks what they leave in the tables: sales
 * with their stock movements, deletions, payment statuses and stored gateway orders. The fixture's
 * helpers prepare or execute a procedure and read single values, and the tests compare stock,
 * counts and columns with known figures. A procedure answers in @Retorno, 1 for done and -1 for
 * refused, while an error reaches the test as db::Error. The figures hold only if each test starts
 * from the unchanged demo data, with 3 units of the walker in stock.
 */
#include "db/Error.h"
#include "db/StoredProc.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"

using namespace testsupport;

namespace {

// The sale procedures on the demo data: the administrator sells at FILIAL CENTRO.
class ProcedimentosDaVenda : public DemoDataModule
{
protected:
    // Gives the first column of the first row, or a Null value when there is no row. A caller
    // therefore cannot tell a missing row from a Null column.
    db::Value valor(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? db::Value() : linhas.value(0, 0);
    }
    int inteiro(const QString &sql, const db::Params &parametros = {})
    {
        return int(valor(sql, parametros).toInt());
    }

    // The key of an item at a place, not of the item itself. The branch and flVenda = 1 narrow the
    // search to the place that sells it, and the first match is taken.
    int itemLocal(const QString &nmItem)
    {
        return inteiro("SELECT idItemLocal FROM vwItemLocal WHERE nmItem = :i AND nmFilial = 'FILIAL CENTRO' "
                       "AND flVenda = 1",
                       {{"i", nmItem}});
    }
    // Queries the table at each call, so a test can call it again after a procedure to see the new
    // quantity.
    int estoque(int idItemLocal)
    {
        return inteiro("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = :id", {{"id", idItemLocal}});
    }

    // The insert of a sale of LUCAS SOUZA ARAÚJO as the register fills it, blanks as Null.
    db::StoredProc insercao(int idItemLocal, int quantidade, const db::Value &idFormaPagamento = 6)
    {
        // Comes back filled but not executed, so a test can either check the outcome or expect the
        // call to throw. The three declared parameters are the ones read back after execute.
        db::StoredProc sp(connection(), "dbo.SPIslvMovVenda");
        sp.declare("@idMovimento", db::ParamDirection::Out, db::Type::Integer);
        sp.declare("@idVenda", db::ParamDirection::Out, db::Type::Integer);
        sp.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
        const int admin = userId(connection(), "admin");
        // The amounts are written for two units: 2 x 312.50 is 625.00, less the discount of 1.00
        // is 624.00. They do not follow the quantity argument, so a test that passes another
        // quantity should not check them.
        const std::vector<std::pair<QString, db::Value>> valores = {
            {"@qtMovimento", quantidade},
            {"@vlMovimento", db::Decimal::parse("624.00").value()},
            {"@idItemLocal", idItemLocal},
            {"@idUsuario", admin},
            {"@cdVenda", db::Value()},
            {"@dtVenda", QDate(2026, 12, 19)},
            {"@idContrato", db::Value()},
            {"@idPessoaCompra",
             inteiro("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = 'LUCAS SOUZA ARAÚJO'")},
            {"@idLogradouro",
             inteiro("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'RUA T-30'")},
            {"@nnEndereco", "12"},
            {"@dsComplemento", db::Value()},
            {"@idFormaPagamento", idFormaPagamento},
            {"@vlItem", db::Decimal::parse("312.50").value()},
            {"@vlDesconto", db::Decimal::parse("1.00").value()},
            {"@vlCobrado", db::Value()},
            {"@dsObservacao", db::Value()},
            {"@idUsuarioVende", admin},
            {"@cpfSolicitante", "89357201602"},
            {"@rgSolicitante", "6391402"},
            {"@idFilial", branchId(connection(), "FILIAL CENTRO")},
            {"@cdTelefoneSolicitante", db::Value()},
            {"@idTipoVenda",
             inteiro("SELECT idTipoVenda FROM slvTipoVenda WHERE nmTipoVenda = 'PARTICULAR'")},
            {"@idReserva", 0},
            {"@cdFoneSMS", "62984420915"},
            {"@dsEmailSolicitante", db::Value()},
            {"@idFuncionarioVendedor", db::Value()},
            {"@dsPontoRef", db::Value()},
        };
        for (const auto &[nome, conteudo] : valores)
            sp.setParam(nome, conteudo);
        return sp;
    }

    // Turns the visible sale number into the key the procedure wants and returns its @Retorno.
    // When the sale no longer exists the lookup finds no row, and the answer expected is -1.
    int exclui(int cdVenda)
    {
        db::StoredProc sp(connection(), "dbo.SPDslvVenda");
        sp.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
        sp.setParam("@idVenda",
                    inteiro("SELECT idVenda FROM slvVenda WHERE cdVenda = :cd", {{"cd", cdVenda}}));
        sp.setParam("@nmLoginConectado", "admin");
        sp.execute();
        return int(sp.param("@Retorno").toInt());
    }

    // Packs two counts into one number, so one comparison covers both tables: 5 sales and 12
    // movements give 5012. The parts stay apart while there are fewer than 1000 movements.
    int contagens()
    {
        return inteiro("SELECT (SELECT COUNT(*) FROM slvVenda) * 1000 + COUNT(*) FROM estMovimento");
    }
};

} // namespace

// The sale takes its units out with a sale movement and is numbered with its own key; blanks stay Null.
TEST_F(ProcedimentosDaVenda, InsercaoBaixaOEstoqueENumeraAVenda)
{
    const int andador = itemLocal("ANDADOR ARTICULADO");
    db::StoredProc sp = insercao(andador, 2);
    sp.execute();
    // Stops here on a refusal, because @idVenda would then be Null and the checks below would have
    // no sale to read.
    ASSERT_EQ(sp.param("@Retorno").toInt(), 1);
    const int idVenda = int(sp.param("@idVenda").toInt());
    // The join reads the sale together with its own movement, so a single row proves that the link
    // exists. Both tables have idItemLocal, hence the alias for the movement's column.
    const db::Dataset venda = connection().query(
        "SELECT V.cdVenda, V.idMovimento, V.idItemLocal, V.vlTotal, V.vlCobrado, V.dsComplemento, "
        "V.flCancelada, "
        "M.qtMovimento, M.idTipoMovimento, M.vlMovimento, M.idItemLocal AS idItemLocalMovimento "
        "FROM slvVenda V INNER JOIN estMovimento M ON M.idMovimento = V.idMovimento WHERE V.idVenda = :id",
        {{"id", idVenda}});
    ASSERT_EQ(venda.rowCount(), 1);
    // The number was passed as Null, so the procedure had to fill it in.
    EXPECT_EQ(venda.value(0, "cdVenda").toInt(), idVenda);
    EXPECT_EQ(venda.value(0, "idMovimento").toInt(), sp.param("@idMovimento").toInt());
    EXPECT_EQ(venda.value(0, "idItemLocal").toInt(), andador);
    EXPECT_EQ(venda.value(0, "idItemLocalMovimento").toInt(), andador);
    EXPECT_EQ(venda.value(0, "qtMovimento").toInt(), 2);
    EXPECT_EQ(venda.value(0, "idTipoMovimento").toInt(), 3);
    EXPECT_EQ(venda.value(0, "vlMovimento").toDecimal(2).toString(), "624.00");
    // The total is not a parameter. It is 2 x 312.50, before the discount that the movement's
    // 624.00 already has taken off.
    EXPECT_EQ(venda.value(0, "vlTotal").toDecimal(2).toString(), "625.00");
    EXPECT_TRUE(venda.value(0, "vlCobrado").isNull());
    EXPECT_TRUE(venda.value(0, "dsComplemento").isNull());
    EXPECT_FALSE(venda.value(0, "flCancelada").toBool());
    // 3 units less the 2 sold.
    EXPECT_EQ(estoque(andador), 1);
}

// A place that no longer holds the units (sold meanwhile at another desk) refuses the sale whole; an error
// on the way rolls everything back and reaches the caller.
TEST_F(ProcedimentosDaVenda, SemEstoqueOuComErroNadaEGravado)
{
    const int andador = itemLocal("ANDADOR ARTICULADO");
    const int antes = contagens();
    // 4 is one more than the stock of 3, and 0 sells nothing. Both are refused through @Retorno
    // without an error, and no sale key is given back.
    for (const int quantidade : {4, 0}) {
        db::StoredProc sp = insercao(andador, quantidade);
        sp.execute();
        EXPECT_EQ(sp.param("@Retorno").toInt(), -1) << quantidade;
        EXPECT_TRUE(sp.param("@idVenda").isNull()) << quantidade;
    }
    // One unit is in stock, so the quantity is no reason for a refusal; what fails is payment
    // method 999, which does not exist. This must arrive as an exception and not as -1.
    db::StoredProc formaInexistente = insercao(andador, 1, 999);
    EXPECT_THROW(formaInexistente.execute(), db::Error);
    // Checked after all three attempts, so a sale or movement left behind by any of them would
    // change the total.
    EXPECT_EQ(contagens(), antes);
    EXPECT_EQ(estoque(andador), 3);
}

// Deleting gives the units back and flags the open invoices; a sale with a paid invoice is kept.
TEST_F(ProcedimentosDaVenda, ExclusaoRecusadaComFaturaPagaSenaoDevolveOEstoque)
{
    const int fralda = itemLocal("FRALDA GERIÁTRICA G");
    // Sale 3 has the paid invoice. Besides the answer -1, its row must remain and its stock stay
    // at 40, so a refusal changes nothing halfway.
    EXPECT_EQ(exclui(3), -1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM slvVenda WHERE cdVenda = 3"), 1);
    EXPECT_EQ(estoque(fralda), 40);

    const int andador = itemLocal("ANDADOR ARTICULADO");
    // Read before the deletion, because the sale's row is the one that holds this key and it is
    // about to go.
    const int movimento = inteiro("SELECT idMovimento FROM slvVenda WHERE cdVenda = 4");
    EXPECT_EQ(exclui(4), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM slvVenda WHERE cdVenda = 4"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM estMovimento WHERE idMovimento = :m", {{"m", movimento}}), 0);
    // The 3 units in stock plus the one that sale 4 had taken.
    EXPECT_EQ(estoque(andador), 4);
    // The invoice's row remains after the sale is gone, marked as deleted. If the row were
    // removed, this query would find nothing.
    EXPECT_EQ(inteiro("SELECT flExcluida FROM cntFatura WHERE cdReferencia = '12/2026' AND idTipoFatura = 3"),
              1);
    // The same sale cannot be deleted twice, which would otherwise give its unit back a second
    // time.
    EXPECT_EQ(exclui(4), -1);
}

// The payment status over the invoices that are not deleted.
TEST_F(ProcedimentosDaVenda, StatusDoPagamentoDeCadaVenda)
{
    // Looks the status up again at each call, so the updates further down show in the next answer.
    const auto status = [this](int cdVenda) {
        return valor("SELECT S.dsStatusPagamento FROM vwSlvStatusPagamentoVenda S INNER JOIN slvVenda V ON "
                     "V.idVenda = S.idVenda WHERE V.cdVenda = :cd",
                     {{"cd", cdVenda}})
            .toString();
    };
    EXPECT_EQ(status(3), "Concluída");
    EXPECT_EQ(status(4), "Pendente");
    EXPECT_EQ(status(5), "Sem Faturas");
    // Flagging the invoices of 12/2026 leaves sale 4 with none that count, so it moves from
    // pending to having no invoices, although the rows still exist.
    connection().execute("UPDATE cntFatura SET flExcluida = 1 WHERE cdReferencia = '12/2026'");
    EXPECT_EQ(status(4), "Sem Faturas");
    // Cancelling takes precedence over the invoices: sale 5 still has none, but its status now
    // says cancelled.
    connection().execute("UPDATE slvVenda SET flCancelada = 1 WHERE cdVenda = 5");
    EXPECT_EQ(status(5), "Cancelada");
}

// A gateway order is stored whole for its invoice, its long JSON texts included; one without its id or for
// an unknown invoice is refused and leaves nothing.
TEST_F(ProcedimentosDaVenda, PedidoDoGatewayGuardadoComSeusTextos)
{
    // Invoices are tied to sales through slvFaturaVenda, and the reference picks the one of that
    // month.
    const int fatura = inteiro("SELECT F.idFatura FROM cntFatura F INNER JOIN slvFaturaVenda FV ON "
                               "FV.idFatura = F.idFatura INNER JOIN slvVenda V ON V.idVenda = FV.idVenda "
                               "WHERE V.cdVenda = 4 AND F.cdReferencia = '12/2026'");
    // 9000 accented letters take 18000 bytes in UTF-8 as well as in UTF-16. A column or parameter
    // that cut the text at 4000 or 8000, or lost the accents, would fail the comparison further
    // down.
    const QString envio = QStringLiteral(R"({"customer":{"name":"%1"}})").arg(QString(9000, u'Á'));
    // Executes before returning, so an error leaves the lambda as an exception. On success the
    // returned procedure still carries its output values. Only the order id and the invoice vary
    // between calls.
    const auto pedido = [&](const db::Value &cdPedido, int idFatura) {
        db::StoredProc sp(connection(), "dbo.SPIfinPedidoPagarMe");
        sp.declare("@idPedido", db::ParamDirection::Out, db::Type::Integer);
        sp.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
        sp.setParam("@cdPedido", cdPedido);
        sp.setParam("@dtPedido", QDateTime(QDate(2026, 12, 20), QTime(9, 30)));
        sp.setParam("@dsStatus", "pending");
        sp.setParam("@idFatura", idFatura);
        sp.setParam("@dsLinkPagamento", "https://pay.local/chk_1");
        sp.setParam("@dsJsonEnvio", envio);
        sp.setParam("@dsJsonRetorno", R"({"id":"or_T1"})");
        sp.setParam("@idUsuario", userId(connection(), "admin"));
        sp.setParam("@flAmbienteDeProducao", false);
        sp.execute();
        return sp;
    };
    const db::StoredProc guardado = pedido("or_T1", fatura);
    EXPECT_EQ(guardado.param("@Retorno").toInt(), 1);
    // Reads the row back by the key the procedure returned, which also proves that @idPedido
    // belongs to the stored order.
    const db::Dataset linha =
        connection().query("SELECT cdPedido, dtPedido, dsStatus, idFatura, dsLinkPagamento, dsJsonEnvio, "
                           "dsJsonRetorno, idUsuario, "
                           "flAmbienteDeProducao FROM finPedidoPagarMe WHERE idPedido = :id",
                           {{"id", guardado.param("@idPedido")}});
    ASSERT_EQ(linha.rowCount(), 1);
    EXPECT_EQ(linha.value(0, "cdPedido").toString(), "or_T1");
    EXPECT_EQ(linha.value(0, "dtPedido").toDateTime(), QDateTime(QDate(2026, 12, 20), QTime(9, 30)));
    EXPECT_EQ(linha.value(0, "dsStatus").toString(), "pending");
    EXPECT_EQ(linha.value(0, "idFatura").toInt(), fatura);
    EXPECT_EQ(linha.value(0, "dsLinkPagamento").toString(), "https://pay.local/chk_1");
    EXPECT_EQ(linha.value(0, "dsJsonEnvio").toString(), envio);
    EXPECT_EQ(linha.value(0, "dsJsonRetorno").toString(), R"({"id":"or_T1"})");
    EXPECT_EQ(linha.value(0, "idUsuario").toInt(), userId(connection(), "admin"));
    EXPECT_FALSE(linha.value(0, "flAmbienteDeProducao").toBool());

    // Blanks alone count as no id, just like Null. The third call has a good id but an invoice
    // that does not exist. All of them must throw, where a refused sale answers -1.
    EXPECT_THROW(pedido("  ", fatura), db::Error);
    EXPECT_THROW(pedido(db::Value(), fatura), db::Error);
    EXPECT_THROW(pedido("or_T2", 999999), db::Error);
    // Only the first order is there, so none of the three failed calls left a row.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM finPedidoPagarMe"), 1);
}
