/*
 * Builds the example report's data from row numbers alone, with no clock or random source, so a
 * given row count yields the same datasets each time, and names the folder its templates are read
 * from.
 */
#include "tests/report/ReportExample.h"

#include "db/Decimal.h"

namespace testsupport {

ExampleData makeExampleData(int rows)
{
    using db::Column;
    using db::Type;
    ExampleData data;
    data.relatorio = db::Dataset({{"nmRegional", Type::Text},
                                  {"nmFilial", Type::Text},
                                  {"Cod", Type::Integer},
                                  {"cdReferencia", Type::Text},
                                  {"dtPago", Type::DateTime},
                                  {"TipoBaixa", Type::Text},
                                  {"vlPago", Type::Decimal, 2}});
    const char *branches[][2] = {
        {"CENTRO", "FILIAL CENTRO"}, {"CENTRO", "FILIAL NORTE"}, {"SUL", "FILIAL SUL"}};
    const QDateTime start(QDate(2025, 3, 1), QTime(8, 30));
    for (int i = 0; i < rows; ++i) {
        // Integer division cuts the rows into three unbroken runs, which keeps each branch's lines
        // together: with 10 rows, 0 to 3 give 0, 4 to 6 give 1 and 7 to 9 give 2. As i stays below
        // rows the index never reaches 3, and zero rows never get to the division.
        const int branch = i * 3 / rows;
        data.relatorio.addRow({branches[branch][0], branches[branch][1], 1000 + i,
                               QStringLiteral("%1/2025").arg(i % 12 + 1, 2, 10, QChar('0')),
                               start.addSecs(i * 3700),
                               i % 4 == 3 ? "Venda com entrega e montagem no endereço do titular" : "Locação",
                               db::Decimal(12345 + i * 1001, 2)});
    }
    data.documentos = db::Dataset(
        {{"nmFilial", Type::Text}, {"nmFormaPagamento", Type::Text}, {"vlPagamento", Type::Decimal, 2}});
    // The lower case differs from FILIAL CENTRO in relatorio, so only a comparison that ignores
    // case pairs the two.
    data.documentos.addRow({"filial centro", "Cheque", db::Decimal(5000, 2)});
    data.documentos.addRow({"FILIAL SUL", "Cartão de Crédito", db::Decimal(2550, 2)});
    data.documentos.addRow({"FILIAL SUL", "Depósito Bancário", db::Decimal(1000, 2)});
    data.resumo =
        db::Dataset({{"TipoBaixa", Type::Text}, {"Qtd", Type::Integer}, {"Total", Type::Decimal, 2}});
    data.resumo.addRow({"Locação", 3, db::Decimal(30000, 2)});
    data.resumo.addRow({"Venda", 1, db::Decimal(10000, 2)});
    data.resumo.addRow({"Recorrência", 0, db::Decimal(0, 2)});
    // This dataset has its column but no rows.
    data.pendencias = db::Dataset({{"dsPendencia", Type::Text}});
    return data;
}

QString exampleTemplatesFolder()
{
    return QStringLiteral(SOLVENA_SOURCE_DIR "/tests/report/Relatorios");
}

} // namespace testsupport
