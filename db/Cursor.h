#pragma once

#include "db/Backend.h"
#include "db/Dataset.h"

#include <QHash>
#include <memory>

namespace db {

// Walks the rows of an open result set the way forms read them: first/next/eof and fields by name. A
// cursor opened for browsing holds only the rows read so far and reads more from the open statement as it
// moves, as a grid scrolls, or when the whole result set is asked for.
class Cursor
{
public:
    bool isOpen() const { return open_; }
    void close();

    void first();
    void next();
    bool eof() const;
    bool isEmpty() const { return !open_ || data_.isEmpty(); }
    // The rows of the whole result set, read or not.
    int recordCount() const;
    // recordCount() as a task for another thread, on a connection of its own; empty when every row is read
    // or the engine cannot open such a connection.
    std::function<qint64()> countElsewhere() const;
    // Current row, counted from 0; -1 when there is none.
    int recordIndex() const { return eof() ? -1 : row_; }
    // Makes that row (counted from 0) the current one; a row outside the result set leaves eof().
    void moveTo(int row);

    // The field of the current row; Null when there is no current row. A name the result set does not
    // have is an error.
    Value field(const QString &name) const;
    bool hasField(const QString &name) const { return data_.columnIndex(name) >= 0; }
    // Every row of the result set: the rows not read yet are read first.
    const Dataset &dataset() const;

    // Reads every row, sorts them ascending by the fields, in order, under the database's default
    // collation (case- and trailing-blank-insensitive), and moves to the first row. Rows with equal
    // fields keep their order; Null sorts first. A name the result set does not have is an error.
    void sortBy(const QStringList &fields);
    // A copy of the rows whose field equals the text as the database compares texts (case, accents and
    // trailing blanks aside), in their order; Null never equals. A name the result set does not have is
    // an error.
    Dataset rowsWhere(const QString &field, const QString &text) const;
    // What SELECT field, SUM(summed) ... GROUP BY field ORDER BY field gives over the rows, for a decimal
    // `summed`: fields equal as the database compares them make one row, named as the first of them;
    // Null sorts first; a sum of Nulls alone is Null. A name the result set does not have is an error.
    Dataset sumsBy(const QString &field, const QString &summed) const;

    // The rows read so far, and reading more of them.
    const Dataset &rowsRead() const { return data_; }
    bool hasUnreadRows() const { return rest_ != nullptr; }
    // Reads up to `count` more rows; false when none was left. A failed read ends the reading and throws.
    bool readMore(int count) const;

    // Expires when the cursor is destroyed: a view that shows its rows lets go of it then.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

    // The label a field shows in place of its name (grid titles, exports); the name when none was given.
    // Labels stay when the query is closed and opened again.
    void setDisplayLabel(const QString &field, const QString &label);
    QString displayLabel(const QString &field) const;

protected:
    void show(Dataset data);
    void show(OpenedRows opened);

private:
    // Reading is not a change of the result set: a const cursor reads the rows it stands for.
    mutable Dataset data_;
    mutable std::unique_ptr<RowStream> rest_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
    QHash<QString, QString> labels_; // by lower-case field name
    int row_ = 0;
    bool open_ = false;
};

} // namespace db
