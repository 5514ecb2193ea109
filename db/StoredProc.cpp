#include "db/StoredProc.h"

#include "db/Connection.h"

namespace db {

StoredProc::StoredProc(Connection &connection, const QString &procedureName)
    : connection_(connection), procedureName_(procedureName)
{
}

void StoredProc::setProcedureName(const QString &name)
{
    close();
    procedureName_ = name;
}

void StoredProc::execute()
{
    close();
    resultSets_ = connection_.call(procedureName_, params_).resultSets;
}

void StoredProc::open()
{
    execute();
    show(resultSets_.empty() ? Dataset() : resultSets_.front());
}

} // namespace db
