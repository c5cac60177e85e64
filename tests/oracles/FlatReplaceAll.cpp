/*
 * Builds the replaced text in a single pass, copying the stretches between occurrences and putting
 * the replacement in place of each one.
 */
#include "FlatReplaceAll.h"

#include "core/search/ReplaceAll.h"

#include <vector>

namespace nolva::oracle {

std::optional<std::u16string> replaceAll(std::u16string_view text, std::u16string_view findText,
                                         std::u16string_view replacement, bool matchCase)
{
    const std::vector<std::size_t> positions = occurrencesToReplace(text, findText, matchCase);
    if (positions.empty())
        return std::nullopt;
    std::u16string result;
    result.reserve(text.size() - positions.size() * findText.size() + positions.size() * replacement.size());
    std::size_t copied = 0;
    for (const std::size_t at : positions) {
        // Needs positions in ascending order without overlap, or `at - copied` would wrap. In
        // "xaby" with "ab" at 1, this copies "x" and `copied` becomes 3.
        result.append(text.substr(copied, at - copied));
        result.append(replacement);
        copied = at + findText.size();
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace nolva::oracle
