#pragma once

#include "core/base/ContentHash.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nolva {

// Bytes told by how many they are and their checksum: what a journal keeps
// of a file's bytes in place of the bytes.
struct SummedBytes {
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;

    static SummedBytes of(std::string_view bytes);
    bool operator==(const SummedBytes &) const = default;
};

// The checksum of a journal's base, which is as big as the document: byte
// by byte, as a record's, it took longer than writing the base. FNV-1a's
// step is taken a 64-bit word at a time, the high half folded onto the low
// after each step so that every bit of a word reaches every bit after it;
// the words go in turn to four sums, which the processor works on at once,
// and the four are summed in order at the end.
// Bytes added a piece at a time give what they give all at once: the bytes
// short of a block of four words wait for the rest of it, and the last of
// them end byte by byte.
class WordChecksum
{
public:
    void add(std::string_view bytes);
    std::uint64_t value() const;
    // The bytes added so far, with their checksum.
    SummedBytes summed() const { return {m_size, value()}; }

    static std::uint64_t of(std::string_view bytes);

private:
    static constexpr std::size_t lanes = 4;
    static constexpr std::size_t blockBytes = lanes * 8;

    void addBlocks(const char *blocks, std::size_t count);

    std::array<std::uint64_t, lanes> m_sums{contentHashStart, contentHashStart + 1, contentHashStart + 2,
                                            contentHashStart + 3};
    std::array<char, blockBytes> m_waiting{};
    std::size_t m_waitingCount = 0;
    std::uint64_t m_size = 0;
};

} // namespace nolva
