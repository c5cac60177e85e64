#pragma once

#include "core/search/LiteralSearch.h"

#include <optional>
#include <string_view>

namespace nolva::oracle {

// Of the occurrences a non-overlapping scan of the whole text from its
// start finds, the last that ends at `before` or earlier: what Find Up in a
// document must give.
inline std::optional<TextMatch> findUp(const LiteralSearch &search, std::u16string_view text, std::size_t before)
{
    std::optional<TextMatch> last;
    std::size_t from = 0;
    while (const std::optional<TextMatch> found = search.findDown(text, from)) {
        if (found->end() > before || found->length == 0)
            break;
        last = found;
        from = found->end();
    }
    return last;
}

} // namespace nolva::oracle
