#pragma once

#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

struct Column
{
    QString name;
    Type type = Type::Text;
    int scale = 0; // digits after the point, for Decimal columns
};

// A result set held in memory: named, typed columns and rows of values.
class Dataset
{
public:
    Dataset() = default;
    explicit Dataset(std::vector<Column> columns) : columns_(std::move(columns)) {}

    const std::vector<Column> &columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }

    // Index of the column with that name, compared case-insensitively; -1 when absent.
    int columnIndex(const QString &name) const;
    QStringList columnNames() const;

    // Null when the row or the column does not exist.
    Value value(int row, int column) const;
    Value value(int row, const QString &columnName) const;

    void addRow(std::vector<Value> row);
    const std::vector<Value> &row(int index) const { return rows_.at(index); }

    // Puts the rows in the order given: `order[i]` is the index of the row that becomes row i (each row
    // once).
    void reorderRows(const std::vector<int> &order);

private:
    std::vector<Column> columns_;
    std::vector<std::vector<Value>> rows_;
};

} // namespace db
