#pragma once

#include <QDateTime>

namespace os {

// Sets the machine's clock to the local date and time given, to the second; the milliseconds stay.
// False when the system refuses (the program has no right to set the time).
bool setSystemClock(const QDateTime &localTime);

} // namespace os
