#include "platform/report/DataFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <string>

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

// A moment written with every digit, "yyyy-MM-dd[ HH:mm[:ss[.zzz]]]", read without the general parser;
// invalid for any other text, which that parser then reads.
QDateTime plainMoment(const QString &text)
{
    static const QString shape = QStringLiteral("0000-00-00 00:00:00.000");
    const qsizetype size = text.size();
    if (size != 10 && size != 16 && size != 19 && size != 23)
        return {};
    for (qsizetype i = 0; i < size; ++i)
        if (shape[i] == '0' ? !text[i].isDigit() || text[i].unicode() > '9' : text[i] != shape[i])
            return {};
    const auto number = [&](qsizetype from, qsizetype digits) {
        int value = 0;
        for (qsizetype i = from; i < from + digits; ++i)
            value = value * 10 + (text[i].unicode() - '0');
        return value;
    };
    const auto part = [&](qsizetype from, qsizetype digits) {
        return size > from ? number(from, digits) : 0;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(part(11, 2), part(14, 2), part(17, 2), part(20, 3));
    const QDateTime moment(date, time);
    // An hour a change of clocks skips is left to the general parser.
    return moment.isValid() && moment.date() == date && moment.time() == time ? moment : QDateTime();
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
        QDateTime dt = plainMoment(text);
        for (const char *format :
             {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            if (dt.isValid())
                break;
            dt = QDateTime::fromString(text, format);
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

// One CSV record: its fields' bytes, quotes taken off, one after another, and where each field ends.
struct CsvRecord
{
    struct Field
    {
        size_t end;
        bool quoted;
    };
    std::string bytes;
    std::vector<Field> fields;

    size_t size() const { return fields.size(); }
    bool quoted(size_t i) const { return fields[i].quoted; }
    bool isEmpty(size_t i) const { return start(i) == fields[i].end; }
    QString text(size_t i) const
    {
        return QString::fromUtf8(bytes.data() + start(i), qsizetype(fields[i].end - start(i)));
    }
    bool isBlank() const { return size() == 1 && isEmpty(0) && !quoted(0); }

private:
    size_t start(size_t i) const { return i == 0 ? 0 : fields[i - 1].end; }
};

// Splits the CSV records of a device as it is read, keeping whether each field was quoted. Quotes,
// separators and line ends are single bytes in UTF-8, so each field is decoded alone.
class CsvRecords
{
public:
    explicit CsvRecords(QIODevice &device) : device_(device) {}

    // The separator, from the first line: ';' when it has semicolons and no commas.
    char separator()
    {
        qsizetype end;
        while ((end = buffer_.indexOf('\n', at_)) < 0 && fill(true)) {
        }
        const QByteArrayView first =
            QByteArrayView(buffer_).sliced(at_, (end < 0 ? buffer_.size() : end) - at_);
        return first.contains(';') && !first.contains(',') ? ';' : ',';
    }

    // The next record, false after the last.
    bool next(CsvRecord &record, char separator)
    {
        record.bytes.clear();
        record.fields.clear();
        bool quoted = false;
        bool inQuotes = false;
        auto endField = [&] {
            record.fields.push_back({record.bytes.size(), quoted});
            quoted = false;
        };
        const auto endsPlainText = [separator](char byte) {
            return byte == separator || byte == '"' || byte == '\n' || byte == '\r';
        };
        for (int c; (c = get()) >= 0;) {
            if (inQuotes) {
                if (c == '"' && peek() == '"') {
                    record.bytes += '"';
                    get();
                } else if (c == '"') {
                    inQuotes = false;
                } else {
                    record.bytes += char(c);
                    takeUntil(record.bytes, [](char byte) { return byte == '"'; });
                }
            } else if (c == '"') {
                inQuotes = true;
                quoted = true;
            } else if (c == separator) {
                endField();
            } else if (c == '\n' || c == '\r') {
                if (c == '\r' && peek() == '\n')
                    get();
                endField();
                return true;
            } else {
                record.bytes += char(c);
                takeUntil(record.bytes, endsPlainText);
            }
        }
        if (record.bytes.empty() && !quoted && record.fields.empty())
            return false;
        endField();
        return true;
    }

    // Where the next record starts in the device.
    qint64 position() const { return device_.pos() - (buffer_.size() - at_); }

    // The next record read starts at `position`; the device is read again only outside the bytes held.
    void moveTo(qint64 position)
    {
        const qint64 held = device_.pos() - buffer_.size();
        if (position >= held && position <= device_.pos()) {
            at_ = position - held;
            return;
        }
        device_.seek(position);
        buffer_.clear();
        at_ = 0;
    }

private:
    // Reads on; `keep` keeps the bytes not yet taken. The buffer always holds the bytes just before the
    // device's position.
    bool fill(bool keep = false)
    {
        const QByteArray more = device_.read(kChunk);
        if (more.isEmpty())
            return false;
        buffer_ = keep ? buffer_.mid(at_) + more : more;
        at_ = 0;
        return true;
    }
    // Adds the bytes held up to the first that `stops` is true for, which is left to read.
    template <typename Stop> void takeUntil(std::string &bytes, Stop stops)
    {
        qsizetype end = at_;
        while (end < buffer_.size() && !stops(buffer_.at(end)))
            ++end;
        bytes.append(buffer_.constData() + at_, size_t(end - at_));
        at_ = end;
    }
    int get()
    {
        if (at_ == buffer_.size() && !fill())
            return -1;
        return uchar(buffer_.at(at_++));
    }
    int peek()
    {
        if (at_ == buffer_.size() && !fill())
            return -1;
        return uchar(buffer_.at(at_));
    }

    static constexpr qint64 kChunk = 1 << 16;
    QIODevice &device_;
    QByteArray buffer_;
    qsizetype at_ = 0;
};

// An empty field not quoted is Null.
std::optional<db::Value> fieldValue(const db::Column &column, const CsvRecord &record, size_t field,
                                    QString *error)
{
    if (record.isEmpty(field) && !record.quoted(field))
        return db::Value();
    return parseText(column, record.text(field), error);
}

// The header line's columns.
std::optional<std::vector<db::Column>> readHeader(CsvRecords &records, char separator, QString *error)
{
    CsvRecord record;
    if (!records.next(record, separator)) {
        *error = QStringLiteral("the file has no header line");
        return std::nullopt;
    }
    std::vector<db::Column> columns;
    for (size_t i = 0; i < record.size(); ++i) {
        const auto column = parseColumn(record.text(i), error);
        if (!column)
            return std::nullopt;
        columns.push_back(*column);
    }
    return columns;
}

// Reads the records after the header, checking every value; `take` gets each row's values and where its
// record starts. Blank lines are skipped.
bool readRows(CsvRecords &records, char separator, const std::vector<db::Column> &columns, QString *error,
              const std::function<void(qint64 start, std::vector<db::Value> &&row)> &take)
{
    CsvRecord record;
    for (int line = 2;; ++line) {
        const qint64 start = records.position();
        if (!records.next(record, separator))
            return true;
        if (record.isBlank())
            continue;
        if (record.size() != columns.size()) {
            *error = QStringLiteral("line %1 has %2 fields, the header %3")
                         .arg(line)
                         .arg(record.size())
                         .arg(columns.size());
            return false;
        }
        std::vector<db::Value> row;
        row.reserve(columns.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            auto value = fieldValue(columns[c], record, c, error);
            if (!value)
                return false;
            row.push_back(std::move(*value));
        }
        take(start, std::move(row));
    }
}

// Rows are added as they are read: the file is never held whole.
std::optional<db::Dataset> readCsv(QIODevice &device, QString *error)
{
    CsvRecords records(device);
    const char separator = records.separator();
    const auto columns = readHeader(records, separator, error);
    if (!columns)
        return std::nullopt;
    db::Dataset dataset(*columns);
    if (!readRows(records, separator, *columns, error,
                  [&](qint64, std::vector<db::Value> &&row) { dataset.addRow(std::move(row)); }))
        return std::nullopt;
    return dataset;
}

} // namespace

bool isJsonFile(const QString &path)
{
    return QFileInfo(path).suffix().compare("json", Qt::CaseInsensitive) == 0;
}

struct CsvFileRows::Reader
{
    explicit Reader(const QString &path) : file(path), records(file) {}

    QFile file;
    CsvRecords records;
    char separator = ',';
    std::vector<db::Column> columns;
    std::vector<qint64> starts; // where each row's record starts in the file
    // The row last read, its fields and the values taken from them so far.
    int current = -1;
    CsvRecord record;
    std::vector<std::optional<db::Value>> values;
};

CsvFileRows::CsvFileRows(std::unique_ptr<Reader> reader) : reader_(std::move(reader)) {}

CsvFileRows::~CsvFileRows() = default;

std::unique_ptr<CsvFileRows> CsvFileRows::open(const QString &path, QString *error)
{
    auto reader = std::make_unique<Reader>(path);
    if (!reader->file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, reader->file.errorString());
        return nullptr;
    }
    reader->separator = reader->records.separator();
    auto columns = readHeader(reader->records, reader->separator, error);
    if (!columns ||
        !readRows(reader->records, reader->separator, *columns, error,
                  [&](qint64 start, std::vector<db::Value> &&) { reader->starts.push_back(start); })) {
        *error = path + ": " + *error;
        return nullptr;
    }
    reader->columns = std::move(*columns);
    return std::unique_ptr<CsvFileRows>(new CsvFileRows(std::move(reader)));
}

int CsvFileRows::columnIndex(const QString &name) const
{
    const auto &columns = reader_->columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int CsvFileRows::rowCount() const
{
    return int(reader_->starts.size());
}

db::Value CsvFileRows::value(int row, int column) const
{
    Reader &reader = *reader_;
    if (row < 0 || row >= rowCount() || column < 0 || column >= int(reader.columns.size()))
        return {};
    if (row != reader.current) {
        reader.records.moveTo(reader.starts[size_t(row)]);
        reader.records.next(reader.record, reader.separator); // no fields past the file's end
        reader.current = row;
        reader.values.assign(reader.columns.size(), std::nullopt);
    }
    std::optional<db::Value> &value = reader.values[size_t(column)];
    if (!value && size_t(column) < reader.record.size()) {
        QString error; // the value was checked on opening
        value = fieldValue(reader.columns[size_t(column)], reader.record, size_t(column), &error);
    }
    return value.value_or(db::Value());
}

std::optional<db::Dataset> readCsvDataset(const QByteArray &content, QString *error)
{
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    return readCsv(buffer, error);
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
    auto dataset = isJsonFile(path) ? readJsonDataset(file.readAll(), error) : readCsv(file, error);
    if (!dataset)
        *error = path + ": " + *error;
    return dataset;
}

} // namespace report
