#include "core/session/WordChecksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace nolva;

namespace {

// Bytes that are two blocks of four words and a few more, with a zero
// among them.
const std::string bytes =
    std::string("the base of a journal\0", 22) + "is as big as the document it keeps, word by word";

} // namespace

TEST(WordChecksum, PiecesGiveWhatTheWholeGives)
{
    const std::uint64_t whole = WordChecksum::of(bytes);
    for (std::size_t first = 0; first <= bytes.size(); ++first) {
        for (std::size_t second = first; second <= bytes.size(); ++second) {
            WordChecksum pieces;
            pieces.add(std::string_view(bytes).substr(0, first));
            pieces.add(std::string_view(bytes).substr(first, second - first));
            pieces.add(std::string_view(bytes).substr(second));
            ASSERT_EQ(pieces.summed(), (SummedBytes{bytes.size(), whole})) << "cut at " << first << " and " << second;
        }
    }
}

// Any one bit changed anywhere, in a block or in the bytes short of one,
// changes the checksum; so do two words changed places, and bytes cut off
// or added at the end.
TEST(WordChecksum, TellsABitChangedOrBytesCutOff)
{
    const std::uint64_t whole = WordChecksum::of(bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string changed = bytes;
            changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
            ASSERT_NE(WordChecksum::of(changed), whole) << "byte " << at << ", bit " << bit;
        }
    }
    std::string swapped = bytes;
    std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
    EXPECT_NE(WordChecksum::of(swapped), whole);
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_NE(WordChecksum::of(bytes.substr(0, size)), whole) << size;
    EXPECT_NE(WordChecksum::of(bytes + std::string(1, '\0')), whole);
}
