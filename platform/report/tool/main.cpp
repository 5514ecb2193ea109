// solvena-report: renders a report template with data from files or from queries on an embedded database
// file, to PDF or to the layout dump.
#include "db/Connection.h"
#include "db/sqlite/Embedded.h"
#include "platform/os/Clock.h"
#include "platform/report/DataFile.h"
#include "platform/report/Report.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <deque>
#include <memory>
#include <vector>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

bool splitAssignment(const QString &text, QString *name, QString *value)
{
    const qsizetype equals = text.indexOf('=');
    if (equals <= 0)
        return false;
    *name = text.left(equals);
    *value = text.mid(equals + 1);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    os::readLocalTimeZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Renders a report template with data from CSV or JSON files, or from T-SQL queries on an embedded "
        "database file.");
    parser.addHelpOption();
    const QCommandLineOption templateOption("template", "Template file, or a name looked up in the folder.",
                                            "file");
    const QCommandLineOption folderOption(
        "folder", "Templates folder (default: Relatorios beside the program).", "folder");
    const QCommandLineOption dataOption("data", "Dataset NAME from FILE (.csv or .json); repeatable.",
                                        "NAME=FILE");
    const QCommandLineOption databaseOption("database", "Embedded database file that --query reads.", "file");
    const QCommandLineOption queryOption("query", "Dataset NAME from the T-SQL query SQL; repeatable.",
                                         "NAME=SQL");
    const QCommandLineOption varOption("var", "Variable NAME set to VALUE; repeatable.", "NAME=VALUE");
    const QCommandLineOption pdfOption("pdf", "Write the report as PDF.", "file");
    const QCommandLineOption dumpOption("dump", "Write the layout dump ('-' for standard output).", "file");
    const QCommandLineOption timeOption("print-time", "Print date and time, yyyy-MM-ddTHH:mm.", "when");
    parser.addOptions({templateOption, folderOption, dataOption, databaseOption, queryOption, varOption,
                       pdfOption, dumpOption, timeOption});
    parser.process(app);

    if (!parser.isSet(templateOption) || (!parser.isSet(pdfOption) && !parser.isSet(dumpOption)))
        return fail("Give --template and at least one of --pdf and --dump (see --help).");

    QString folder =
        parser.isSet(folderOption) ? parser.value(folderOption) : report::TemplateLibrary::defaultFolder();
    QString name = parser.value(templateOption);
    const QFileInfo templateFile(name);
    if (templateFile.isFile()) {
        folder = templateFile.absolutePath();
        name = templateFile.fileName();
    }
    report::Report rep{report::TemplateLibrary(folder)};
    if (!rep.loadTemplate(name))
        return fail(rep.error());

    std::deque<db::Dataset> datasets;                           // stable addresses for the bindings
    std::vector<std::unique_ptr<report::CsvFileRows>> csvFiles; // read as the layout asks for their rows
    for (const QString &assignment : parser.values(dataOption)) {
        QString datasetName, path, error;
        if (!splitAssignment(assignment, &datasetName, &path))
            return fail("--data needs NAME=FILE, not " + assignment);
        if (!report::isJsonFile(path)) {
            auto rows = report::CsvFileRows::open(path, &error);
            if (!rows)
                return fail(error);
            csvFiles.push_back(std::move(rows));
            rep.setDataset(datasetName, *csvFiles.back());
            continue;
        }
        auto dataset = report::readDatasetFile(path, &error);
        if (!dataset)
            return fail(error);
        datasets.push_back(std::move(*dataset));
        rep.setDataset(datasetName, datasets.back());
    }
    db::Connection connection;
    if (parser.isSet(queryOption)) {
        if (!parser.isSet(databaseOption))
            return fail("--query needs --database FILE");
        if (!QFileInfo(parser.value(databaseOption)).isFile())
            return fail(parser.value(databaseOption) + ": no such database file");
        try {
            db::sqlite::Options options;
            options.path = parser.value(databaseOption);
            db::sqlite::openEmbedded(connection, options);
            for (const QString &assignment : parser.values(queryOption)) {
                QString datasetName, sql;
                if (!splitAssignment(assignment, &datasetName, &sql))
                    return fail("--query needs NAME=SQL, not " + assignment);
                datasets.push_back(connection.query(sql));
                rep.setDataset(datasetName, datasets.back());
            }
        } catch (const std::exception &error) {
            return fail(QString::fromUtf8(error.what()));
        }
    }
    for (const QString &assignment : parser.values(varOption)) {
        QString variable, value;
        if (!splitAssignment(assignment, &variable, &value))
            return fail("--var needs NAME=VALUE, not " + assignment);
        rep.setVariable(variable, value);
    }
    if (parser.isSet(timeOption)) {
        const QDateTime when = QDateTime::fromString(parser.value(timeOption), Qt::ISODate);
        if (!when.isValid())
            return fail("--print-time needs yyyy-MM-ddTHH:mm");
        rep.options().printTime = when;
    }
    if (!parser.isSet(dumpOption)) {
        // The PDF alone is laid out straight into the file, a page at a time.
        if (!rep.exportTo(report::PdfExporter(), parser.value(pdfOption)))
            return fail(rep.error());
        return 0;
    }
    if (!rep.prepare())
        return fail(rep.error());
    const QString dump = report::dumpDocument(rep.document());
    if (parser.value(dumpOption) == "-") {
        QTextStream(stdout) << dump;
    } else {
        QFile out(parser.value(dumpOption));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(out.fileName() + ": " + out.errorString());
        out.write(dump.toUtf8());
    }
    if (parser.isSet(pdfOption)) {
        QString error;
        if (!report::PdfExporter().write(rep.document(), parser.value(pdfOption), &error))
            return fail(error);
    }
    return 0;
}
