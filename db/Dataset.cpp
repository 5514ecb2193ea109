#include "db/Dataset.h"

#include <algorithm>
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

void Dataset::stableSortRows(const std::function<bool(const Row &, const Row &)> &less)
{
    std::stable_sort(rows_.begin(), rows_.end(), less);
}

} // namespace db
