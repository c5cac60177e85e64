/*
 * Searches a TextTree without copying it whole: scanWindows copies one stretch at a time into a
 * reused buffer and hands it to a callback. The callbacks turn positions in the window into
 * positions in the text by adding the window's start. They also decide whether the scan goes on
 * and from where, so that an occurrence across a window's edge is found once. Replacing first
 * gathers every position, then changes the document in one call.
 */
#include "core/document/DocumentSearch.h"

#include "core/search/ReplaceAll.h"

#include <algorithm>
#include <string>

namespace nolva {
namespace {

// Big enough that a window's setup is lost in its search, small enough to
// stay in the cache while it is searched.
constexpr TextPosition windowSize = TextPosition{1} << 16;

// Hands `scan` one window after another from `from`, with `overlap` code
// units more of the text after each. `scan(window, limit, start)` looks at
// the occurrences that start before `limit` and returns where the next
// window must begin (relative; windows never move back), or nothing to stop.
template <class Scan>
void scanWindows(const TextTree &text, TextPosition from, TextPosition overlap, Scan scan)
{
    std::u16string window;
    for (TextPosition start = from;;) {
        const TextPosition end = std::min(text.length(), start + windowSize + overlap);
        window.resize(static_cast<std::size_t>(end - start));
        text.copy(start, end - start, window.data());
        const bool last = end == text.length();
        // The last window has no successor to leave anything to, so its limit lies one past its
        // end and even an empty match there counts. In the others, a match starting in the overlap
        // belongs to the next window.
        const TextPosition limit = last ? end - start + 1 : windowSize;
        const std::optional<TextPosition> next = scan(std::u16string_view(window), limit, start);
        if (!next || last)
            return;
        // If a match starts at 65535 and is 4 long, next is 65539 and the following window begins
        // there, not inside the match. A smaller next, such as 0, moves on by 65536.
        start += std::max(*next, windowSize);
    }
}

TextPosition lengthOf(std::u16string_view text)
{
    return static_cast<TextPosition>(text.size());
}

} // namespace

std::optional<TextMatch> findDown(const TextTree &text, const LiteralSearch &search, TextPosition from)
{
    // Past the end, the window's length would come out negative; a start right at the end is
    // allowed and gives an empty window.
    if (from > text.length())
        return std::nullopt;
    std::optional<TextMatch> found;
    scanWindows(text, from, static_cast<TextPosition>(search.longestMatch()),
                [&](std::u16string_view window, TextPosition limit, TextPosition start) -> std::optional<TextPosition> {
                    const std::optional<TextMatch> match = search.findDown(window, 0);
                    if (!match || match->position >= limit)
                        return 0;
                    found = TextMatch{start + match->position, match->length};
                    return std::nullopt;
                });
    return found;
}

// Walks down from the start of the text and keeps the last match that ends by `before`, so the
// cost grows with that position. Matches are taken one after another without overlap: for "aa" in
// "aaaa" with `before` 3, the result is 0, not 1.
std::optional<TextMatch> findUp(const TextTree &text, const LiteralSearch &search, TextPosition before)
{
    std::optional<TextMatch> last;
    scanWindows(text, 0, static_cast<TextPosition>(search.longestMatch()),
                [&](std::u16string_view window, TextPosition limit, TextPosition start) -> std::optional<TextPosition> {
                    TextPosition from = 0;
                    while (const std::optional<TextMatch> match =
                               search.findDown(window, static_cast<std::size_t>(from))) {
                        if (match->position >= limit)
                            break;
                        // An empty match would leave `from` where it is and repeat forever, so it
                        // ends the search too.
                        if (start + match->end() > before || match->length == 0)
                            return std::nullopt;
                        last = TextMatch{start + match->position, match->length};
                        from = match->end();
                    }
                    return from;
                });
    return last;
}

std::vector<TextPosition> occurrencesToReplace(const TextTree &text, std::u16string_view findText, bool matchCase)
{
    std::vector<TextPosition> positions;
    if (findText.empty())
        return positions;
    scanWindows(text, 0, lengthOf(findText),
                [&](std::u16string_view window, TextPosition limit, TextPosition start) -> std::optional<TextPosition> {
                    TextPosition next = 0;
                    for (const std::size_t found : occurrencesToReplace(window, findText, matchCase)) {
                        const auto at = static_cast<TextPosition>(found);
                        if (at >= limit)
                            break;
                        positions.push_back(start + at);
                        next = at + lengthOf(findText);
                    }
                    return next;
                });
    return positions;
}

bool replaceAll(TextDocument &document, std::u16string_view findText, std::u16string_view replacement,
                bool matchCase)
{
    // The ranges are all positions in the text as it stands before the first replacement.
    std::vector<TextDocument::Range> ranges;
    for (const TextPosition at : occurrencesToReplace(document.text(), findText, matchCase))
        ranges.push_back({at, lengthOf(findText)});
    return !document.replaceRanges(ranges, replacement).empty();
}

} // namespace nolva
