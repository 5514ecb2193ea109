#pragma once

// The SQL Server stand-in (tests/db/odbc/tdspeer) on 127.0.0.1 over a fresh copy of the demo database:
// FreeTDS's ODBC driver talks TDS to it and the embedded engine runs what arrives, one session per
// connection. The copy is made of a demo database file built once per test binary, clock fixed.
//
//     testsupport::TdsPeer peer;
//     db::odbc::open(connection, peer.options());

#include "db/odbc/Options.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class TdsPeer
{
public:
    // `faults`: the peer's fault arguments ("--drop-on", TEXT; "--slow-on", TEXT, MS; "--mute"...).
    // Without `demo` the database has no tables (for a deploy).
    explicit TdsPeer(const QStringList &faults = {}, bool demo = true);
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

} // namespace testsupport
