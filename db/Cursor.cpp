#include "db/Cursor.h"

#include "db/Error.h"

namespace db {

void Cursor::show(Dataset data)
{
    data_ = std::move(data);
    row_ = 0;
    open_ = true;
}

void Cursor::close()
{
    data_ = Dataset();
    row_ = 0;
    open_ = false;
}

void Cursor::first()
{
    row_ = 0;
}

void Cursor::next()
{
    if (!eof())
        ++row_;
}

bool Cursor::eof() const
{
    return !open_ || row_ >= data_.rowCount();
}

Value Cursor::field(const QString &name) const
{
    if (!open_)
        return {};
    const int column = data_.columnIndex(name);
    if (column < 0)
        throw Error(QString("Field '%1' not found.").arg(name));
    return data_.value(row_, column);
}

} // namespace db
