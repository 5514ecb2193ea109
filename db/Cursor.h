#pragma once

#include "db/Dataset.h"

namespace db {

// Walks the rows of an open result set the way forms read them: first/next/eof and fields by name.
class Cursor
{
public:
    bool isOpen() const { return open_; }
    void close();

    void first();
    void next();
    bool eof() const;
    bool isEmpty() const { return !open_ || data_.isEmpty(); }
    int recordCount() const { return open_ ? data_.rowCount() : 0; }
    // Current row, counted from 0; -1 when there is none.
    int recordIndex() const { return eof() ? -1 : row_; }
    // Makes that row (counted from 0) the current one; a row outside the result set leaves eof().
    void moveTo(int row) { row_ = row < 0 ? data_.rowCount() : row; }

    // The field of the current row; Null when there is no current row. A name the result set does not
    // have is an error.
    Value field(const QString &name) const;
    bool hasField(const QString &name) const { return data_.columnIndex(name) >= 0; }
    const Dataset &dataset() const { return data_; }

protected:
    void show(Dataset data);

private:
    Dataset data_;
    int row_ = 0;
    bool open_ = false;
};

} // namespace db
