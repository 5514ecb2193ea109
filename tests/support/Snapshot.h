#pragma once

#include <QWidget>

namespace testsupport {

// Saves a picture of the widget as <name>.png in the folder named by SOLVENA_SNAPSHOTS,
// so that a developer can look at what a test drove. Does nothing when the variable is unset.
void saveSnapshot(QWidget &widget, const QString &name);

} // namespace testsupport
