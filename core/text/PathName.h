#pragma once

#include <string>
#include <string_view>

namespace nolva {

// The file name without its folder: what follows the last "/", or the
// whole path when it holds none.
std::u16string fileNameOf(std::u16string_view path);

} // namespace nolva
