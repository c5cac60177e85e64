#pragma once

#include "core/text/Encoding.h"

#include <string>
#include <string_view>

namespace nolva {

// The most code units a text's bytes (without their byte-order mark)
// decode to, and the most that many bytes decode to.
std::size_t decodedCapacity(std::string_view bytes, Encoding encoding);
std::size_t mostCodeUnits(std::size_t byteCount, Encoding encoding);

// Turns UTF-16 text into bytes; never fails. A lone surrogate becomes
// U+FFFD in UTF-8 and a similar character or "?" in ANSI.
std::string encodeText(std::u16string_view text, Encoding encoding);

} // namespace nolva
