#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct UConverter;

namespace nolva {

// Code page 932 as Windows defines it. Decoding never fails: a byte
// sequence with no character becomes U+30FB. Encoding writes what Windows
// writes for a character without an exact code, its best fit or "?", so it
// never fails either.
std::u16string decodeCp932(std::string_view bytes);
// The same into `out`, which has room for bytes.size() code units; returns
// how many it wrote.
std::size_t decodeCp932Into(std::string_view bytes, char16_t *out);
std::string encodeCp932(std::u16string_view text);

// A converter that decodes as Windows does, for text that comes in pieces;
// the caller closes it, and passes what it writes to finishCp932Decoded.
UConverter *openCp932Decoder();
void finishCp932Decoded(char16_t *text, std::size_t length);

// Index of the first code unit that would not come back unchanged from
// an encode and decode, or nothing when the whole text survives.
std::optional<std::size_t> firstCharacterNotInCp932(std::u16string_view text);

} // namespace nolva
