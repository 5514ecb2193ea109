#pragma once

#include "db/Dataset.h"

#include <QHash>
#include <QString>
#include <stdexcept>

namespace report {

// What the render and its checks throw.
class RenderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Rows a report reads that are not held in a db::Dataset, for example read from a file as they are asked.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // Compared case-insensitively; -1 when absent.
    virtual int columnIndex(const QString &name) const = 0;
    virtual int rowCount() const = 0;
    // Null when the row or the column does not exist.
    virtual db::Value value(int row, int column) const = 0;
};

// The rows bound to one name: a dataset in memory or a row source, which the caller keeps alive.
class BoundRows
{
public:
    BoundRows() = default;
    BoundRows(const db::Dataset *dataset) : dataset_(dataset) {}
    BoundRows(const RowSource *source) : source_(source) {}

    explicit operator bool() const { return dataset_ || source_; }
    int columnIndex(const QString &name) const
    {
        return dataset_ ? dataset_->columnIndex(name) : source_->columnIndex(name);
    }
    int rowCount() const { return dataset_ ? dataset_->rowCount() : source_->rowCount(); }
    bool isEmpty() const { return rowCount() == 0; }
    db::Value value(int row, int column) const
    {
        return dataset_ ? dataset_->value(row, column) : source_->value(row, column);
    }

private:
    const db::Dataset *dataset_ = nullptr;
    const RowSource *source_ = nullptr;
};

// Datasets by the name the template uses (compared case-insensitively).
using DatasetBindings = QHash<QString, BoundRows>;

} // namespace report
