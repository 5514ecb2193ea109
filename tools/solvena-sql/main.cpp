// solvena-sql: runs T-SQL scripts on the embedded database or on a SQL Server and prints their result sets
// as tab-separated text; deploys the database folder to a SQL Server.

#include "data/Configuracoes.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/odbc/Deploy.h"
#include "db/odbc/OdbcBackend.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "db/sqlite/SqliteBackend.h"
#include "db/tsql/Procedure.h"
#include "db/tsql/Tokenizer.h"
#include "platform/os/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {

const char *const usage =
    "usage: solvena-sql [--database FILE] [--load FOLDER [--schema-only]] [SCRIPT ...]\n"
    "       solvena-sql --server ADDRESS [--catalog NAME] [--driver NAME] [--no-encrypt]\n"
    "                   [--trust-server-certificate] [--login-timeout SECONDS] [SCRIPT ...]\n"
    "       solvena-sql --server ADDRESS --catalog NAME [...] --deploy FOLDER [--skip-siblings]\n"
    "Runs T-SQL batches separated by GO lines from each SCRIPT (standard input when\n"
    "none is given, or for '-') on the embedded database FILE (or one in memory), or on\n"
    "the SQL Server at ADDRESS (host, host\\instance, host,port) through the ODBC driver\n"
    "NAME (default FreeTDS). --deploy runs the schema files of the database FOLDER in\n"
    "the order of its load-order.txt, in one transaction, stopping at the first error.\n"
    "Without --server and --database, the server of the deployment settings (solvena.ini\n"
    "beside the program, or SOLVENA_SETTINGS), when they name one, with their catalog. The\n"
    "driver, encryption, certificate trust and CA file come from those settings unless a flag\n"
    "says otherwise. The SQL Server login and password are read as the program reads them:\n"
    "SOLVENA_SQL_LOGIN and SOLVENA_SQL_PASSWORD, or the secrets file (SOLVENA_SECRETS).\n"
    "--load first builds the embedded database from FOLDER (the database/ folder: its load-order.txt);\n"
    "--schema-only leaves out its demo data (':/database' is the copy built into the tool).\n"
    "A batch that is one EXEC with named arguments prints its OUTPUT variables and return value\n"
    "after the result sets.\n";

// What the flags say of the SQL Server connection; unset ones come from the deployment settings.
struct ServerFlags
{
    std::optional<QString> server, catalog, driver;
    std::optional<int> loginTimeout;
    bool noEncrypt = false;
    bool trust = false;
};

struct Arguments
{
    db::sqlite::Options embedded;
    ServerFlags flags;
    db::odbc::Options server;
    bool useServer = false;
    QString deployFolder;
    QString loadFolder;
    bool schemaOnly = false;
    db::odbc::DeployOptions deploy;
    QStringList scripts;
};

// 0 when the arguments were read, else the exit code.
int readArguments(int argc, char **argv, Arguments &arguments, QTextStream &out, QTextStream &err)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    for (int i = 0; i < list.size(); ++i) {
        const QString &argument = list[i];
        const bool hasValue = i + 1 < list.size();
        auto value = [&] { return list[++i]; };
        if ((argument == "--database" || argument == "-d") && hasValue) {
            arguments.embedded.path = value();
        } else if (argument == "--server" && hasValue) {
            arguments.flags.server = value();
        } else if (argument == "--catalog" && hasValue) {
            arguments.flags.catalog = value();
        } else if (argument == "--driver" && hasValue) {
            arguments.flags.driver = value();
        } else if (argument == "--login-timeout" && hasValue) {
            arguments.flags.loginTimeout = value().toInt();
        } else if (argument == "--no-encrypt") {
            arguments.flags.noEncrypt = true;
        } else if (argument == "--trust-server-certificate") {
            arguments.flags.trust = true;
        } else if (argument == "--deploy" && hasValue) {
            arguments.deployFolder = value();
        } else if (argument == "--load" && hasValue) {
            arguments.loadFolder = value();
        } else if (argument == "--schema-only") {
            arguments.schemaOnly = true;
        } else if (argument == "--skip-siblings") {
            arguments.deploy.skipSiblings = true;
        } else if (argument == "--help" || argument == "-h") {
            out << usage;
            return -1;
        } else if (argument.startsWith(u'-') && argument != "-") {
            err << usage;
            return 2;
        } else {
            arguments.scripts << argument;
        }
    }
    const ConfiguracaoImplantacao settings = ConfiguracaoImplantacao::carrega();
    const bool fromSettings =
        !arguments.flags.server && arguments.embedded.path.isEmpty() && !settings.servidorPadrao.isEmpty();
    arguments.useServer = arguments.flags.server || fromSettings;
    if (arguments.useServer) {
        const QString server = arguments.flags.server.value_or(settings.servidorPadrao);
        const QString catalog = arguments.flags.catalog.value_or(fromSettings ? settings.databasePadrao : "");
        try {
            arguments.server = opcoesSqlServer(settings, Segredos::carrega(), server, catalog);
        } catch (const std::exception &error) {
            err << "solvena-sql: " << QString::fromUtf8(error.what()) << '\n';
            return 1;
        }
        arguments.server.driver = arguments.flags.driver.value_or(arguments.server.driver);
        arguments.server.loginTimeoutSeconds =
            arguments.flags.loginTimeout.value_or(arguments.server.loginTimeoutSeconds);
        arguments.server.encrypt = arguments.server.encrypt && !arguments.flags.noEncrypt;
        arguments.server.trustServerCertificate =
            arguments.server.trustServerCertificate || arguments.flags.trust;
    }
    if (!arguments.deployFolder.isEmpty() &&
        (!arguments.useServer || arguments.server.database.isEmpty() || !arguments.scripts.isEmpty())) {
        err << "solvena-sql: --deploy needs --server and --catalog, and takes no SCRIPT\n";
        return 2;
    }
    if (arguments.scripts.isEmpty() && arguments.loadFolder.isEmpty())
        arguments.scripts << "-";
    return 0;
}

int deploy(db::Connection &connection, const Arguments &arguments, QTextStream &out)
{
    const auto plan = db::odbc::deployPlan(arguments.deployFolder, arguments.deploy);
    db::odbc::deploy(connection, plan, arguments.server.database, [&](const db::odbc::ScriptFile &file) {
        out << file.path << '\n';
        out.flush();
    });
    out << plan.size() << " files deployed to " << arguments.server.database << ".\n";
    return 0;
}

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
    os::readLocalTimeZoneOnce();
    QCoreApplication application(argc, argv); // Qt's ODBC driver is a plugin
    QTextStream out(stdout);
    QTextStream err(stderr);
    Arguments arguments;
    if (const int code = readArguments(argc, argv, arguments, out, err))
        return code < 0 ? 0 : code;
    const QStringList &scripts = arguments.scripts;

    try {
        db::Connection connection;
        if (arguments.useServer)
            db::odbc::open(connection, arguments.server);
        else
            db::sqlite::openEmbedded(connection, arguments.embedded);
        if (!arguments.loadFolder.isEmpty())
            db::sqlite::loadDatabase(connection, arguments.loadFolder, !arguments.schemaOnly);
        if (!arguments.deployFolder.isEmpty())
            return deploy(connection, arguments, out);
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
                    // The server's numbers as sqlcmd shows them, when the error has one.
                    if (error.number() != 0)
                        err << "Msg " << error.number() << ", Level " << error.severity() << ", State "
                            << error.state() << '\n';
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
