/*
 * The name follows the last slash; a path ending in one gives none.
 */
#include "core/text/PathName.h"

namespace nolva {

std::u16string fileNameOf(std::u16string_view path)
{
    const std::size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

} // namespace nolva
