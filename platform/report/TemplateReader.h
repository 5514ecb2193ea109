#pragma once

#include "platform/report/Template.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <stdexcept>

namespace report {

class TemplateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Gives the XML of a fragment named by <include fragment="..."/>, or nothing when there is none.
using FragmentSource = std::function<std::optional<QByteArray>(const QString &name)>;

// Reads our XML template format (described in platform/report/TEMPLATES.md). Throws TemplateError naming the
// line.
Template readTemplate(const QByteArray &xml, const QString &name, const FragmentSource &fragments = {});

// "#RRGGBB", "#AARRGGBB" or the BGR notation "$00BBGGRR"; invalid for anything else.
QColor parseColour(const QString &text);

} // namespace report
