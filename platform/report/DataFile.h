#pragma once

#include "db/Dataset.h"

#include <QByteArray>
#include <QString>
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

} // namespace report
