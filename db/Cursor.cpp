#include "db/Cursor.h"

#include "db/Error.h"
#include "db/tsql/Collation.h"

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

// SQL Server's ascending order: Null first, numbers by value, dates by time, texts under the default
// collation. Values of kinds that do not compare sort by kind.
int compareForSort(const Value &a, const Value &b)
{
    const Type x = a.type(), y = b.type();
    if (x == Type::Null || y == Type::Null)
        return sign(int(x != Type::Null) - int(y != Type::Null));
    if (x == Type::Text && y == Type::Text) {
        const QByteArray p = a.get<QString>()->toUtf8(), q = b.get<QString>()->toUtf8();
        return tsql::compareText({p.constData(), std::size_t(p.size())},
                                 {q.constData(), std::size_t(q.size())}, tsql::Accents::Significant);
    }
    if (isNumber(x) && isNumber(y)) {
        if (x == Type::Float || y == Type::Float)
            return sign(a.toDouble() <=> b.toDouble());
        const auto exact = [](const Value &v) {
            return v.type() == Type::Decimal ? *v.get<Decimal>() : Decimal::fromInt(v.toInt());
        };
        return sign(exact(a) <=> exact(b));
    }
    const bool xDate = x == Type::Date || x == Type::DateTime, yDate = y == Type::Date || y == Type::DateTime;
    if (xDate && yDate)
        return sign(a.toDateTime().toMSecsSinceEpoch() <=> b.toDateTime().toMSecsSinceEpoch());
    return sign(int(x) <=> int(y));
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

const Dataset &Cursor::dataset() const
{
    while (readMore(kRowsPerRead * 16)) {
    }
    return data_;
}

void Cursor::sortBy(const QStringList &fields)
{
    const Dataset &rows = dataset();
    std::vector<int> columns;
    for (const QString &name : fields) {
        const int column = rows.columnIndex(name);
        if (column < 0)
            throw Error(QString("Field '%1' not found.").arg(name));
        columns.push_back(column);
    }
    data_.stableSortRows([&columns](const Dataset::Row &a, const Dataset::Row &b) {
        for (const int column : columns) {
            if (const int order = compareForSort(a[column], b[column]))
                return order < 0;
        }
        return false;
    });
    row_ = 0;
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

} // namespace db
