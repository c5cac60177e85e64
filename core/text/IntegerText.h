#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nolva {

// Decimal text of a 32-bit integer: a minus sign when negative, no plus
// sign, no leading zeros.
std::u16string intToStr(std::int32_t value);

// The inverse, and more: leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "x" or "0x" (x in either case).
// Nothing for an empty text, a trailing blank or other character, or a
// decimal value outside the 32-bit range. Hexadecimal takes up to 32 bits
// and wraps into the signed range, so "$FFFFFFFF" is -1.
std::optional<std::int32_t> strToInt(std::u16string_view text);

// The message for a text strToInt refuses.
std::u16string notAnIntegerMessage(std::u16string_view text);

} // namespace nolva
