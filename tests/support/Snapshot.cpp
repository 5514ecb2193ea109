#include "tests/support/Snapshot.h"

#include <QDir>

namespace testsupport {

void saveSnapshot(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("SOLVENA_SNAPSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + ".png"));
}

} // namespace testsupport
