#pragma once

#include <QDateTime>
#include <mutex>
#include <optional>

struct sqlite3;

namespace db::tsql {

// The engine's clock; a test fixes it.
class Clock
{
public:
    QDateTime now() const; // the fixed time when set, else the system's local time
    void fix(const QDateTime &when);
    void release();

private:
    mutable std::mutex mutex_;
    std::optional<QDateTime> fixed_;
};

// Registers every tsql_ function, the TSQL_CI and TSQL_CI_AI collations and the T-SQL like() on db.
// The clock must outlive db. Errors inside functions become SQLite errors with the T-SQL message.
void registerRuntime(sqlite3 *db, const Clock &clock);

} // namespace db::tsql
