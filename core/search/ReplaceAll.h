#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nolva {

// Where the occurrences of the find text that Replace All replaces start,
// in order, each as long as the find text: found in one left-to-right pass
// that never overlaps occurrences nor searches a replacement again. With
// case not to match, both texts are compared upper-cased code unit by code
// unit (a mapping that never changes a length: ß stays ß). None when the
// find text is empty.
std::vector<std::size_t> occurrencesToReplace(std::u16string_view text, std::u16string_view findText, bool matchCase);

// The upper-case form of one code unit, or the code unit itself where its
// upper case is not one code unit.
char16_t upperCodeUnit(char16_t c);

} // namespace nolva
