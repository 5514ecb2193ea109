/*
 * Fills an embedded SQLite database by running T-SQL scripts through the interpreter, and makes
 * the database file ready for use. openPreparedEmbedded opens a file that has tables; otherwise it
 * moves the old files aside, has buildDemoDatabase make new ones, and opens those.
 * buildDemoDatabase works on a connection of its own and puts loadDatabase and the administrator's
 * password into one transaction. loadDatabase takes its files from loadOrder, and runFile splits
 * each into batches and adds file and line to any error.
 */
#include "db/sqlite/DatabaseScripts.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/StoredProc.h"
#include "db/Transaction.h"
#include "db/sqlite/Embedded.h"
#include "db/tsql/Procedure.h"
#include "db/tsql/Tokenizer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <optional>

namespace db::sqlite {

namespace {

// Also reads the built-in scripts, since QFile opens ":/" resource paths like files.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QString("Cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// The database a file runs in: a sibling's own name, or empty for the main database.
QString databaseOfFile(const QString &file, const QStringList &siblings)
{
    // "dbFolha/x.sql" runs in dbFolha if that is a sibling, spelled as the sibling list has it;
    // "main/x.sql" matches none and gives the empty name.
    const QString first = file.section(u'/', 0, 0);
    for (const QString &sibling : siblings) {
        if (sibling.compare(first, Qt::CaseInsensitive) == 0)
            return sibling;
    }
    return {};
}

struct ScriptBatch
{
    QString text;
    int firstLine = 1;
};

// The batches of a script with the line each begins at (the splitter gives the batches' lines as they are).
std::vector<ScriptBatch> batchesOf(const QString &script)
{
    std::vector<ScriptBatch> batches;
    qsizetype from = 0;
    int line = 1;
    for (const QString &text : tsql::splitBatches(script)) {
        // Searched without its closing line break, so that a batch is also found where the
        // script's last line has none.
        const QString lines = text.endsWith(u'\n') ? text.chopped(1) : text;
        const qsizetype at = script.indexOf(lines, from);
        if (at >= 0) {
            line += int(QStringView(script).mid(from, at - from).count(u'\n'));
            from = at;
        }
        batches.push_back({text, line});
    }
    return batches;
}

void runFile(InterpreterRunner &runner, const QString &folder, const QString &file,
             const QStringList &siblings)
{
    const QString database = databaseOfFile(file, siblings);
    for (const ScriptBatch &batch : batchesOf(readText(QDir(folder).filePath(file)))) {
        try {
            runner.runScriptBatch(batch.text, database);
        } catch (const tsql::ScriptError &error) {
            throw Error(QString("%1, line %2: %3")
                            .arg(file)
                            .arg(batch.firstLine + error.line() - 1)
                            .arg(error.message()),
                        error.statement());
        } catch (const Error &error) {
            // These errors carry no line, so the batch's first line has to do.
            throw Error(QString("%1, line %2: %3").arg(file).arg(batch.firstLine).arg(error.message()),
                        error.statement());
        }
    }
}

QString generatedPassword()
{
    // No letters or digits that read alike (0/O, 1/l/I).
    static const QString alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    QString password;
    // bounded() leaves out its upper limit, so the index stays inside the alphabet. The system
    // generator is used because the result is a password.
    for (int i = 0; i < 12; ++i)
        password += alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))];
    return password;
}

void setAdministratorPassword(Connection &connection, const QString &login, const QString &password)
{
    const Dataset user =
        connection.query("SELECT idPessoa FROM dbo.segUsuario WHERE nmLogin = :login", {{"login", login}});
    if (user.isEmpty())
        throw Error(QString("The demo data have no user '%1'.").arg(login));
    StoredProc procedure(connection, "dbo.SPUsegUsuarioAlteracaoSenha");
    procedure.setParam("@idPessoa", user.value(0, "idPessoa"));
    procedure.setParam("@dtVencimentoSenha", Value());
    // The procedure gets the digest, never the password itself.
    procedure.setParam("@dsSenha", passwordDigest(password));
    procedure.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    procedure.execute();
    // Anything but 1 counts as failure; the throw keeps buildDemoDatabase from committing.
    if (procedure.param("@Retorno").toInt() != 1)
        throw Error("The administrator's password could not be stored.");
}

// The empty suffix stands for the database file itself, so one loop handles it together with the
// journal files SQLite keeps beside it.
const QString kSidecars[] = {QString(), QString("-wal"), QString("-shm"), QString("-journal")};

void removeDatabaseFiles(const QStringList &files)
{
    for (const QString &file : files) {
        // remove() merely returns false for a file that is not there, so no check comes first.
        for (const QString &suffix : kSidecars)
            QFile::remove(file + suffix);
    }
}

// The main file and its sibling databases' files.
QStringList databaseFiles(const QString &path)
{
    QStringList files{path};
    // The sibling names are those of default Options, which buildDemoDatabase opens with too.
    for (const QString &sibling : Options().names.attached)
        files << SqliteBackend::siblingPath(path, sibling);
    return files;
}

// Renames each existing file of the database, with its journal files, to a name of its own beside it.
QStringList moveAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QStringList moved;
    for (const QString &file : databaseFiles(path)) {
        if (!QFileInfo::exists(file))
            continue;
        QString target = file + ".antigo-" + stamp;
        // A second file with the same stamp gets "-2", the next "-3", so nothing moved aside
        // earlier is overwritten.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = file + ".antigo-" + stamp + "-" + QString::number(n);
        // The journal files take the new name with their old suffix, because SQLite finds them by
        // the database's name; a "-wal" file left behind could be taken for the new database's.
        for (const QString &suffix : kSidecars) {
            if (QFileInfo::exists(file + suffix) && !QFile::rename(file + suffix, target + suffix))
                throw Error(QString("Cannot move the database file '%1' aside.").arg(file + suffix));
        }
        moved << file + " -> " + target;
    }
    return moved;
}

} // namespace

QString builtInScripts()
{
    return QStringLiteral(":/database");
}

QStringList loadOrder(const QString &folder, bool demo)
{
    QStringList files;
    for (QString line : readText(QDir(folder).filePath("load-order.txt")).split(u'\n')) {
        const qsizetype comment = line.indexOf(u'#');
        if (comment >= 0)
            line.truncate(comment);
        // Trimming also removes the '\r' of Windows line ends.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Ends the list instead of skipping a line, so files listed after the first demo/ one are
        // left out whatever their folder.
        if (!demo && line.startsWith(QStringLiteral("demo/"), Qt::CaseInsensitive))
            break;
        files << line;
    }
    return files;
}

void loadDatabase(Connection &connection, const QString &folder, bool demo)
{
    InterpreterRunner &runner = interpreterOf(connection);
    const QStringList siblings = embeddedBackend(connection).options().names.attached;
    const QStringList files = loadOrder(folder, demo);
    std::optional<Transaction> transaction;
    // When the caller already holds a transaction, as buildDemoDatabase does, committing is left
    // to the caller and further work can join the load.
    if (!connection.inTransaction())
        transaction.emplace(connection);
    for (const QString &file : files)
        runFile(runner, folder, file, siblings);
    if (transaction)
        transaction->commit();
}

PreparedDatabase openPreparedEmbedded(Connection &connection, Options options)
{
    PreparedDatabase prepared;
    if (QFileInfo::exists(options.path)) {
        // Makes openEmbedded throw WithoutTables for a file without tables. Only that is caught
        // below; other errors go on to the caller before anything is moved.
        options.refuseWithoutTables = true;
        try {
            openEmbedded(connection, options);
            return prepared;
        } catch (const WithoutTables &) {
        }
        options.refuseWithoutTables = false;
    }
    // Sibling files left beside a missing main file go aside too: the demo builds its own.
    prepared.movedAside = moveAside(options.path);
    // Has to follow moveAside, as buildDemoDatabase refuses an existing path. It closes its own
    // connection before returning, so the caller's is opened afterwards.
    prepared.demo = buildDemoDatabase(options.path);
    openEmbedded(connection, options);
    return prepared;
}

QString passwordDigest(const QString &password)
{
    // Starts as all '?', and only units below 0x80 are written over: "senhã" is hashed as "senh?".
    QByteArray ascii(password.size(), '?');
    for (qsizetype i = 0; i < password.size(); ++i)
        if (password[i].unicode() < 0x80)
            ascii[i] = char(password[i].unicode());
    // toHex() gives lower-case digits, while the stored digests are upper-case.
    return QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex().toUpper());
}

DemoLogin buildDemoDatabase(const QString &path)
{
    if (QFileInfo::exists(path))
        throw Error(QString("The database file '%1' already exists.").arg(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    DemoLogin demo;
    demo.login = "admin";
    // A variable set to an empty text counts as not set.
    const QString given = qEnvironmentVariable("SOLVENA_DEMO_PASSWORD");
    demo.password = given.isEmpty() ? generatedPassword() : given;

    Options options;
    options.path = path;
    // Only the files this build makes are removed when it fails.
    QStringList files;
    // Listed before openEmbedded creates anything; a sibling file that was already there stays off
    // the list and survives a failure.
    for (const QString &file : databaseFiles(path))
        if (!QFileInfo::exists(file))
            files << file;
    Connection connection;
    try {
        openEmbedded(connection, options);
        // Declared inside the try block, so it is destroyed before the handler closes the
        // connection.
        Transaction transaction(connection);
        loadDatabase(connection, builtInScripts(), true);
        setAdministratorPassword(connection, demo.login, demo.password);
        transaction.commit();
        connection.close();
    } catch (...) {
        // Closed before the removal, since Windows does not delete a file that is still open.
        connection.close();
        removeDatabaseFiles(files);
        throw;
    }
    return demo;
}

} // namespace db::sqlite
