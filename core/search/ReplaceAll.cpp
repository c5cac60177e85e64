/*
 * Finds where the occurrences to replace start, either by exact search or by comparing upper-cased
 * code units. occurrencesToReplace() checks the sizes before it picks a helper, and both helpers
 * rely on that: with an empty find text neither would ever advance.
 */
#include "core/search/ReplaceAll.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <vector>

namespace nolva {

char16_t upperCodeUnit(char16_t c)
{
    // Filled on the first call and kept, so that each later call is a single lookup.
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> upper{};
        for (UChar32 unit = 0; unit < 0x10000; ++unit) {
            const UChar32 mapped = u_toupper(unit);
            upper[unit] = static_cast<char16_t>(mapped <= 0xFFFF ? mapped : unit);
        }
        return upper;
    }();
    return table[c];
}

namespace {

std::vector<std::size_t> exactOccurrences(std::u16string_view text, std::u16string_view find)
{
    std::vector<std::size_t> positions;
    // Goes on after the whole occurrence, not one unit later: "aa" in "aaaa" gives 0 and 2.
    for (std::size_t at = text.find(find); at != std::u16string_view::npos; at = text.find(find, at + find.size()))
        positions.push_back(at);
    return positions;
}

std::vector<std::size_t> upperCaseOccurrences(std::u16string_view text, std::u16string_view find)
{
    std::u16string upperFind(find);
    for (char16_t &c : upperFind)
        c = upperCodeUnit(c);
    std::vector<std::size_t> positions;
    // The last start that leaves room for the find text. The subtraction would wrap around if the
    // text were the shorter one.
    const std::size_t last = text.size() - find.size();
    for (std::size_t at = 0; at <= last;) {
        std::size_t k = 0;
        while (k < upperFind.size() && upperCodeUnit(text[at + k]) == upperFind[k])
            ++k;
        if (k == upperFind.size()) {
            positions.push_back(at);
            at += find.size();
        } else {
            ++at;
        }
    }
    return positions;
}

} // namespace

std::vector<std::size_t> occurrencesToReplace(std::u16string_view text, std::u16string_view findText, bool matchCase)
{
    if (findText.empty() || text.size() < findText.size())
        return {};
    return matchCase ? exactOccurrences(text, findText) : upperCaseOccurrences(text, findText);
}

} // namespace nolva
