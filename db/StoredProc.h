#pragma once

#include "db/Cursor.h"
#include "db/Params.h"

#include <vector>

namespace db {

class Connection;

// A stored procedure called by name with '@name' parameters: in, out, in-out and the return value.
class StoredProc : public Cursor
{
public:
    explicit StoredProc(Connection &connection, const QString &procedureName = {});

    void setProcedureName(const QString &name);
    const QString &procedureName() const { return procedureName_; }

    Params &params() { return params_; }
    const Params &params() const { return params_; }
    // Declares a parameter ('@Retorno' and '@retorno' are the same one).
    Param &declare(const QString &name, ParamDirection direction, Type type = Type::Null)
    {
        return params_.declare(name, direction, type);
    }
    void setParam(const QString &name, const Value &value) { params_.set(name, value); }
    Value param(const QString &name) const { return params_.value(name); }
    Value returnValue() const { return params_.returnValue(); }

    // Calls the procedure; output values land in params(). Result sets are kept in resultSets().
    void execute();
    // Calls the procedure and shows its first result set.
    void open();
    const std::vector<Dataset> &resultSets() const { return resultSets_; }

private:
    Connection &connection_;
    QString procedureName_;
    Params params_;
    std::vector<Dataset> resultSets_;
};

} // namespace db
