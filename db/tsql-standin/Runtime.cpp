// STAND-IN, to be replaced by the runtime of branch tsql-runtime.
#include "db/tsql/Runtime.h"

#include <sqlite3.h>

namespace db::tsql {
namespace {

void getDate(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *clock = static_cast<const Clock *>(sqlite3_user_data(context));
    const QByteArray text = clock->now().toString("yyyy-MM-dd HH:mm:ss.zzz").toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerRuntime(sqlite3 *db, const Clock &clock)
{
    sqlite3_create_function_v2(db, "tsql_getdate", 0, SQLITE_UTF8, const_cast<Clock *>(&clock), getDate,
                               nullptr, nullptr, nullptr);
}

} // namespace db::tsql
