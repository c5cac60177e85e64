#pragma once

#include <cstdint>
#include <string_view>

namespace nolva {

// FNV-1a, 64 bits: a hash whose values are fixed by its definition, so that
// what one run of the program writes (a journal's checksums, a file's stamp,
// the encoding ledger) the next run can compare.
// Bytes hashed a piece at a time give the hash of them all: each piece's
// hash goes on from the last one's.
constexpr std::uint64_t contentHashStart = 14695981039346656037ull;

constexpr std::uint64_t contentHash(std::string_view bytes, std::uint64_t hash = contentHashStart)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace nolva
