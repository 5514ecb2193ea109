#pragma once

#include "db/Cursor.h"
#include "db/Params.h"

#include <future>
#include <vector>

namespace db {

class Connection;

// A statement as forms use it: SQL text with ':name' parameters, opened to read rows or executed to change.
class Query : public Cursor
{
public:
    explicit Query(Connection &connection, const QString &sql = {});

    // Changing the text closes the query and keeps the parameter values.
    void setSql(const QString &sql);
    const QString &sql() const { return sql_; }

    Params &params() { return params_; }
    const Params &params() const { return params_; }
    void setParam(const QString &name, const Value &value) { params_.set(name, value); }
    Value param(const QString &name) const { return params_.value(name); }

    // Runs the statement and shows its first result set from the first row.
    void open();
    // Runs the statement and reads only its first rows, the rest as the cursor moves, a grid scrolls or
    // the whole result set is asked for: for long lists shown to a person. Until its last row is read or
    // the query is closed, the statement stays open and may see writes made meanwhile on the connection.
    void openForBrowsing();
    // Runs the statement; gives the rows it changed.
    qint64 execute();
    // Opens the queries at once, each on a connection of its own where its connection can offer one and is
    // in no transaction; a query that cannot, or whose reading there fails, is opened here afterwards, in
    // turn, so that its error is the one open() raises.
    static void openTogether(const std::vector<Query *> &queries);

private:
    void showOrOpen(std::future<Dataset> &reading);

    Connection &connection_;
    QString sql_;
    Params params_;
};

} // namespace db
