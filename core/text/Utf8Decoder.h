#pragma once

#include <cstddef>
#include <string_view>

namespace nolva {

// How far a call of decodeUtf8 came.
struct Utf8Progress {
    std::size_t read = 0;    // bytes taken, always whole characters
    std::size_t written = 0; // code units written
    bool invalid = false;    // stopped at an ill-formed sequence
};

// Decodes well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF) into `out` until the bytes end or fewer than two units of room
// are left, so that a big text can be decoded piece by piece into a buffer
// that stays in the cache. A sequence cut off by the end of the bytes is
// ill-formed. ICU gives the same results at several times the cost.
Utf8Progress decodeUtf8(std::string_view bytes, char16_t *out, std::size_t room);

} // namespace nolva
