#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nolva {

// Every occurrence of the find text replaced, in one left-to-right pass
// that never overlaps occurrences nor searches a replacement again. With
// case not to match, both texts are compared upper-cased code unit by code
// unit (a mapping that never changes a length: ß stays ß), and the
// replacement goes into the text as it was. Nothing when there is no
// occurrence (or the find text is empty).
std::optional<std::u16string> replaceAll(std::u16string_view text, std::u16string_view findText,
                                         std::u16string_view replacement, bool matchCase);

// The same in steps, so that a caller can write the result straight into a
// string of its own: the occurrences' positions, the result's length, and
// the result written into `out`, which has room for that length.
std::vector<std::size_t> occurrencesToReplace(std::u16string_view text, std::u16string_view findText, bool matchCase);
std::size_t replacedLength(std::size_t textLength, std::size_t occurrences, std::size_t findLength,
                           std::size_t replacementLength);
void writeReplaced(std::u16string_view text, const std::vector<std::size_t> &positions, std::size_t findLength,
                   std::u16string_view replacement, char16_t *out);

// The upper-case form of one code unit, or the code unit itself where its
// upper case is not one code unit.
char16_t upperCodeUnit(char16_t c);

} // namespace nolva
