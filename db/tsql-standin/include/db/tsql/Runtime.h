#pragma once

// STAND-IN, to be replaced by the runtime of branch tsql-runtime: the clock, and tsql_getdate() only.

#include <QDateTime>
#include <optional>

struct sqlite3;

namespace db::tsql {

class Clock
{
public:
    QDateTime now() const { return fixed_ ? *fixed_ : QDateTime::currentDateTime(); }
    void fix(const QDateTime &when) { fixed_ = when; }
    void release() { fixed_.reset(); }

private:
    std::optional<QDateTime> fixed_;
};

void registerRuntime(sqlite3 *db, const Clock &clock);

} // namespace db::tsql
