#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs a program to its end and gives what it printed (output and errors).
inline QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAll());
}

} // namespace testsupport
