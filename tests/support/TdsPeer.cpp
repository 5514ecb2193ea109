#include "tests/support/TdsPeer.h"

#include "db/Error.h"
#include "db/odbc/OdbcBackend.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "db/sqlite/SqliteBackend.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

// The demo database as files (the main one and its siblings), built at the first use.
const QDir &templateFolder()
{
    static QTemporaryDir folder;
    static bool built = false;
    if (!built) {
        db::sqlite::engineClock().fix(fixedNow());
        db::sqlite::buildDemoDatabase(folder.filePath("Solvena.db"));
        db::sqlite::engineClock().release();
        built = true;
    }
    static const QDir dir(folder.path());
    return dir;
}

} // namespace

TdsPeer::TdsPeer(const QStringList &faults, bool demo, const QDateTime &now)
{
    if (demo) {
        const QDir &source = templateFolder();
        for (const QString &file : source.entryList({"*.db"}, QDir::Files))
            QFile::copy(source.filePath(file), folder_.filePath(file));
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(SOLVENA_TDSPEER, QStringList{"--database", databaseFile(), "--login", login, "--password",
                                                password, "--now", now.toString(Qt::ISODate)} +
                                        faults + (demo ? QStringList() : QStringList{"--empty"}));
    if (!process_.waitForReadyRead(10000))
        throw db::Error("The TDS peer did not start.");
    port_ = QString::fromUtf8(process_.readLine()).trimmed();
}

TdsPeer::~TdsPeer()
{
    process_.kill();
    process_.waitForFinished(5000);
}

db::odbc::Options TdsPeer::options() const
{
    db::odbc::Options options;
    options.driver = "FreeTDS";
    options.server = "127.0.0.1," + port_;
    options.database = "dbRerudovavid";
    options.login = login;
    options.password = password;
    options.encrypt = false;
    options.loginTimeoutSeconds = 5;
    return options;
}

bool onSqlServerRoad()
{
    return qEnvironmentVariable("SOLVENA_TEST_ROAD") == "tds";
}

void openDemoCopy(db::Connection &connection, std::unique_ptr<TdsPeer> &peer, const QDateTime &now)
{
    if (!onSqlServerRoad()) {
        db::sqlite::openCopy(connection, templateDatabase());
        return;
    }
    peer = std::make_unique<TdsPeer>(QStringList(), true, now);
    db::odbc::open(connection, peer->options());
}

} // namespace testsupport
