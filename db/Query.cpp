#include "db/Query.h"

#include "db/Connection.h"

#include <future>

namespace db {

Query::Query(Connection &connection, const QString &sql) : connection_(connection), sql_(sql) {}

void Query::setSql(const QString &sql)
{
    close();
    sql_ = sql;
}

void Query::open()
{
    close();
    show(connection_.query(sql_, params_));
}

void Query::openForBrowsing()
{
    constexpr int kFirstRows = 256;
    close();
    show(connection_.openRows(sql_, params_, kFirstRows));
}

void Query::openTogether(const std::vector<Query *> &queries)
{
    std::vector<std::future<Dataset>> readings;
    for (Query *query : queries) {
        const Connection &connection = query->connection_;
        std::function<Dataset()> elsewhere =
            connection.inTransaction() ? nullptr : connection.queryElsewhere(query->sql_, query->params_);
        readings.push_back(elsewhere ? std::async(std::launch::async, std::move(elsewhere))
                                     : std::future<Dataset>());
    }
    for (size_t i = 0; i < queries.size(); ++i)
        queries[i]->showOrOpen(readings[i]);
}

void Query::showOrOpen(std::future<Dataset> &reading)
{
    if (reading.valid()) {
        try {
            Dataset rows = reading.get();
            close();
            show(std::move(rows));
            return;
        } catch (const std::exception &) {
        }
    }
    open();
}

qint64 Query::execute()
{
    close();
    return connection_.execute(sql_, params_);
}

} // namespace db
