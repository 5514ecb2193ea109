// solvena-sql: runs T-SQL scripts on the embedded database and prints their result sets as
// tab-separated text.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/sqlite/SqliteBackend.h"
#include "db/tsql/Tokenizer.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

const char *const usage = "usage: solvena-sql [--database FILE] [SCRIPT ...]\n"
                          "Runs T-SQL batches separated by GO lines from each SCRIPT (standard input when\n"
                          "none is given, or for '-') on the embedded database FILE, or on one in memory.\n";

QString printable(const db::Value &value)
{
    if (value.isNull())
        return "NULL";
    if (const auto *bytes = value.get<QByteArray>())
        return "0x" + QString::fromLatin1(bytes->toHex().toUpper());
    return value.toString();
}

void print(QTextStream &out, const db::Dataset &dataset)
{
    out << dataset.columnNames().join(u'\t') << '\n';
    for (int row = 0; row < dataset.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < dataset.columnCount(); ++column)
            cells << printable(dataset.value(row, column));
        out << cells.join(u'\t') << '\n';
    }
}

bool readScript(const QString &name, QString &script)
{
    QFile file;
    const bool opened = name == "-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened)
        return false;
    script = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    db::sqlite::Options options;
    QStringList scripts;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if ((argument == "--database" || argument == "-d") && i + 1 < argc) {
            options.path = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == "--help" || argument == "-h") {
            out << usage;
            return 0;
        } else if (argument.startsWith(u'-') && argument != "-") {
            err << usage;
            return 2;
        } else {
            scripts << argument;
        }
    }
    if (scripts.isEmpty())
        scripts << "-";

    try {
        db::Connection connection;
        db::sqlite::open(connection, options);
        bool firstResult = true;
        for (const QString &name : scripts) {
            QString script;
            if (!readScript(name, script)) {
                err << "solvena-sql: cannot read " << name << '\n';
                return 1;
            }
            const QStringList batches = db::tsql::splitBatches(script);
            for (int index = 0; index < batches.size(); ++index) {
                try {
                    for (const db::Dataset &dataset : connection.run(batches[index]).resultSets) {
                        if (!firstResult)
                            out << '\n';
                        firstResult = false;
                        print(out, dataset);
                    }
                } catch (const db::Error &error) {
                    out.flush();
                    err << error.message() << '\n'
                        << "(" << (name == "-" ? QString("standard input") : name) << ", batch " << index + 1
                        << ")\n";
                    return 1;
                }
            }
        }
    } catch (const db::Error &error) {
        err << error.message() << '\n';
        return 1;
    }
    return 0;
}
