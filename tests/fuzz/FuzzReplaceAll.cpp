// Replace-all and the literal search against plain reference code: the
// same results on any text, find text and replacement, in both case modes.

#include "core/search/LiteralSearch.h"
#include "core/search/ReplaceAll.h"

#include "FlatReplaceAll.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Walks the text one unit at a time and tries the find text at each position. After a match it
// jumps past the whole match, so matches never overlap and the replacement is never searched
// again: "aaa" with "aa" replaced by "b" gives "ba". An empty find text never matches, and the
// text comes back unchanged.
std::u16string referenceReplaceAll(std::u16string_view text, std::u16string_view find, std::u16string_view with,
                                   bool matchCase)
{
    auto same = [matchCase](char16_t a, char16_t b) {
        // Each unit is folded by itself, so a match always has as many units as the find text.
        return matchCase ? a == b : nolva::upperCodeUnit(a) == nolva::upperCodeUnit(b);
    };
    std::u16string result;
    std::size_t i = 0;
    while (i < text.size()) {
        bool found = !find.empty() && i + find.size() <= text.size();
        for (std::size_t k = 0; found && k < find.size(); ++k)
            found = same(text[i + k], find[k]);
        if (found) {
            result += with;
            i += find.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool matchCase = data[0] & 1;
    // Both lengths are 0 to 7: a byte of 10 gives 2. Zero is wanted too, for an empty find text
    // and for plain deletion.
    const std::size_t findLength = data[1] % 8, withLength = data[2] % 8;
    std::u16string units;
    for (std::size_t i = 3; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (units.size() < findLength + withLength)
        return 0;
    const std::u16string find = units.substr(0, findLength);
    const std::u16string with = units.substr(findLength, withLength);
    const std::u16string text = units.substr(findLength + withLength);

    const std::optional<std::u16string> replaced = nolva::oracle::replaceAll(text, find, with, matchCase);
    const std::u16string expected = referenceReplaceAll(text, find, with, matchCase);
    // No result means no occurrence, so the reference must then have left the text as it was.
    if (replaced ? *replaced != expected : expected != text)
        std::abort();

    // Exact search: the first occurrence from every third position.
    auto compiled = nolva::LiteralSearch::compile(find, true);
    if (const auto *search = std::get_if<nolva::LiteralSearch>(&compiled)) {
        for (std::size_t from = 0; from <= text.size(); from += 3) {
            const std::optional<nolva::TextMatch> found = search->findDown(text, from);
            // The standard find reports an empty string at `from` itself, so an empty find text is
            // set apart here as having no match.
            const std::size_t reference = find.empty() ? std::u16string::npos : text.find(find, from);
            if ((found ? found->position : std::u16string::npos) != reference)
                std::abort();
        }
    }
    return 0;
}
