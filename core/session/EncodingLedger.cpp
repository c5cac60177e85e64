/*
 * Writes and reads a ledger as a magic field followed by records of four fields, each ended by
 * NUL: encoding index, size, hash, path. The reader takes the fields in the order the writer puts
 * them, so the two must change together.
 */
#include "core/session/EncodingLedger.h"

#include <charconv>

namespace nolva {
namespace {

constexpr std::string_view magic = "nolva-ledger-1";

template <typename Number>
bool parseNumber(std::string_view text, Number &value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole field: "12x" stops at the x and fails.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The next field up to its NUL; false when none is left whole.
bool nextField(std::string_view &bytes, std::string_view &field)
{
    const std::size_t nul = bytes.find('\0');
    if (nul == std::string_view::npos)
        return false;
    field = bytes.substr(0, nul);
    bytes.remove_prefix(nul + 1);
    return true;
}

} // namespace

std::string encodingLedgerContent(const std::vector<WrittenEncoding> &entries)
{
    std::string content(magic);
    content += '\0';
    for (const WrittenEncoding &entry : entries) {
        for (const std::string &field : {std::to_string(entry.encodingIndex), std::to_string(entry.size),
                                         std::to_string(entry.hash), entry.path}) {
            content += field;
            content += '\0';
        }
    }
    return content;
}

std::vector<WrittenEncoding> parseEncodingLedger(std::string_view bytes)
{
    std::vector<WrittenEncoding> entries;
    std::string_view field;
    if (!nextField(bytes, field) || field != magic)
        return entries;
    for (;;) {
        std::string_view index, size, hash, path;
        // A record short of a field ends the reading; the entries before it are kept.
        if (!nextField(bytes, index) || !nextField(bytes, size) || !nextField(bytes, hash) || !nextField(bytes, path))
            return entries;
        WrittenEncoding entry;
        entry.path = std::string(path);
        // All four fields are consumed by now, so a record with a bad value, such as encoding
        // index 4, is skipped and the next one still starts at its own first field.
        if (parseNumber(index, entry.encodingIndex) && entry.encodingIndex >= 0 && entry.encodingIndex <= 3 &&
            parseNumber(size, entry.size) && parseNumber(hash, entry.hash) && !entry.path.empty())
            entries.push_back(std::move(entry));
    }
}

} // namespace nolva
