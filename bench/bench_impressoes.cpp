// The rental's papers on the program's own path, on the demo database grown to 10,000 open rentals with
// 30,000 invoices: the contract built and written to PDF, and a return's "&Grava" through its history
// lines, the notices and the receipt's pages handed to the preview.
//   solvena_bench_impressoes --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/Numeros.h"
#include "bench/ProgramaNoBancoEmbutido.h"
#include "controls/MaskEdit.h"
#include "operations/ufrmCadDevolucao.h"
#include "operations/ufrmImpContratoLocacao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The demo data plus 10,000 items at FILIAL CENTRO's place (R-0 to R-9999), each out on an open rental of
// contract 10231 for Maria (numbers 1000 up), with three invoices: two paid, one due in April.
struct Devolucoes
{
    ProgramaNoBancoEmbutido programa{SOLVENA_DATABASE_DIR};
    db::Connection &c = programa.dm->ADOConnection1;

    Devolucoes()
    {
        const QString numeros = bench::kNumeros;
        c.execute(
            "INSERT INTO estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao) "
            "SELECT 'ANDADOR ' + CAST(n AS VARCHAR(5)), 'R-' + CAST(n AS VARCHAR(5)), 1, 1, 19.90 FROM " +
            numeros);
        c.execute("INSERT INTO estItemLocal (idItem, idLocal, qtAtual) SELECT I.idItem, L.idLocal, 0 "
                  "FROM estItem I, estLocal L INNER JOIN tbgFilial F ON F.idFilial = L.idFilial "
                  "WHERE I.cdTombamento LIKE 'R-%' AND F.nmFilial = 'FILIAL CENTRO'");
        c.execute(
            "INSERT INTO estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento) "
            "SELECT IL.idItemLocal, 1, 1, 19.90, '2025-01-01' FROM estItemLocal IL "
            "INNER JOIN estItem I ON I.idItem = IL.idItem WHERE I.cdTombamento LIKE 'R-%'");
        c.execute(
            "INSERT INTO slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
            "dtPrevisaoDevolucao, vlCobrado, idPessoaSolicitante, idLogradouroSolicitante, "
            "nnEnderecoTitular, cpfSolicitante, idPessoaUtiliza, Bonificacao) "
            "SELECT 1000 + M.idMovimento, C.idContrato, C.idFilial, M.idMovimento, '2025-01-01', "
            "'2025-04-01', '2025-04-01', 19.90, P.idPessoa, C.idLogradouroReside, '120', '41827365080', "
            "P.idPessoa, 2 "
            "FROM estMovimento M INNER JOIN estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
            "INNER JOIN estItem I ON I.idItem = IL.idItem, cntContrato C, tbgPessoa P "
            "WHERE I.cdTombamento LIKE 'R-%' AND C.cdContrato = 10231 "
            "AND P.nmPessoa = 'MARIA APARECIDA PEREIRA'");
        // In rental order, three by three: the keys tell each invoice's rental.
        const int antes = int(c.query("SELECT ISNULL(MAX(idFatura), 0) FROM cntFatura").value(0, 0).toInt());
        const int primeira =
            int(c.query("SELECT MIN(idLocacao) FROM slvLocacao WHERE cdLocacao > 1000").value(0, 0).toInt());
        c.execute(
            "INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, "
            "idTipoFatura) "
            "SELECT L.idContrato, K.cdReferencia, K.dtVencimento, K.dtPago, 19.90, K.vlPago, 2 "
            "FROM slvLocacao L, (SELECT 1 AS nnOrdem, '02/2025' AS cdReferencia, '2025-02-01' AS "
            "dtVencimento, '2025-02-01' AS dtPago, 19.90 AS vlPago UNION ALL SELECT 2, '03/2025', "
            "'2025-03-01', '2025-03-01', 19.90 UNION ALL SELECT 3, '04/2025', '2025-04-01', NULL, NULL) K "
            "WHERE L.cdLocacao > 1000 ORDER BY L.idLocacao, K.nnOrdem");
        c.execute(
            "INSERT INTO slvFaturaLocacao (idLocacao, idFatura) SELECT :primeira + (F.idFatura - :antes - 1) "
            "/ 3, F.idFatura FROM cntFatura F WHERE F.idFatura > :antes",
            {{"primeira", primeira}, {"antes", antes}});
        Local->idUsuario =
            int(c.query("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'").value(0, 0).toInt());
        Local->nmLogin = "admin";
        Local->Nome = "ADMINISTRADOR";
        Local->idFilialUsuario = 1;
        // The server's clock on the day the demo data describe: the April invoices are not due yet.
        Local->dtServidor = QDateTime(QDate(2025, 3, 14), QTime(10, 30));
        db::sqlite::engineClock().fix(Local->dtServidor);
    }

    int primeiraLocacao() const
    {
        return int(
            c.query("SELECT MIN(cdLocacao) FROM slvLocacao WHERE cdLocacao > 1000").value(0, 0).toInt());
    }
};

Devolucoes &devolucoes()
{
    static Devolucoes instance;
    return instance;
}

// The contract of a grown rental: its one row built, laid out and written to a PDF file.
void ContratoEmPdf(benchmark::State &state)
{
    Devolucoes &dados = devolucoes();
    QTemporaryDir pasta;
    TfrmImpContratoLocacao f;
    f.idLocacao = int(dados.c
                          .query("SELECT idLocacao FROM slvLocacao WHERE cdLocacao = :cd",
                                 {{"cd", dados.primeiraLocacao() + 5000}})
                          .value(0, 0)
                          .toInt());
    std::shared_ptr<const report::Exporter> pdf;
    for (const auto &exportacao : report::Report::standardExporters())
        if (exportacao->label() == "PDF")
            pdf = exportacao;
    for (auto _ : state) {
        f.MontaLocacao();
        if (f.qryLocacao.recordCount() != 1 ||
            !Local->CarregaRelatorio("ContratoLocacao.fr3", f.frxContrato)) {
            state.SkipWithError("no contract");
            break;
        }
        f.frxContrato.clearBindings();
        f.frxContrato.setDataset("Contrato", f.qryLocacao.dataset());
        if (!f.frxContrato.exportTo(*pdf, pasta.filePath("contrato.pdf"))) {
            state.SkipWithError(qPrintable(f.frxContrato.error()));
            break;
        }
    }
}
BENCHMARK(ContratoEmPdf)->Unit(benchmark::kMillisecond);

// "&Grava" of a return: the procedure, the list reloaded, two history lines, the success message, the
// receipt's pages handed to the preview and the two notices. The search, "&Devolver" and the name typed
// are outside the timing; each iteration returns the next rental.
void DevolucaoGrava(benchmark::State &state)
{
    Devolucoes &dados = devolucoes();
    TfrmCadDevolucao f;
    f.show();
    QApplication::processEvents();
    // Each rental is returned once, across repetitions.
    static int proxima = dados.primeiraLocacao();
    for (auto _ : state) {
        state.PauseTiming();
        f.PGC->setCurrentWidget(f.tbsLista);
        f.cmbLocalizaPor->setCurrentIndex(0);
        f.EdtTextoLocaliza->setText(QString::number(proxima++));
        f.BtnLocaliza->click();
        f.tbtAltera->click();
        f.edtPessoaDevolve->setText("MARIA APARECIDA PEREIRA");
        dados.programa.interface->mensagens.clear();
        dados.programa.interface->relatorios.clear();
        state.ResumeTiming();
        f.tbtGrava->click();
        if (f.GetOp() != TOperacao::b || dados.programa.interface->relatorios.size() != 1 ||
            dados.programa.interface->mensagens.size() != 2) {
            state.SkipWithError(qPrintable("not returned: " + dados.programa.interface->textos().join("|")));
            break;
        }
    }
}
BENCHMARK(DevolucaoGrava)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
