#include "core/session/WordChecksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nolva {
namespace {

constexpr std::uint64_t fnvPrime = 1099511628211ull;

// Eight bytes as a number, the first the lowest, whatever the machine.
std::uint64_t wordAt(const char *bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

std::uint64_t step(std::uint64_t sum, std::uint64_t word)
{
    sum = (sum ^ word) * fnvPrime;
    return sum ^ (sum >> 32);
}

} // namespace

void WordChecksum::addBlocks(const char *blocks, std::size_t count)
{
    // The sums held apart from the bytes, which could be anything to the
    // compiler: kept in registers, not stored again after every word.
    std::array<std::uint64_t, lanes> sums = m_sums;
    for (; count > 0; --count, blocks += blockBytes) {
        for (std::size_t lane = 0; lane < lanes; ++lane)
            sums[lane] = step(sums[lane], wordAt(blocks + 8 * lane));
    }
    m_sums = sums;
}

void WordChecksum::add(std::string_view bytes)
{
    if (bytes.empty()) // perhaps no bytes at all to copy from
        return;
    m_size += bytes.size();
    if (m_waitingCount > 0) {
        const std::size_t taken = std::min(bytes.size(), blockBytes - m_waitingCount);
        std::memcpy(m_waiting.data() + m_waitingCount, bytes.data(), taken);
        m_waitingCount += taken;
        bytes.remove_prefix(taken);
        if (m_waitingCount < blockBytes)
            return;
        addBlocks(m_waiting.data(), 1);
        m_waitingCount = 0;
    }
    const std::size_t blocks = bytes.size() / blockBytes;
    addBlocks(bytes.data(), blocks);
    bytes.remove_prefix(blocks * blockBytes);
    std::memcpy(m_waiting.data(), bytes.data(), bytes.size());
    m_waitingCount = bytes.size();
}

std::uint64_t WordChecksum::value() const
{
    std::uint64_t sum = contentHashStart;
    for (const std::uint64_t laneSum : m_sums)
        sum = step(sum, laneSum);
    return contentHash(std::string_view(m_waiting.data(), m_waitingCount), sum);
}

std::uint64_t WordChecksum::of(std::string_view bytes)
{
    WordChecksum checksum;
    checksum.add(bytes);
    return checksum.value();
}

SummedBytes SummedBytes::of(std::string_view bytes)
{
    WordChecksum checksum;
    checksum.add(bytes);
    return checksum.summed();
}

} // namespace nolva
