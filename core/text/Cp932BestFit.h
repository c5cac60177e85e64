#pragma once

#include <optional>
#include <string_view>

namespace nolva {

// What Windows writes in code page 932 for a character that has no exact
// code there, when it has a "best fit" for it (é becomes "e", ¢ becomes
// ￠). Nothing for a character without one: Windows writes "?" then.
std::optional<std::string_view> cp932BestFit(char32_t character);

} // namespace nolva
