/*
 * Counts leading blanks; an empty or all-blank line gives its whole length.
 */
#include "core/text/Indentation.h"

namespace nolva {

std::size_t leadingBlankCount(std::u16string_view line)
{
    const std::size_t first = line.find_first_not_of(u' ');
    return first == std::u16string_view::npos ? line.size() : first;
}

} // namespace nolva
