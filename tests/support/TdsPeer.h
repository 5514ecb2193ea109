#pragma once

// The SQL Server stand-in (tests/db/odbc/tdspeer) on 127.0.0.1 over a fresh copy of the demo database:
// FreeTDS's ODBC driver talks TDS to it and the embedded engine runs what arrives, one session per
// connection. The copy is made of a demo database file built once per test binary, clock fixed.
//
//     testsupport::TdsPeer peer;
//     db::odbc::open(connection, peer.options());

#include "db/Connection.h"
#include "db/odbc/Options.h"
#include "tests/support/DemoDatabase.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class TdsPeer
{
public:
    // `faults`: the peer's fault arguments ("--drop-on", TEXT; "--slow-on", TEXT, MS; "--mute"...).
    // Without `demo` the database has no tables (for a deploy).
    explicit TdsPeer(const QStringList &faults = {}, bool demo = true, const QDateTime &now = fixedNow());
    ~TdsPeer();
    TdsPeer(const TdsPeer &) = delete;
    TdsPeer &operator=(const TdsPeer &) = delete;

    // FreeTDS to the peer without encryption, with the peer's login and password.
    db::odbc::Options options() const;
    QString databaseFile() const { return folder_.filePath("Solvena.db"); }

    static constexpr const char *login = "solvena";
    static constexpr const char *password = "S3nha;da{peer";

private:
    QTemporaryDir folder_;
    QProcess process_;
    QString port_;
};

// Whether the tests run on the SQL Server road (SOLVENA_TEST_ROAD=tds): FreeTDS's ODBC driver to a TDS peer.
bool onSqlServerRoad();

// Opens `connection` on a fresh copy of the demo database: on the embedded road a copy in memory, on the SQL
// Server road through a peer started into `peer` with its clock at `now`.
void openDemoCopy(db::Connection &connection, std::unique_ptr<TdsPeer> &peer,
                  const QDateTime &now = fixedNow());

} // namespace testsupport
