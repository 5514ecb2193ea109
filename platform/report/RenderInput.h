#pragma once

#include "db/Dataset.h"

#include <QHash>
#include <QString>
#include <stdexcept>

namespace report {

// What the render and its checks throw.
class RenderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Datasets by the name the template uses (compared case-insensitively); the caller keeps them alive.
using DatasetBindings = QHash<QString, const db::Dataset *>;

} // namespace report
