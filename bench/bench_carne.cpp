// The payment booklet of a rental with 12 open invoices, as the rental register prints it: the dataset
// "Carne" built, the template loaded and the coupons (bar code and picture) written to PDF, on the demo
// database.
//   solvena_bench_carne --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/ProgramaNoBancoEmbutido.h"
#include "operations/ufrmImpCarne.h"
#include "platform/report/Exporter.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

namespace {

constexpr int kFaturas = 12;

// The funeral home's picture as the booklet prints it: a logo-sized image.
QByteArray figura()
{
    QImage imagem(300, 120, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// Twelve open invoices of demo rental 1, due in 2026; gives the rental's key.
int locacaoComDozeFaturas(db::Connection &c)
{
    const int idLocacao =
        int(c.query("SELECT idLocacao FROM slvLocacao WHERE cdLocacao = 1").value(0, 0).toInt());
    c.execute("UPDATE cntFatura SET flExcluida = 1 WHERE dtPago IS NULL");
    for (int mes = 1; mes <= kFaturas; ++mes) {
        c.execute("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
                  "SELECT idContrato, :ref, :venc, 39.90, 2 FROM slvLocacao WHERE idLocacao = :id",
                  {{"ref", QString("%1/2026").arg(mes, 2, 10, QChar('0'))},
                   {"venc", QDateTime(QDate(2026, mes, 10), QTime(0, 0))},
                   {"id", idLocacao}});
        const db::Value idFatura = c.query("SELECT SCOPE_IDENTITY() AS id").value(0, 0);
        c.execute("INSERT INTO slvFaturaLocacao (idLocacao, idFatura) VALUES (:id, :fatura)",
                  {{"id", idLocacao}, {"fatura", idFatura}});
    }
    c.execute("DELETE FROM tbgimagem WHERE idImagem = 14");
    c.execute("INSERT INTO tbgimagem (idImagem, dsImagem, imagem) VALUES (14, 'LOGO', :img)",
              {{"img", figura()}});
    return idLocacao;
}

void CarneDeDozeFaturasEmPdf(benchmark::State &state)
{
    ProgramaNoBancoEmbutido programa(SOLVENA_DATABASE_DIR);
    programa.local->Versao = "1.0.7.6";
    programa.local->Implantacao.siteDoGrupo = "www.grupo.exemplo";
    const int idLocacao = locacaoComDozeFaturas(programa.dm->ADOConnection1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("carne.pdf");
    for (auto _ : state) {
        TfrmImpCarne f;
        f.idTipo = 0;
        f.MontaQryCarne(idLocacao);
        if (f.qryCarne.dataset().rowCount() != kFaturas || !f.frxReport1.loadTemplate("CarneLocacao.fr3")) {
            state.SkipWithError("no booklet");
            break;
        }
        f.frxReport1.setDataset("Carne", f.qryCarne.dataset());
        if (!f.frxReport1.exportTo(report::PdfExporter(), pdf)) {
            state.SkipWithError(f.frxReport1.error().toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(CarneDeDozeFaturasEmPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return rodaBenchmarks(argc, argv);
}
