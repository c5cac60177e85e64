#pragma once

#include <string>
#include <string_view>

namespace nolva {

struct LocalTime {
    int year, month, day, hour, minute;
};

// "yyyy/mm/dd hh:nn": four-digit year, then month, day, 24-hour hour and
// minute in two digits each, with the locale's date and time separators in
// place of "/" and ":" (an empty separator leaves nothing there).
std::u16string formatTimeStamp(const LocalTime &time, std::u16string_view dateSeparator,
                               std::u16string_view timeSeparator);

// The separator a locale's date or time format puts between its fields: the
// first character that follows the first run of letters, or `fallback`
// when the format has none.
std::u16string separatorOf(std::u16string_view format, std::u16string_view fallback);

} // namespace nolva
