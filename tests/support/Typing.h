#pragma once

#include <QWidget>

namespace testsupport {

// Types into the widget as a person would. Plain characters are key clicks; names in braces press a key:
// {BS} backspace, {DEL} delete, {HOME}, {END}, {LEFT}, {RIGHT}, {ALL} (Ctrl+A), {PASTE} (Ctrl+V),
// {TAB}, {ENTER}, {ESC}.
void type(QWidget &widget, const QString &keys);

} // namespace testsupport
