#pragma once

#include "db/odbc/Options.h"

#include <QString>

namespace db::odbc {

// The freetds.conf text of the section freeTdsSection (see checksCertificateThroughFreeTdsConf): the server's
// host with its instance or port, required encryption, the certificate checked against options.caFile (empty:
// the system's CA store) and its host name checked. It holds no login or password. Throws db::Error naming
// the setting whose value freetds.conf cannot hold.
QString freeTdsConfiguration(const Options &options);

// Writes freeTdsConfiguration(options) as freetds.conf in a folder only this user may open (made once per
// run, removed at its end) and points FREETDSCONF at the file, which the driver reads at each connection.
// Returns the file's path.
QString useFreeTdsConfiguration(const Options &options);

} // namespace db::odbc
