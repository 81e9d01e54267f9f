// Member times that do not depend on when, or in which time zone, a
// product is packed: the same product gives the same archive.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::pack {

// SOURCE_DATE_EPOCH, when it is set: no time in the archive is later.
// Throws PackError when it is not a number of seconds.
std::optional<time_t> sourceDateEpoch();

// The time, or SOURCE_DATE_EPOCH when that is earlier.
time_t clampedTime(time_t time, const std::optional<time_t> &latest);

// Writes each member's time (in UTC, as the archive's date and time fields
// hold it) into its local and central headers. timeOf gets the member's
// name as the archive holds it.
void setMemberTimes(const std::string &archivePath, const std::function<time_t(const std::string &)> &timeOf);

} // namespace tolvane::pack
