#include "db/Dataset.h"

#include <stdexcept>

namespace db {

int Dataset::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i) {
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList Dataset::columnNames() const
{
    QStringList names;
    for (const auto &column : columns_)
        names << column.name;
    return names;
}

Value Dataset::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return rows_[row][column];
}

Value Dataset::value(int row, const QString &columnName) const
{
    return value(row, columnIndex(columnName));
}

void Dataset::addRow(std::vector<Value> row)
{
    if (int(row.size()) != columnCount())
        throw std::invalid_argument("row width differs from the dataset's columns");
    rows_.push_back(std::move(row));
}

void Dataset::reorderRows(const std::vector<int> &order)
{
    if (order.size() != rows_.size())
        throw std::invalid_argument("the order does not name every row");
    std::vector<std::vector<Value>> reordered;
    reordered.reserve(rows_.size());
    for (const int index : order)
        reordered.push_back(std::move(rows_.at(index)));
    rows_ = std::move(reordered);
}

} // namespace db
