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

// Where those occurrences start, in order: what an editor replaces as
// ranges of its own text, each as long as the find text.
std::vector<std::size_t> occurrencesToReplace(std::u16string_view text, std::u16string_view findText, bool matchCase);

// The upper-case form of one code unit, or the code unit itself where its
// upper case is not one code unit.
char16_t upperCodeUnit(char16_t c);

} // namespace nolva
