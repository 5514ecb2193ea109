// The reservation register on the program's own path, on the demo database grown to 20,000 rentals and
// 5,000 reservations: a search by the holder's name shown in the grid, and "Transformar Reserva" up to the
// rental register filled from the reservation.
//   solvena_bench_reserva --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmCadReserva.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The demo data plus 1,000 holders with a contract each, 20,000 items at one place (R-0 to R-19999) each
// rented once (returned but for the last 1,000), and 5,000 reservations, five per contract: one open and
// four cancelled.
struct Reservas : ProgramaNoBancoEmbutido
{
    Reservas() : ProgramaNoBancoEmbutido(SOLVENA_DATABASE_DIR)
    {
        db::Connection &c = dm->ADOConnection1;
        const QString numeros = bench::kNumeros;
        c.execute("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) SELECT 'TITULAR ' + RIGHT('000' + "
                  "CAST(n AS VARCHAR(4)), 4), 1 FROM " +
                  numeros + " WHERE n < 1000");
        c.execute("INSERT INTO cntContrato (cdContrato, idPessoa, idFilial, idStatus, dtAdesao, "
                  "idLogradouroReside) "
                  "SELECT 50000 + P.idPessoa, P.idPessoa, 1, 1, '2020-01-01', "
                  "(SELECT MIN(idLogradouro) FROM tbgLogradouro) FROM tbgPessoa P WHERE P.nmPessoa LIKE "
                  "'TITULAR %'");
        for (const int inicio : {0, 10000}) {
            c.execute("INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao) "
                      "SELECT 'CADEIRA ' + CAST(n + :inicio AS VARCHAR(5)), 'R-' + CAST(n + :inicio AS "
                      "VARCHAR(5)), "
                      "1, 1, 39.90 FROM " +
                          numeros,
                      {{"inicio", inicio}});
        }
        c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) SELECT I.idItem, 1, "
                  "CASE WHEN CAST(SUBSTRING(I.cdTombamento, 3, 5) AS INT) >= 19000 THEN 0 ELSE 1 END "
                  "FROM estItem I WHERE I.cdTombamento LIKE 'R-%'");
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT IL.idItemLocal, 1, 1, 39.90, '2024-01-01' FROM estItemLocal IL "
            "INNER JOIN estItem I ON I.idItem = IL.idItem WHERE I.cdTombamento LIKE 'R-%'");
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
            "dtPrevisaoDevolucao, dtDevolucao, vlCobrado, idPessoaSolicitante, idPessoaUtiliza) "
            "SELECT 100 + M.idMovimento, C.idContrato, 1, M.idMovimento, '2024-01-01', '2024-02-01', "
            "'2024-02-01', CASE WHEN IL.qtAtual = 1 THEN '2024-02-01' END, 39.90, C.idPessoa, C.idPessoa "
            "FROM estMovimento M INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
            "INNER JOIN estItem I ON I.idItem = IL.idItem "
            "INNER JOIN cntContrato C ON C.cdContrato = 50000 + (SELECT MIN(P.idPessoa) FROM tbgPessoa P "
            "WHERE P.nmPessoa LIKE 'TITULAR %') + CAST(SUBSTRING(I.cdTombamento, 3, 5) AS INT) % 1000 "
            "WHERE I.cdTombamento LIKE 'R-%'");
        c.execute(
            "INSERT INTO slvReserva (cdReserva, dtReserva, idItemLocal, qtItem, idContrato, idPessoaReserva, "
            "idLogradouro, nnEndereco, dsComplemento, dsTelefone, dsObservacao, idUsuarioReserva, cdStatus, "
            "cpfSolicitante, rgSolicitante, idFilial, idTipoReserva, qtdMesesLocacao) "
            "SELECT 1000 + N.n, '2025-03-01', IL.idItemLocal, 1, C.idContrato, C.idPessoa, "
            "C.idLogradouroReside, '10', '', '3222-0000', '', 1, "
            "CASE WHEN N.n < 1000 THEN 'ABERTA' ELSE 'CANCELADA' END, '52819306489', '998877', 1, 0, 2 "
            "FROM " +
            numeros +
            " INNER JOIN cntContrato C ON C.cdContrato = 50000 + (SELECT MIN(P.idPessoa) FROM tbgPessoa P "
            "WHERE P.nmPessoa LIKE 'TITULAR %') + N.n % 1000 "
            "INNER JOIN estItem I ON I.cdTombamento = 'R-' + CAST(N.n AS VARCHAR(5)) "
            "INNER JOIN estItemLocal IL ON IL.idItem = I.idItem WHERE N.n < 5000");
        local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
        local->nmLogin = "admin";
        local->idFilialUsuario = 1;
        local->dtServidor = QDateTime(QDate(2025, 3, 14), QTime(10, 30));
        local->Permissoes = {"1001", "1002", "1004"};
    }
};

Reservas &reservas()
{
    static Reservas instance;
    return instance;
}

// The holder's name starting with "TITULAR 01": 100 holders, 500 reservations shown.
void BuscaReservaPorTitular(benchmark::State &state)
{
    reservas();
    TfrmCadReserva f;
    f.show();
    QApplication::processEvents();
    f.cmbLocalizaPor->setCurrentText("Titular");
    f.EdtTextoLocaliza->setText("TITULAR 01");
    for (auto _ : state) {
        f.BtnLocaliza->click();
        if (f.QRY.recordCount() != 500)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(BuscaReservaPorTitular)->Unit(benchmark::kMillisecond);

// "Transformar Reserva" of an open reservation found by its number, up to the rental register filled from
// it; the search before and the closing of the new register after are outside the timing.
void TransformarReserva(benchmark::State &state)
{
    reservas();
    TfrmCadReserva f;
    f.cmbLocalizaPor->setCurrentText("Cód. Reserva");
    for (auto _ : state) {
        state.PauseTiming();
        f.show();
        QApplication::processEvents();
        f.EdtTextoLocaliza->setText("1500");
        f.BtnLocaliza->click();
        state.ResumeTiming();
        f.TransformarReserva1->trigger();
        state.PauseTiming();
        bool preenchida = false;
        for (QWidget *janela : QApplication::topLevelWidgets()) {
            if (auto *locacao = qobject_cast<TfrmCadLocacao *>(janela)) {
                preenchida = locacao->idReserva != 0 && !locacao->edtNmItem->text().isEmpty();
                locacao->close();
            }
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!preenchida)
            state.SkipWithError("no rental filled from the reservation");
        state.ResumeTiming();
    }
}
BENCHMARK(TransformarReserva)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
