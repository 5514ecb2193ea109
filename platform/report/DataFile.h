#pragma once

#include "db/Dataset.h"
#include "platform/report/RenderInput.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace report {

// Datasets from files, for the command-line renderer and for test fixtures.
//
// CSV: the first line names the columns as "name:type" (type text, integer, float, decimal(scale), date,
// datetime, boolean; text when omitted), separated by ',' or ';'; fields may be quoted ("" for a quote).
// An empty unquoted field is Null. Numbers use '.', dates yyyy-MM-dd, date-times yyyy-MM-dd HH:mm[:ss].
//
// JSON: {"columns": ["name:type", ...], "rows": [[value, ...], ...]} with the same types; a row may also
// be an object keyed by column name.
std::optional<db::Dataset> readCsvDataset(const QByteArray &content, QString *error);
std::optional<db::Dataset> readJsonDataset(const QByteArray &content, QString *error);
// By the file's suffix (.csv or .json).
std::optional<db::Dataset> readDatasetFile(const QString &path, QString *error);
bool isJsonFile(const QString &path);

// The rows of a CSV file, read from the file when they are asked for: opening reads the file through once,
// checking every value as readCsvDataset does, and keeps only where each row starts (8 bytes a row). The
// file must not change while it is open; one thread reads it.
class CsvFileRows final : public RowSource
{
public:
    // Null with the error readDatasetFile would give.
    static std::unique_ptr<CsvFileRows> open(const QString &path, QString *error);
    ~CsvFileRows() override;

    int columnIndex(const QString &name) const override;
    int rowCount() const override;
    // Reads the row's record again when another row was read last.
    db::Value value(int row, int column) const override;

private:
    struct Reader;
    explicit CsvFileRows(std::unique_ptr<Reader> reader);

    std::unique_ptr<Reader> reader_; // moves through the file as rows are read
};

} // namespace report
