/*
 * Converts 32-bit integers to decimal text and back, and words the message for text that is no
 * integer. Reading strips blanks, sign and prefix in that order, then hands the bare digits to a
 * hexadecimal or a decimal parser. Both parsers work in 64 bits and refuse an empty run of digits,
 * so a sign or prefix alone is no number.
 */
#include "core/text/IntegerText.h"

namespace nolva {

std::u16string intToStr(std::int32_t value)
{
    std::u16string text;
    // Widened before negating, since 2147483648, the magnitude of the lowest value, does not fit
    // in 32 bits.
    std::int64_t magnitude = value;
    if (magnitude < 0)
        magnitude = -magnitude;
    // The body runs once even for zero, which gives "0" and not an empty text.
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        text.insert(text.begin(), u'-');
    return text;
}

namespace {

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<std::uint32_t> parseHex(std::u16string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char16_t c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(d);
        // Tested after every digit, so a long run stops before the 64-bit value can overflow;
        // leading zeros may be of any number.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::int64_t> parseDecimal(std::u16string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The limit lets 2147483648 through because the sign is not known here: strToInt takes it
        // after a minus and refuses it otherwise.
        if (value > std::int64_t{1} << 31)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::int32_t> strToInt(std::u16string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    std::u16string_view rest = text.substr(at);

    std::size_t hexPrefix = 0;
    if (rest.starts_with(u"$") || rest.starts_with(u"x") || rest.starts_with(u"X"))
        hexPrefix = 1;
    else if (rest.starts_with(u"0x") || rest.starts_with(u"0X"))
        hexPrefix = 2;
    if (hexPrefix != 0) {
        const std::optional<std::uint32_t> bits = parseHex(rest.substr(hexPrefix));
        if (!bits)
            return std::nullopt;
        const auto value = static_cast<std::int32_t>(*bits);
        // Negated as unsigned, where wrapping is defined: "-$1" gives FFFFFFFF, which is -1, and
        // "-$80000000" stays the lowest value.
        return negative ? static_cast<std::int32_t>(0u - *bits) : value;
    }

    const std::optional<std::int64_t> magnitude = parseDecimal(rest);
    if (!magnitude)
        return std::nullopt;
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::u16string notAnIntegerMessage(std::u16string_view text)
{
    // A field of a damaged session file can be megabytes long; a message
    // box shows its beginning.
    constexpr std::size_t longestQuote = 256;
    const std::u16string quoted =
        text.size() > longestQuote ? std::u16string(text.substr(0, longestQuote)) + u"…" : std::u16string(text);
    return u"'" + quoted + u"' は整数ではありません";
}

} // namespace nolva
