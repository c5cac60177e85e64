#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nolva {

// What a close is about to write into a document: these exact bytes (known
// by their size and hash) are text in this encoding. Kept until the session
// file records the encoding too, so that a close killed between the two
// writes does not leave the next start reading a file in the encoding it
// had before.
struct WrittenEncoding {
    std::string path; // as the session file names it, UTF-8
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    int encodingIndex = 0;

    bool operator==(const WrittenEncoding &) const = default;
};

// Records separated by NUL, which no path holds; fields by NUL as well.
std::string encodingLedgerContent(const std::vector<WrittenEncoding> &entries);

// The whole records of a ledger; a damaged or cut record is left out.
std::vector<WrittenEncoding> parseEncodingLedger(std::string_view bytes);

} // namespace nolva
