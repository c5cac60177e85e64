#pragma once

#include "core/text/Encoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace nolva {

// Turns bytes (without their byte-order mark) into UTF-16 text. Nothing
// when the bytes are no valid text: any invalid UTF-8, or a single byte of
// UTF-16. ANSI never fails; UTF-16 drops an odd last byte unchecked.
std::optional<std::u16string> decodeText(std::string_view bytes, Encoding encoding);

// The same into a buffer of the caller's, so that a big file is decoded
// straight into the string that keeps it: `out` has room for
// decodedCapacity(bytes, encoding) code units. Returns how many it wrote.
std::size_t decodedCapacity(std::string_view bytes, Encoding encoding);
// The most code units that many bytes decode to.
std::size_t mostCodeUnits(std::size_t byteCount, Encoding encoding);
std::optional<std::size_t> decodeTextInto(std::string_view bytes, Encoding encoding, char16_t *out);

// Turns UTF-16 text into bytes; never fails. A lone surrogate becomes
// U+FFFD in UTF-8 and a similar character or "?" in ANSI.
std::string encodeText(std::u16string_view text, Encoding encoding);

} // namespace nolva
