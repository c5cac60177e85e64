/*
 * Looks up the substitute bytes for a character in a table fixed at compile time. Each row pairs a
 * character with one or two bytes, and the lookup is a binary search, so the rows must stay in
 * ascending order. The lookup does not test whether the character has an exact code: encodeCp932
 * gets here through its converter callback, which starts from "?" and replaces it when a row is
 * found.
 */
#include "core/text/Cp932BestFit.h"

#include <algorithm>
#include <array>

namespace nolva {
namespace {

struct BestFit {
    char32_t character;
    // A view of a string literal, so it stays valid for the whole run. Its length is counted up to
    // the terminating zero, so a row cannot hold a zero byte.
    std::string_view bytes;
};

// The rows of Microsoft's published best-fit table for code page 932
// (bestfit932.txt, WCTABLE) whose character does not come back from a
// decode: the only characters Windows writes other than as "?" without an
// exact code. Sorted by character.
constexpr std::array bestFits{
    BestFit{0x00A1, "\x21"},
    BestFit{0x00A2, "\x81\x91"},
    BestFit{0x00A3, "\x81\x92"},
    BestFit{0x00A5, "\x5C"},
    BestFit{0x00A6, "\x7C"},
    BestFit{0x00A9, "\x63"},
    BestFit{0x00AA, "\x61"},
    BestFit{0x00AB, "\x81\xE1"},
    BestFit{0x00AC, "\x81\xCA"},
    BestFit{0x00AD, "\x2D"},
    BestFit{0x00AE, "\x52"},
    BestFit{0x00AF, "\x81\x50"},
    BestFit{0x00B2, "\x32"},
    BestFit{0x00B3, "\x33"},
    BestFit{0x00B5, "\x83\xCA"},
    BestFit{0x00B7, "\x81\x45"},
    BestFit{0x00B8, "\x81\x43"},
    BestFit{0x00B9, "\x31"},
    BestFit{0x00BA, "\x6F"},
    BestFit{0x00BB, "\x81\xE2"},
    BestFit{0x00BF, "\x3F"},
    BestFit{0x00C0, "\x41"},
    BestFit{0x00C1, "\x41"},
    BestFit{0x00C2, "\x41"},
    BestFit{0x00C3, "\x41"},
    BestFit{0x00C4, "\x41"},
    BestFit{0x00C5, "\x41"},
    BestFit{0x00C6, "\x41"},
    BestFit{0x00C7, "\x43"},
    BestFit{0x00C8, "\x45"},
    BestFit{0x00C9, "\x45"},
    BestFit{0x00CA, "\x45"},
    BestFit{0x00CB, "\x45"},
    BestFit{0x00CC, "\x49"},
    BestFit{0x00CD, "\x49"},
    BestFit{0x00CE, "\x49"},
    BestFit{0x00CF, "\x49"},
    BestFit{0x00D0, "\x44"},
    BestFit{0x00D1, "\x4E"},
    BestFit{0x00D2, "\x4F"},
    BestFit{0x00D3, "\x4F"},
    BestFit{0x00D4, "\x4F"},
    BestFit{0x00D5, "\x4F"},
    BestFit{0x00D6, "\x4F"},
    BestFit{0x00D8, "\x4F"},
    BestFit{0x00D9, "\x55"},
    BestFit{0x00DA, "\x55"},
    BestFit{0x00DB, "\x55"},
    BestFit{0x00DC, "\x55"},
    BestFit{0x00DD, "\x59"},
    BestFit{0x00DE, "\x54"},
    BestFit{0x00DF, "\x73"},
    BestFit{0x00E0, "\x61"},
    BestFit{0x00E1, "\x61"},
    BestFit{0x00E2, "\x61"},
    BestFit{0x00E3, "\x61"},
    BestFit{0x00E4, "\x61"},
    BestFit{0x00E5, "\x61"},
    BestFit{0x00E6, "\x61"},
    BestFit{0x00E7, "\x63"},
    BestFit{0x00E8, "\x65"},
    BestFit{0x00E9, "\x65"},
    BestFit{0x00EA, "\x65"},
    BestFit{0x00EB, "\x65"},
    BestFit{0x00EC, "\x69"},
    BestFit{0x00ED, "\x69"},
    BestFit{0x00EE, "\x69"},
    BestFit{0x00EF, "\x69"},
    BestFit{0x00F0, "\x64"},
    BestFit{0x00F1, "\x6E"},
    BestFit{0x00F2, "\x6F"},
    BestFit{0x00F3, "\x6F"},
    BestFit{0x00F4, "\x6F"},
    BestFit{0x00F5, "\x6F"},
    BestFit{0x00F6, "\x6F"},
    BestFit{0x00F8, "\x6F"},
    BestFit{0x00F9, "\x75"},
    BestFit{0x00FA, "\x75"},
    BestFit{0x00FB, "\x75"},
    BestFit{0x00FC, "\x75"},
    BestFit{0x00FD, "\x79"},
    BestFit{0x00FE, "\x74"},
    BestFit{0x00FF, "\x79"},
    BestFit{0x3094, "\x83\x94"},
};

// A row added out of order stops the build here instead of making the binary search miss
// characters. Equal neighbours still pass, and the search would then find the first of them.
static_assert(std::ranges::is_sorted(bestFits, {}, &BestFit::character));

} // namespace

std::optional<std::string_view> cp932BestFit(char32_t character)
{
    const auto it = std::ranges::lower_bound(bestFits, character, {}, &BestFit::character);
    // The search gives the first row not below the character, which may belong to another one:
    // U+00D7 has no row and lands on U+00D8. Past U+3094 there is no row to read, so the end is
    // tested first.
    if (it == bestFits.end() || it->character != character)
        return std::nullopt;
    return it->bytes;
}

} // namespace nolva
