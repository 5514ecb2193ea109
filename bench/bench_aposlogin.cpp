// The queries that run after each login on the program's own path, on the demo database grown for one
// attendant: the seven pending-task gates with 1,000 pending rows each, and the unread-message selection
// over 10,000 messages in circulation with 100,000 read marks.
//   solvena_bench_aposlogin --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Principal.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "login/ufrmExibirMensagem.h"
#include "login/ufrmPendencias.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// 0 to 99999 as n, from five digit tables.
QString numeros()
{
    const QString digitos =
        "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
        "SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
        "UNION ALL SELECT 9)";
    return "(SELECT A.d + 10 * B.d + 100 * C.d + 1000 * D.d + 10000 * E.d AS n FROM " + digitos + " A, " +
           digitos + " B, " + digitos + " C, " + digitos + " D, " + digitos + " E) N";
}

struct Banco
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TLocal> local;
    int idUsuario = 0, idFilial = 0, idLocal = 0;

    Banco()
    {
        db::Connection &c = dm->ADOConnection1;
        db::sqlite::openEmbedded(c);
        db::sqlite::loadDatabase(c, SOLVENA_DATABASE_DIR);
        db::sqlite::engineClock().fix(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        idUsuario = valor("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'rafael.barbosa'");
        idFilial = valor("SELECT idFilial FROM segUsuario WHERE nmLogin = 'rafael.barbosa'");
        idLocal = valor("SELECT idLocal FROM estLocal WHERE idFilial = " + QString::number(idFilial));
        Local->idUsuario = idUsuario;
        Local->idFilialUsuario = idFilial;
        pendencias();
        mensagens();
    }
    int valor(const QString &comando) { return int(dm->ADOConnection1.query(comando).value(0, 0).toInt()); }
    void sql(const QString &comando) { dm->ADOConnection1.execute(comando); }

    void pendencias()
    {
        const QString mil = numeros() + " WHERE n < 1000";
        const QString milE = numeros() + " WHERE n < 1000 AND ";
        const QString u = QString::number(idUsuario), f = QString::number(idFilial),
                      l = QString::number(idLocal);
        sql("DELETE FROM segUsuarioBloqueioAvisos");
        for (const int tipo : kTiposDePendencia)
            sql("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, nnQtdDias) VALUES (" + u +
                ", " + QString::number(tipo) + ", 3)");
        sql("INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, dtMovimento, "
            "idLocalTransferencia) "
            "SELECT IL.idItemLocal, 50, 1, DATEADD(MINUTE, n, '2026-11-01'), " +
            l + " FROM vwItemLocal IL, " + milE + "IL.cdTombamento = 'SOL-0004'");
        sql("INSERT INTO frtVeiculo (nnVeiculo, dsPlaca) VALUES ('12', 'ABC1D23')");
        sql("INSERT INTO frtTransferenciaVeiculo (idVeiculo, idFilialSaida, idFilialEntrada, "
            "dtTransferencia) "
            "SELECT 1, 1, " +
            f + ", DATEADD(MINUTE, n, '2026-11-01') FROM " + mil);
        sql("INSERT INTO estPatrimonio (dsDescricao, vlValor, cdEtiqueta) VALUES ('MESA', 450, 'PAT-1')");
        sql("INSERT INTO estTransferencia (idPatrimonio, idUsuarioCadastro, idLocalSaida, idLocalEntrada, "
            "dtCadastro, "
            "cdStatus) SELECT 1, " +
            u + ", 1, " + l + ", DATEADD(MINUTE, n, '2026-11-01'), 0 FROM " + mil);
        sql("INSERT INTO dbFolha..folSolicitacaoFardamento (idFuncionario, dtCadastro, flDevolucao) "
            "SELECT MIN(idFuncionario), '2026-12-01', 0 FROM dbFolha..vwUltimaCarreiraFuncionario");
        sql("INSERT INTO dbFolha..folFardamentoSolicitacao (idSolicitacaoFardamento, idItem, nnQtd, "
            "nnQtdEnviada, "
            "dsMedida, dtEnviada, idLocalMovimento) SELECT 1, 1, 2, 2, 'M', '2026-12-05', " +
            l + " FROM " + mil);
        sql("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida, "
            "idFilialCadastro, "
            "idFilialDestino, dtExecutada) SELECT n, '2026-12-01', 1 + n % 2, " +
            u + ", " + u + ", " + f + ", " + f + ", '2026-12-02' FROM " + numeros() + " WHERE n < 2000");
        sql("INSERT INTO dbFlorvia..pedido (idUsuarioPedido, idFilial, dtPedido) VALUES (" + u + ", " + f +
            ", '2026-12-01')");
        sql("INSERT INTO dbFlorvia..OrdemCompra_Pedido (idPedido) VALUES (1)");
        sql("INSERT INTO floComponente (nmComponente, vlComponente) VALUES ('COROA', 180)");
        sql("INSERT INTO floSubComponente (idComponente, idItem) VALUES (1, 1)");
        sql("INSERT INTO dbFlorvia..item_pedido (idPedido, idComponente, qtdItem, qtdEnviado, "
            "idLocalMovimentoCaminhao, dtConfirmacaoMotorista) SELECT 1, 1, 3, 2, " +
            l + ", '2026-12-01' FROM " + mil);
    }

    void mensagens()
    {
        const QString u = QString::number(idUsuario);
        sql("INSERT INTO tbgMensagem (dsTitulo, dsMensagem, dtCadastro, nnTipoMensagem, dtInicioCirculacao, "
            "dtFimCirculacao, flAtiva) SELECT 'AVISO ' + CAST(n AS VARCHAR(6)), 'Texto', DATEADD(MINUTE, n, "
            "'2026-01-01'), 1 + n % 3, '2026-01-01', '2027-01-01', 1 FROM " +
            numeros() + " WHERE n < 10000");
        sql("INSERT INTO tbgDestinatarioMensagem (idMensagem, idUsuario, idFilial) "
            "SELECT M.idMensagem, CASE WHEN M.idMensagem % 2 = 0 THEN " +
            u + " END, CASE WHEN M.idMensagem % 2 = 1 THEN " + QString::number(idFilial) +
            " END FROM tbgMensagem M WHERE M.dsTitulo LIKE 'AVISO %'");
        // Ten readers of every message; the attendant has read half of them.
        sql("INSERT INTO tbgMensagemLida (idMensagem, idUsuario, dtLeitura) "
            "SELECT M.idMensagem, CASE WHEN N.n = 0 THEN " +
            u + " ELSE 100000 + N.n END, '2026-06-01' FROM tbgMensagem M, " + numeros() +
            " WHERE N.n < 10 AND M.dsTitulo LIKE 'AVISO %' AND (N.n > 0 OR M.idMensagem % 4 < 2)");
    }
};

Banco &banco()
{
    static Banco b;
    return b;
}

void BM_SetePendencias(benchmark::State &state)
{
    Banco &b = banco();
    std::vector<std::unique_ptr<TfrmPendenciaBase>> gates;
    for (const int tipo : kTiposDePendencia)
        gates.push_back(CriaPendencia(tipo));
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (const auto &gate : gates)
            linhas += gate->Consulta().rowCount();
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = linhas;
    (void)b;
}
BENCHMARK(BM_SetePendencias)->Unit(benchmark::kMillisecond);

void BM_MensagensNaoLidas(benchmark::State &state)
{
    Banco &b = banco();
    int linhas = 0;
    for (auto _ : state) {
        linhas = MensagensNaoLidas(b.idUsuario, b.idFilial, QDate(2026, 12, 16)).rowCount();
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_MensagensNaoLidas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv);
}
