#include "core/document/DocumentSearch.h"

#include "core/search/ReplaceAll.h"

#include <algorithm>
#include <string>

namespace nolva {
namespace {

// Big enough that a window's setup is lost in its search, small enough to
// stay in the cache while it is searched.
constexpr std::size_t windowSize = std::size_t{1} << 16;

// Hands `scan` one window after another from `from`, with `overlap` code
// units more of the text after each. `scan(window, limit, start)` looks at
// the occurrences that start before `limit` and returns where the next
// window must begin (relative; windows never move back), or nothing to stop.
template <class Scan>
void scanWindows(const TextTree &text, std::size_t from, std::size_t overlap, Scan scan)
{
    std::u16string window;
    for (std::size_t start = from;;) {
        const std::size_t end = std::min(text.length(), start + windowSize + overlap);
        window.resize(end - start);
        text.copy(start, end - start, window.data());
        const bool last = end == text.length();
        const std::size_t limit = last ? window.size() + 1 : windowSize;
        const std::optional<std::size_t> next = scan(std::u16string_view(window), limit, start);
        if (!next || last)
            return;
        start += std::max(*next, windowSize);
    }
}

} // namespace

std::optional<TextMatch> findDown(const TextTree &text, const LiteralSearch &search, std::size_t from)
{
    if (from > text.length())
        return std::nullopt;
    std::optional<TextMatch> found;
    scanWindows(text, from, search.longestMatch(),
                [&](std::u16string_view window, std::size_t limit, std::size_t start) -> std::optional<std::size_t> {
                    const std::optional<TextMatch> match = search.findDown(window, 0);
                    if (!match || match->position >= limit)
                        return 0;
                    found = TextMatch{start + match->position, match->length};
                    return std::nullopt;
                });
    return found;
}

std::optional<TextMatch> findUp(const TextTree &text, const LiteralSearch &search, std::size_t before)
{
    std::optional<TextMatch> last;
    scanWindows(text, 0, search.longestMatch(),
                [&](std::u16string_view window, std::size_t limit, std::size_t start) -> std::optional<std::size_t> {
                    std::size_t from = 0;
                    while (const std::optional<TextMatch> match = search.findDown(window, from)) {
                        if (match->position >= limit)
                            break;
                        if (start + match->end() > before || match->length == 0)
                            return std::nullopt;
                        last = TextMatch{start + match->position, match->length};
                        from = match->end();
                    }
                    return from;
                });
    return last;
}

std::vector<std::size_t> occurrencesToReplace(const TextTree &text, std::u16string_view findText, bool matchCase)
{
    std::vector<std::size_t> positions;
    if (findText.empty())
        return positions;
    scanWindows(text, 0, findText.size(),
                [&](std::u16string_view window, std::size_t limit, std::size_t start) -> std::optional<std::size_t> {
                    std::size_t next = 0;
                    for (const std::size_t at : occurrencesToReplace(window, findText, matchCase)) {
                        if (at >= limit)
                            break;
                        positions.push_back(start + at);
                        next = at + findText.size();
                    }
                    return next;
                });
    return positions;
}

bool replaceAll(TextDocument &document, std::u16string_view findText, std::u16string_view replacement,
                bool matchCase)
{
    std::vector<TextDocument::Range> ranges;
    for (const std::size_t at : occurrencesToReplace(document.text(), findText, matchCase))
        ranges.push_back({at, findText.size()});
    return !document.replaceRanges(ranges, replacement).empty();
}

} // namespace nolva
