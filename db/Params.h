#pragma once

#include "db/Value.h"

#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace db {

enum class ParamDirection { In, Out, InOut, ReturnValue };

struct Param
{
    QString name;
    Value value;
    ParamDirection direction = ParamDirection::In;
    Type type = Type::Null; // declared type; Null when the value decides
};

// Named parameter values of a statement or procedure call. Names compare case-insensitively and without
// their ':' or '@' prefix, so "@Retorno", "@retorno" and ":RETORNO" are one parameter.
class Params
{
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, Value>> values);

    // Sets the value (adding an input parameter when absent); the direction of an existing one is kept.
    Param &set(const QString &name, const Value &value);
    // Declares a parameter, replacing the direction and type of an existing one and keeping its value.
    Param &declare(const QString &name, ParamDirection direction, Type type = Type::Null);

    const Param *find(const QString &name) const;
    Param *find(const QString &name);
    bool contains(const QString &name) const { return find(name) != nullptr; }
    // Null when absent.
    Value value(const QString &name) const;

    // The parameter of direction ReturnValue, if one was declared.
    const Param *returnParam() const;
    Value returnValue() const;
    // Sets the return value, declaring "@RETURN_VALUE" when no return parameter exists.
    void setReturnValue(const Value &value);

    int size() const { return int(params_.size()); }
    bool isEmpty() const { return params_.empty(); }
    void clear()
    {
        params_.clear();
        index_.clear();
    }
    std::vector<Param>::const_iterator begin() const { return params_.begin(); }
    std::vector<Param>::const_iterator end() const { return params_.end(); }
    std::vector<Param>::iterator begin() { return params_.begin(); }
    std::vector<Param>::iterator end() { return params_.end(); }

    // The name without ':' or '@', as parameters are compared.
    static QString bareName(const QString &name);

private:
    // The name as parameters are compared: without its prefix, case folded.
    static QString key(const QString &name) { return bareName(name).toCaseFolded(); }
    Param &add(Param param);

    std::vector<Param> params_;
    QHash<QString, size_t> index_; // position in params_ by key(), so that a call's cost grows linearly
};

} // namespace db
