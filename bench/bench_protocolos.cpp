// The protocols on the program's own path, on the demo database grown to 10,000 protocols of the
// administrator (every tenth concluded, every 25th rejected and unread) and 1,000 of another user: a title
// search in the register, the concluded or rejected list, and a 5 MB file attached through the register
// to an object store on 127.0.0.1.
//   solvena_bench_protocolos --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Numeros.h"
#include "bench/Principal.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "login/ufrmCadProtocolo.h"
#include "login/ufrmProtocolosConcluidosOuRejeitados.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"
#include "tests/support/S3StandIn.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

const QString kChaveId = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString kSegredo = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");

struct Protocolos
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TLocal> local;
    QTemporaryDir pasta;
    testsupport::S3StandIn loja{QStringLiteral("us-east-2"), kChaveId, kSegredo};

    Protocolos()
    {
        db::Connection &c = dm->ADOConnection1;
        db::sqlite::openEmbedded(c);
        db::sqlite::loadDatabase(c, SOLVENA_DATABASE_DIR);
        DM = dm.get();
        qputenv("SOLVENA_SECRETS", pasta.filePath("sem-segredos.ini").toUtf8());
        qputenv("SOLVENA_OBJETOS_ACCESS_KEY_ID", kChaveId.toUtf8());
        qputenv("SOLVENA_OBJETOS_SECRET_KEY", kSegredo.toUtf8());
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        local->Implantacao.regiaoObjetos.clear();
        local->Implantacao.enderecoObjetos = loja.endpoint();
        loja.addBucket(kBucketProtocolos);
        const QString numeros = bench::kNumeros;
        c.execute("INSERT INTO proProtocolo (nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idFilial, "
                  "idStatusSolicitacao, idStatusProducao, idAssunto, flRejeicaoLida) "
                  "SELECT 1000 + n, DATEADD(MINUTE, n, '2024-01-01'), 'PROTOCOLO ' + CAST(n AS VARCHAR(5)), "
                  "U.idPessoa, U.idFilial, CASE WHEN n % 25 = 0 THEN 3 ELSE 1 END, "
                  "CASE WHEN n % 10 = 0 THEN 6 ELSE 1 END, 1, 0 FROM " +
                  numeros + ", segUsuario U WHERE U.nmLogin = 'admin'");
        c.execute("INSERT INTO proProtocolo (nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idFilial, "
                  "idStatusSolicitacao, idStatusProducao, idAssunto, flRejeicaoLida) "
                  "SELECT 20000 + n, DATEADD(MINUTE, n, '2024-01-01'), 'PROTOCOLO ' + CAST(n AS VARCHAR(5)), "
                  "U.idPessoa, U.idFilial, 1, 6, 1, 0 FROM " +
                  numeros + ", segUsuario U WHERE U.nmLogin = 'rafael.barbosa' AND n < 1000");
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
        local->nmLogin = "admin";
        local->idFilialUsuario = 1;
    }
};

Protocolos &protocolos()
{
    static Protocolos instance;
    return instance;
}

// "PROTOCOLO 12" in the title: 12, 120 to 129 and 1200 to 1299.
void BuscaPorTitulo(benchmark::State &state)
{
    protocolos();
    TfrmCadProtocolo f;
    f.show();
    QApplication::processEvents();
    f.cmbLocalizaPor->setCurrentIndex(1);
    f.EdtTextoLocaliza->setText("PROTOCOLO 12");
    for (auto _ : state) {
        f.BtnLocaliza->click();
        if (f.QRY.recordCount() != 111)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(BuscaPorTitulo)->Unit(benchmark::kMillisecond);

// The concluded or rejected list of the administrator: 1,000 concluded, 400 rejected (200 of them both),
// the demo's three.
void ListaDeConcluidos(benchmark::State &state)
{
    protocolos();
    TfrmProtocolosConcluidosOuRejeitados f;
    for (auto _ : state) {
        if (f.MontaProtocolos() != 1203)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(ListaDeConcluidos)->Unit(benchmark::kMillisecond);

// A 5 MB file attached to protocol 1 with "Anexar": sent, recorded, the list refilled.
void Anexar5MB(benchmark::State &state)
{
    Protocolos &dados = protocolos();
    const QString arquivo = dados.pasta.filePath("planta da filial.pdf");
    QFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) ||
        saida.write(QByteArray(5 * 1024 * 1024, 'x')) != 5 * 1024 * 1024) {
        state.SkipWithError("file not written");
        return;
    }
    saida.close();
    dados.interface->proximosArquivos = {arquivo};
    TfrmCadProtocolo f;
    QDateTime relogio(QDate(2025, 3, 5), QTime(14, 30, 12));
    f.RelogioDaEstacao = [&relogio] { return relogio = relogio.addSecs(1); };
    f.show();
    QApplication::processEvents();
    f.cmbLocalizaPor->setCurrentIndex(0);
    f.EdtTextoLocaliza->setText("1");
    f.BtnLocaliza->click();
    f.PGC->setCurrentWidget(f.tbsDados);
    f.pgcDados->setCurrentWidget(f.tbsAnexos);
    for (auto _ : state) {
        const int antes = f.lsvAnexos->topLevelItemCount();
        f.btnAnexar->click();
        if (f.lsvAnexos->topLevelItemCount() != antes + 1 || !dados.interface->mensagens.empty())
            state.SkipWithError("file not attached");
    }
}
BENCHMARK(Anexar5MB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv, [] {
        Local = nullptr;
        DM = nullptr;
    });
}
