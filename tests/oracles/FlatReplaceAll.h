#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nolva::oracle {

// Every occurrence of the find text replaced in a whole text at once, as
// occurrencesToReplace finds them: what Replace All in a document must
// give. Nothing when there is no occurrence (or the find text is empty).
std::optional<std::u16string> replaceAll(std::u16string_view text, std::u16string_view findText,
                                         std::u16string_view replacement, bool matchCase);

} // namespace nolva::oracle
