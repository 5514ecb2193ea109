// solvena-sql: runs T-SQL scripts on the embedded database and prints their result sets as
// tab-separated text.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "db/tsql/Procedure.h"
#include "db/tsql/Tokenizer.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

const char *const usage =
    "usage: solvena-sql [--database FILE] [--load FOLDER [--schema-only]] [SCRIPT ...]\n"
    "Runs T-SQL batches separated by GO lines from each SCRIPT (standard input when\n"
    "none is given, or for '-') on the embedded database FILE, or on one in memory.\n"
    "--load first builds the database from FOLDER (the database/ folder: its load-order.txt);\n"
    "--schema-only leaves out its demo data (':/database' is the copy built into the tool).\n"
    "A batch that is one EXEC with named arguments\n"
    "prints its OUTPUT variables and return value after the result sets.\n";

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

// EXEC proc @a = 1, @b = @out OUTPUT: called with parameters, so that the output variables need no DECLARE.
void runCall(db::Connection &connection, const db::tsql::ExecCall &call, QTextStream &out, bool &firstResult)
{
    db::Params params;
    for (const auto &argument : call.arguments) {
        if (argument.outputVariable.isEmpty())
            params.set(argument.parameter, argument.constant);
        else
            params.declare(argument.parameter, db::ParamDirection::InOut);
    }
    const db::StatementResult result = connection.call(call.procedure, params);
    for (const db::Dataset &dataset : result.resultSets) {
        if (!firstResult)
            out << '\n';
        firstResult = false;
        print(out, dataset);
    }
    std::vector<db::Column> columns;
    std::vector<db::Value> values;
    for (const auto &argument : call.arguments) {
        if (argument.outputVariable.isEmpty())
            continue;
        columns.push_back({argument.outputVariable, db::Type::Text, 0});
        values.push_back(params.value(argument.parameter));
    }
    if (!call.returnVariable.isEmpty()) {
        columns.push_back({call.returnVariable, db::Type::Integer, 0});
        values.push_back(params.returnValue());
    }
    if (!columns.empty()) {
        db::Dataset outputs(columns);
        outputs.addRow(values);
        if (!firstResult)
            out << '\n';
        firstResult = false;
        print(out, outputs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    db::sqlite::Options options;
    QStringList scripts;
    QString folder;
    bool schemaOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if ((argument == "--database" || argument == "-d") && i + 1 < argc) {
            options.path = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == "--load" && i + 1 < argc) {
            folder = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == "--schema-only") {
            schemaOnly = true;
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
    if (scripts.isEmpty() && folder.isEmpty())
        scripts << "-";

    try {
        db::Connection connection;
        db::sqlite::openEmbedded(connection, options);
        if (!folder.isEmpty())
            db::sqlite::loadDatabase(connection, folder, !schemaOnly);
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
                    if (const auto call = db::tsql::parseExecCall(batches[index])) {
                        runCall(connection, *call, out, firstResult);
                        continue;
                    }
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
