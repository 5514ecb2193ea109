#include "db/Params.h"

namespace db {

Params::Params(std::initializer_list<std::pair<QString, Value>> values)
{
    for (const auto &[name, value] : values)
        set(name, value);
}

QString Params::bareName(const QString &name)
{
    if (name.startsWith(u':') || name.startsWith(u'@'))
        return name.mid(1);
    return name;
}

Param &Params::set(const QString &name, const Value &value)
{
    if (Param *existing = find(name)) {
        existing->value = value;
        return *existing;
    }
    return add(Param{name, value, ParamDirection::In, Type::Null});
}

Param &Params::add(Param param)
{
    index_.insert(key(param.name), params_.size());
    params_.push_back(std::move(param));
    return params_.back();
}

Param &Params::declare(const QString &name, ParamDirection direction, Type type)
{
    Param *param = find(name);
    if (!param)
        return add(Param{name, Value(), direction, type});
    param->direction = direction;
    param->type = type;
    return *param;
}

const Param *Params::find(const QString &name) const
{
    const auto found = index_.constFind(key(name));
    return found == index_.constEnd() ? nullptr : &params_[*found];
}

Param *Params::find(const QString &name)
{
    return const_cast<Param *>(std::as_const(*this).find(name));
}

Value Params::value(const QString &name) const
{
    const Param *param = find(name);
    return param ? param->value : Value();
}

const Param *Params::returnParam() const
{
    for (const Param &param : params_) {
        if (param.direction == ParamDirection::ReturnValue)
            return &param;
    }
    return nullptr;
}

Value Params::returnValue() const
{
    const Param *param = returnParam();
    return param ? param->value : Value();
}

void Params::setReturnValue(const Value &value)
{
    if (const Param *param = returnParam()) {
        const_cast<Param *>(param)->value = value;
        return;
    }
    declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer).value = value;
}

} // namespace db
