/*
 * Builds a time stamp from zero-padded numbers joined by separators, and picks such a separator
 * out of a format string.
 */
#include "core/commands/TimeStamp.h"

namespace nolva {
namespace {

// The width is a minimum: 7 in width 2 gives "07", while 12345 in width 4 keeps all five digits.
std::u16string digits(int value, int width)
{
    std::u16string text;
    for (int i = 0; i < width || value > 0; ++i) {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    }
    return text;
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

std::u16string formatTimeStamp(const LocalTime &time, std::u16string_view dateSeparator,
                               std::u16string_view timeSeparator)
{
    // Only the first character of a separator counts.
    const std::u16string_view date = dateSeparator.substr(0, 1), clock = timeSeparator.substr(0, 1);
    std::u16string text = digits(time.year, 4);
    text += date;
    text += digits(time.month, 2);
    text += date;
    text += digits(time.day, 2);
    text += u' ';
    text += digits(time.hour, 2);
    text += clock;
    text += digits(time.minute, 2);
    return text;
}

std::u16string separatorOf(std::u16string_view format, std::u16string_view fallback)
{
    std::size_t at = 0;
    while (at < format.size() && !isLetter(format[at]))
        ++at;
    while (at < format.size() && isLetter(format[at]))
        ++at;
    // A quote here opens literal text, not a separator, so "H'h'mm" gives the fallback, as does a
    // format that ends with its first run of letters.
    if (at >= format.size() || format[at] == u'\'')
        return std::u16string(fallback);
    return std::u16string(1, format[at]);
}

} // namespace nolva
