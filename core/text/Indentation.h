#pragma once

#include <cstddef>
#include <string_view>

namespace nolva {

// The number of blanks (U+0020) a line starts with; a tab, an ideographic
// space or any other character ends the run.
std::size_t leadingBlankCount(std::u16string_view line);

} // namespace nolva
