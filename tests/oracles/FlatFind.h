#pragma once

#include "core/search/LiteralSearch.h"

#include <optional>
#include <string_view>

namespace nolva::oracle {

// Of the occurrences a non-overlapping scan of the whole text from its
// start finds, the last that ends at `before` or earlier: what Find Up in a
// document must give.
inline std::optional<TextMatch> findUp(const LiteralSearch &search, std::u16string_view text, TextPosition before)
{
    std::optional<TextMatch> last;
    TextPosition from = 0;
    while (const std::optional<TextMatch> found = search.findDown(text, static_cast<std::size_t>(from))) {
        if (found->end() > before || found->length == 0)
            break;
        last = found;
        from = found->end();
    }
    return last;
}

} // namespace nolva::oracle
