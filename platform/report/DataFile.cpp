#include "platform/report/DataFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace report {
namespace {

std::optional<db::Column> parseColumn(const QString &header, QString *error)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([^:]+?)\s*(?::\s*(text|integer|float|decimal\((\d+)\)|date|datetime|boolean)\s*)?$)"));
    const auto match = pattern.match(header);
    if (!match.hasMatch()) {
        *error = QStringLiteral("bad column \"%1\"").arg(header);
        return std::nullopt;
    }
    db::Column column;
    column.name = match.captured(1);
    const QString type = match.captured(2);
    if (type.isEmpty() || type == "text")
        column.type = db::Type::Text;
    else if (type == "integer")
        column.type = db::Type::Integer;
    else if (type == "float")
        column.type = db::Type::Float;
    else if (type == "date")
        column.type = db::Type::Date;
    else if (type == "datetime")
        column.type = db::Type::DateTime;
    else if (type == "boolean")
        column.type = db::Type::Boolean;
    else {
        column.type = db::Type::Decimal;
        column.scale = match.captured(3).toInt();
    }
    return column;
}

std::optional<db::Value> parseText(const db::Column &column, const QString &text, QString *error)
{
    bool ok = true;
    db::Value value;
    switch (column.type) {
    case db::Type::Integer:
        value = text.toLongLong(&ok);
        break;
    case db::Type::Float:
        value = text.toDouble(&ok);
        break;
    case db::Type::Decimal: {
        const auto decimal = db::Decimal::parse(text);
        ok = decimal.has_value();
        if (ok)
            value = decimal->rescaled(column.scale);
        break;
    }
    case db::Type::Date:
    case db::Type::DateTime: {
        QDateTime dt;
        for (const char *format :
             {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            dt = QDateTime::fromString(text, format);
            if (dt.isValid())
                break;
        }
        ok = dt.isValid();
        value = dt;
        break;
    }
    case db::Type::Boolean:
        ok = text == "true" || text == "false" || text == "1" || text == "0";
        value = text == "true" || text == "1";
        break;
    default:
        value = text;
    }
    if (!ok) {
        *error = QStringLiteral("\"%1\" is not a valid value for column \"%2\"").arg(text, column.name);
        return std::nullopt;
    }
    return value;
}

std::optional<db::Value> parseJson(const db::Column &column, const QJsonValue &json, QString *error)
{
    if (json.isNull() || json.isUndefined())
        return db::Value();
    if (json.isString())
        return parseText(column, json.toString(), error);
    if (json.isBool())
        return column.type == db::Type::Text ? db::Value(json.toBool() ? "true" : "false")
                                             : db::Value(json.toBool());
    if (json.isDouble()) {
        const double number = json.toDouble();
        switch (column.type) {
        case db::Type::Decimal:
            return db::Value(db::Decimal::fromDouble(number, column.scale));
        case db::Type::Integer:
            return db::Value(qint64(number));
        case db::Type::Text:
            return db::Value(QString::number(number, 'g', 17));
        default:
            return db::Value(number);
        }
    }
    *error = QStringLiteral("unexpected value for column \"%1\"").arg(column.name);
    return std::nullopt;
}

// Splits CSV records, keeping whether each field was quoted.
std::vector<std::vector<std::pair<QString, bool>>> splitCsv(const QString &text, QChar separator)
{
    std::vector<std::vector<std::pair<QString, bool>>> records;
    std::vector<std::pair<QString, bool>> record;
    QString field;
    bool quoted = false;
    bool inQuotes = false;
    auto endField = [&] {
        record.emplace_back(field, quoted);
        field.clear();
        quoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            inQuotes = true;
            quoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endField();
            records.push_back(std::move(record));
            record.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || quoted || !record.empty()) {
        endField();
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

std::optional<db::Dataset> readCsvDataset(const QByteArray &content, QString *error)
{
    const QString text = QString::fromUtf8(content);
    const QString firstLine = text.section('\n', 0, 0);
    const QChar separator = firstLine.contains(';') && !firstLine.contains(',') ? QChar(';') : QChar(',');
    const auto records = splitCsv(text, separator);
    if (records.empty()) {
        *error = QStringLiteral("the file has no header line");
        return std::nullopt;
    }
    std::vector<db::Column> columns;
    for (const auto &[header, quoted] : records.front()) {
        const auto column = parseColumn(header, error);
        if (!column)
            return std::nullopt;
        columns.push_back(*column);
    }
    db::Dataset dataset(columns);
    for (size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() == 1 && records[r][0].first.isEmpty() && !records[r][0].second)
            continue; // blank line
        if (records[r].size() != columns.size()) {
            *error = QStringLiteral("line %1 has %2 fields, the header %3")
                         .arg(r + 1)
                         .arg(records[r].size())
                         .arg(columns.size());
            return std::nullopt;
        }
        std::vector<db::Value> row;
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto &[fieldText, quoted] = records[r][c];
            if (fieldText.isEmpty() && !quoted) {
                row.emplace_back();
                continue;
            }
            const auto value = parseText(columns[c], fieldText, error);
            if (!value)
                return std::nullopt;
            row.push_back(*value);
        }
        dataset.addRow(std::move(row));
    }
    return dataset;
}

std::optional<db::Dataset> readJsonDataset(const QByteArray &content, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(content, &parseError);
    if (!json.isObject()) {
        *error = parseError.error != QJsonParseError::NoError
                     ? parseError.errorString()
                     : QStringLiteral("the file must hold an object");
        return std::nullopt;
    }
    std::vector<db::Column> columns;
    for (const QJsonValue &header : json.object().value("columns").toArray()) {
        const auto column = parseColumn(header.toString(), error);
        if (!column)
            return std::nullopt;
        columns.push_back(*column);
    }
    db::Dataset dataset(columns);
    for (const QJsonValue &rowJson : json.object().value("rows").toArray()) {
        std::vector<db::Value> row;
        for (size_t c = 0; c < columns.size(); ++c) {
            const QJsonValue cell = rowJson.isArray() ? rowJson.toArray().at(qsizetype(c))
                                                      : rowJson.toObject().value(columns[c].name);
            const auto value = parseJson(columns[c], cell, error);
            if (!value)
                return std::nullopt;
            row.push_back(*value);
        }
        dataset.addRow(std::move(row));
    }
    return dataset;
}

std::optional<db::Dataset> readDatasetFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray content = file.readAll();
    const bool json = QFileInfo(path).suffix().compare("json", Qt::CaseInsensitive) == 0;
    auto dataset = json ? readJsonDataset(content, error) : readCsvDataset(content, error);
    if (!dataset)
        *error = path + ": " + *error;
    return dataset;
}

} // namespace report
