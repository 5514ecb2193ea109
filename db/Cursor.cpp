#include "db/Cursor.h"

#include "db/Error.h"
#include "db/tsql/Collation.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace db {

namespace {

// Rows read at a time when the cursor moves past the rows it holds.
constexpr int kRowsPerRead = 256;

bool isNumber(Type type)
{
    return type == Type::Boolean || type == Type::Integer || type == Type::Float || type == Type::Decimal;
}

int sign(auto order)
{
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// A field of a row as the sort compares it, worked out once: texts as UTF-8, dates and times as the wall
// clock reads them (as the database's text order has them).
struct SortKey
{
    const Value *value = nullptr;
    Type type = Type::Null;
    QByteArray text;
    qint64 moment = 0;

    explicit SortKey(const Value &v) : value(&v), type(v.type())
    {
        if (type == Type::Text) {
            text = v.get<QString>()->toUtf8();
        } else if (type == Type::Date || type == Type::DateTime) {
            const QDateTime when = v.toDateTime();
            moment = when.date().toJulianDay() * 86400000 + when.time().msecsSinceStartOfDay();
            type = Type::DateTime;
        }
    }
};

// SQL Server's ascending order: Null first, numbers by value, dates by time, texts under the default
// collation. Values of kinds that do not compare sort by kind.
int compareForSort(const SortKey &a, const SortKey &b)
{
    const Type x = a.type, y = b.type;
    if (x == Type::Null || y == Type::Null)
        return sign(int(x != Type::Null) - int(y != Type::Null));
    if (x == Type::Text && y == Type::Text)
        return tsql::compareText({a.text.constData(), std::size_t(a.text.size())},
                                 {b.text.constData(), std::size_t(b.text.size())},
                                 tsql::Accents::Significant);
    if (isNumber(x) && isNumber(y)) {
        if (x == Type::Float || y == Type::Float)
            return sign(a.value->toDouble() <=> b.value->toDouble());
        const auto exact = [](const Value &v) {
            return v.type() == Type::Decimal ? *v.get<Decimal>() : Decimal::fromInt(v.toInt());
        };
        return sign(exact(*a.value) <=> exact(*b.value));
    }
    if (x == Type::DateTime && y == Type::DateTime)
        return sign(a.moment <=> b.moment);
    return sign(int(x) <=> int(y));
}

int columnOf(const Dataset &rows, const QString &name)
{
    const int column = rows.columnIndex(name);
    if (column < 0)
        throw Error(QString("Field '%1' not found.").arg(name));
    return column;
}

int compareKeys(const std::vector<SortKey> &a, const std::vector<SortKey> &b)
{
    for (std::size_t field = 0; field < a.size(); ++field) {
        if (const int result = compareForSort(a[field], b[field]))
            return result;
    }
    return 0;
}

// The rows' keys in the fields, and the rows in their order by them; equal keys keep the rows' order.
struct KeyedOrder
{
    std::vector<std::vector<SortKey>> keys;
    std::vector<int> order;
};

KeyedOrder orderBy(const Dataset &rows, const QStringList &fields)
{
    std::vector<int> columns;
    for (const QString &name : fields)
        columns.push_back(columnOf(rows, name));
    KeyedOrder sorted{std::vector<std::vector<SortKey>>(rows.rowCount()), std::vector<int>(rows.rowCount())};
    for (int row = 0; row < rows.rowCount(); ++row)
        for (const int column : columns)
            sorted.keys[row].emplace_back(rows.row(row)[column]);
    std::iota(sorted.order.begin(), sorted.order.end(), 0);
    std::stable_sort(sorted.order.begin(), sorted.order.end(),
                     [&keys = sorted.keys](int a, int b) { return compareKeys(keys[a], keys[b]) < 0; });
    return sorted;
}

} // namespace

void Cursor::show(Dataset data)
{
    show(OpenedRows{std::move(data), nullptr});
}

void Cursor::show(OpenedRows opened)
{
    data_ = std::move(opened.rows);
    rest_ = std::move(opened.rest);
    row_ = 0;
    open_ = true;
}

void Cursor::close()
{
    rest_.reset();
    data_ = Dataset();
    row_ = 0;
    open_ = false;
}

bool Cursor::readMore(int count) const
{
    if (!rest_)
        return false;
    try {
        if (rest_->fetch(count, data_))
            return true;
    } catch (...) {
        rest_.reset();
        throw;
    }
    rest_.reset();
    return false;
}

int Cursor::recordCount() const
{
    if (!open_)
        return 0;
    return rest_ ? int(rest_->rowCount()) : data_.rowCount();
}

std::function<qint64()> Cursor::countElsewhere() const
{
    return open_ && rest_ ? rest_->countElsewhere() : std::function<qint64()>();
}

const Dataset &Cursor::dataset() const
{
    while (readMore(kRowsPerRead * 16)) {
    }
    return data_;
}

void Cursor::sortBy(const QStringList &fields)
{
    const std::vector<int> order = orderBy(dataset(), fields).order;
    data_.reorderRows(order);
    row_ = 0;
}

Dataset Cursor::rowsWhere(const QString &field, const QString &text) const
{
    const Dataset &rows = dataset();
    const int column = columnOf(rows, field);
    const QByteArray wanted = text.toUtf8();
    Dataset copy(rows.columns());
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Value &value = rows.row(row)[column];
        if (value.isNull())
            continue;
        const QByteArray found = value.toString().toUtf8();
        if (tsql::compareText({found.constData(), std::size_t(found.size())},
                              {wanted.constData(), std::size_t(wanted.size())}, tsql::Accents::Ignored) == 0)
            copy.addRow(rows.row(row));
    }
    return copy;
}

void Cursor::first()
{
    row_ = 0;
}

void Cursor::next()
{
    if (!eof())
        moveTo(row_ + 1);
}

void Cursor::moveTo(int row)
{
    while (row >= data_.rowCount() && readMore(std::max(kRowsPerRead, row + 1 - data_.rowCount()))) {
    }
    row_ = row < 0 ? data_.rowCount() : row;
}

bool Cursor::eof() const
{
    return !open_ || row_ >= data_.rowCount();
}

Value Cursor::field(const QString &name) const
{
    if (!open_)
        return {};
    const int column = data_.columnIndex(name);
    if (column < 0)
        throw Error(QString("Field '%1' not found.").arg(name));
    return data_.value(row_, column);
}

void Cursor::setDisplayLabel(const QString &field, const QString &label)
{
    labels_.insert(field.toLower(), label);
}

QString Cursor::displayLabel(const QString &field) const
{
    const QString label = labels_.value(field.toLower());
    return label.isEmpty() ? field : label;
}

Dataset Cursor::sumsBy(const QStringList &fields, const QString &summed, const QString &sumName,
                       const QString &countName) const
{
    const Dataset &rows = dataset();
    const int value = columnOf(rows, summed);
    const int scale = rows.columns()[value].scale;
    std::vector<int> keyColumns;
    std::vector<Column> columns;
    for (const QString &field : fields) {
        keyColumns.push_back(columnOf(rows, field));
        columns.push_back(rows.columns()[keyColumns.back()]);
    }
    columns.push_back({sumName.isEmpty() ? rows.columns()[value].name : sumName, Type::Decimal, scale});
    if (!countName.isEmpty())
        columns.push_back({countName, Type::Integer});

    // A few groups over many rows: each row finds its group in a map kept in the keys' order.
    struct Group
    {
        int first;
        Value sum;
        qint64 count = 0;
    };
    const auto keysLess = [](const std::vector<SortKey> &a, const std::vector<SortKey> &b) {
        return compareKeys(a, b) < 0;
    };
    std::map<std::vector<SortKey>, Group, decltype(keysLess)> groups(keysLess);
    for (int row = 0; row < rows.rowCount(); ++row) {
        std::vector<SortKey> key;
        for (const int column : keyColumns)
            key.emplace_back(rows.row(row)[column]);
        Group &group = groups.try_emplace(std::move(key), Group{row, {}}).first->second;
        const Value &item = rows.row(row)[value];
        if (!item.isNull())
            group.sum =
                item.toDecimal(scale) + (group.sum.isNull() ? Decimal(0, scale) : *group.sum.get<Decimal>());
        ++group.count;
    }

    Dataset sums(columns);
    for (const auto &[key, group] : groups) {
        std::vector<Value> row;
        for (const int column : keyColumns)
            row.push_back(rows.row(group.first)[column]);
        row.push_back(group.sum);
        if (!countName.isEmpty())
            row.emplace_back(group.count);
        sums.addRow(std::move(row));
    }
    return sums;
}

} // namespace db
