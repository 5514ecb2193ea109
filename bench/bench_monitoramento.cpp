// The fiscal monitoring on the demo database: "Consultar Pgto. PagarMe" of 50 checked invoices whose orders
// the gateway stand-in on 127.0.0.1 (HTTPS) reports paid, each read and settled in its own transaction (the
// invoices are opened again and their records deleted outside the timing); and "Listar" of a month with
// 5,000 coupon sales, one invoice each.
//   solvena_bench_monitoramento --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/ProgramaNoBancoEmbutido.h"
#include "db/Transaction.h"
#include "operations/ufrmMonitoramentoFiscalVenda.h"
#include "tests/support/GatewayStandIn.h"
#include "tests/support/TestCertificates.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

constexpr int kPedidos = 50;
constexpr int kVendasDoMes = 5000;
const char *const kChave = "sk_bench";

// Coupon sales copied from demo sale 6 (its buyer, item, type and branch), one open invoice each, from the
// day given on, one a minute; each invoice with a gateway order "or_<sale number>" when asked.
void vendas(db::Connection &c, int primeira, int quantas, const QDateTime &inicio, bool comPedido)
{
    db::Transaction transacao(c);
    const db::Dataset modelo =
        c.query("SELECT V.idPessoaCompra, V.idLogradouro, V.idTipoVenda, V.idItemLocal, "
                "V.idFilial, V.idUsuarioVende FROM slvVenda V WHERE V.cdVenda = 6");
    const auto campo = [&](const char *nome) { return modelo.value(0, nome); };
    for (int i = 0; i < quantas; ++i) {
        const int cdVenda = primeira + i;
        const QDateTime quando = inicio.addSecs(60 * i);
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, "
            "idUsuario) VALUES (:item, 3, 1, 150.5, :quando, :usuario)",
            {{"item", campo("idItemLocal")}, {"quando", quando}, {"usuario", campo("idUsuarioVende")}});
        const db::Value idMovimento = c.query("SELECT SCOPE_IDENTITY()").value(0, 0);
        c.execute(
            "INSERT INTO slvVenda (cdVenda, dtVenda, idPessoaCompra, idLogradouro, nnEndereco, "
            "idFormaPagamento, idTipoVenda, idItemLocal, vlItem, vlDesconto, vlTotal, vlCobrado, qtParcelas, "
            "idFilial, idUsuarioVende, idMovimento, flCancelada) VALUES (:cd, :quando, :pessoa, :logradouro, "
            "'1', 32, :tipo, :item, 150.5, 0, 150.5, 150.5, 1, :filial, :usuario, :movimento, 0)",
            {{"cd", cdVenda},
             {"quando", quando},
             {"pessoa", campo("idPessoaCompra")},
             {"logradouro", campo("idLogradouro")},
             {"tipo", campo("idTipoVenda")},
             {"item", campo("idItemLocal")},
             {"filial", campo("idFilial")},
             {"usuario", campo("idUsuarioVende")},
             {"movimento", idMovimento}});
        const db::Value idVenda = c.query("SELECT SCOPE_IDENTITY()").value(0, 0);
        c.execute("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
                  "VALUES ('03/2026', :venc, 150.5, 3)",
                  {{"venc", quando}});
        const db::Value idFatura = c.query("SELECT SCOPE_IDENTITY()").value(0, 0);
        c.execute("INSERT INTO slvFaturaVenda (idVenda, idFatura) VALUES (:v, :f)",
                  {{"v", idVenda}, {"f", idFatura}});
        if (comPedido)
            c.execute("INSERT INTO finPedidoPagarMe (cdPedido, dtPedido, idFatura, idUsuario) "
                      "VALUES (:cd, :quando, :f, :u)",
                      {{"cd", QString("or_%1").arg(cdVenda)},
                       {"quando", quando},
                       {"f", idFatura},
                       {"u", campo("idUsuarioVende")}});
    }
    transacao.commit();
}

// Opens the settled invoices again and deletes what their settlement wrote.
void desfazBaixas(db::Connection &c)
{
    db::Transaction transacao(c);
    c.execute("DELETE FROM finFaturaPagamento");
    c.execute("DELETE FROM finPagamento");
    const QString doGateway =
        "(SELECT P.idPagamento FROM tbgPagamento P INNER JOIN segUsuario U ON U.idPessoa = "
        "P.idUsuario WHERE U.nmLogin = 'PAGARME')";
    c.execute("DELETE FROM tbgPagamentoDoc WHERE idPagamento IN " + doGateway);
    c.execute("DELETE FROM tbgFaturaPagamento WHERE idPagamento IN " + doGateway);
    c.execute("DELETE FROM tbgPagamento WHERE idPagamento IN " + doGateway);
    c.execute("UPDATE cntFatura SET dtPago = NULL, vlPago = NULL, idPessoaBaixa = NULL, idFilialBaixa = NULL "
              "WHERE idFatura IN (SELECT P.idFatura FROM finPedidoPagarMe P)");
    transacao.commit();
}

void ConsultaCinquentaPedidosPagos(benchmark::State &state)
{
    ProgramaNoBancoEmbutido programa(SOLVENA_DATABASE_DIR);
    QTemporaryDir pasta;
    const auto certificados = testsupport::TestCertificates::create(pasta.path());
    testsupport::GatewayStandIn gateway(kChave, &certificados.localhost);
    programa.local->Implantacao.enderecoGateway = gateway.baseUrl().toString();
    programa.local->OpcoesRede.caBundle = certificados.caBundle;
    programa.local->PagarMe_SecretKey_Producao = kChave;
    programa.local->dtServidor = QDateTime(QDate(2026, 3, 20), QTime(9, 0));
    db::Connection &c = programa.dm->ADOConnection1;
    programa.local->idUsuario =
        int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
    vendas(c, 1000, kPedidos, QDateTime(QDate(2026, 3, 2), QTime(8, 0)), true);
    for (int i = 0; i < kPedidos; ++i)
        gateway.markPaid(QString("or_%1").arg(1000 + i).toStdString(), 15050, "2026-03-02T14:00:00Z", "pix");

    TfrmMonitoramentoFiscalVenda f;
    f.show();
    f.Lista();
    for (auto _ : state) {
        state.PauseTiming();
        desfazBaixas(c);
        for (int i = 0; i < f.LSV->topLevelItemCount(); ++i)
            f.LSV->topLevelItem(i)->setCheckState(0, Qt::Checked);
        programa.interface->mensagens.clear();
        state.ResumeTiming();
        f.btnConsultarPagamentos->click();
        state.PauseTiming();
        const QStringList textos = programa.interface->textos();
        if (f.LSV->topLevelItemCount() != kPedidos ||
            textos != QStringList{"Operação concluída! 50 pedidos da PagarMe foram consultados."} ||
            c.query("SELECT COUNT(*) FROM finFaturaPagamento").value(0, 0).toInt() != kPedidos) {
            state.SkipWithError(("unexpected consultation: " + textos.join('|')).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(ConsultaCinquentaPedidosPagos)->Unit(benchmark::kMillisecond);

void ListaUmMesComCincoMilVendas(benchmark::State &state)
{
    ProgramaNoBancoEmbutido programa(SOLVENA_DATABASE_DIR);
    db::Connection &c = programa.dm->ADOConnection1;
    programa.local->idUsuario =
        int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
    programa.local->dtServidor = QDateTime(QDate(2026, 3, 31), QTime(18, 0));
    // Five thousand sales over March 2026, about one every nine minutes.
    vendas(c, 1000, kVendasDoMes, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), false);
    c.execute("UPDATE slvVenda SET dtVenda = DATEADD(minute, (cdVenda - 1000) * 8, '2026-03-01') "
              "WHERE cdVenda >= 1000");
    TfrmMonitoramentoFiscalVenda f;
    f.show();
    f.cbbStatus->setCurrentText("TODOS");
    for (auto _ : state) {
        f.btnListar->click();
        if (f.lblQuantidade->text() != QString("Quantidade: %1").arg(kVendasDoMes)) {
            state.SkipWithError(f.lblQuantidade->text().toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(ListaUmMesComCincoMilVendas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
