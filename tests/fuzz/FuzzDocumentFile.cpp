// A file read into a document and written back from it: the same text and
// the same bytes as the whole-string path gives, in all four encodings,
// whether the bytes come at once or a piece at a time.

#include "core/document/DocumentFile.h"
#include "core/document/TextFileReader.h"
#include "core/text/TextFile.h"

#include "FlatTextFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const nolva::Encoding encoding = nolva::encodingFromIndex(data[0] % 4);
    // Repeating the bytes gives texts of several leaves and pieces.
    const std::size_t pieceBytes = 1 + std::size_t{data[1]} * std::size_t{data[1]} * 3;
    std::string bytes(reinterpret_cast<const char *>(data + 2), size - 2);
    // Repeated to a length the input chooses, up to 250 KB, most of them
    // short: texts of many 4096-unit leaves, cut across 64 KiB read pieces.
    const auto scale = static_cast<std::size_t>(data[0] >> 2);
    const std::size_t length = scale * scale * scale;
    if (!bytes.empty())
        while (bytes.size() < length)
            bytes += bytes.substr(0, length - bytes.size());

    // Pieces as small as a byte, but no more than a few thousand of them.
    const std::size_t readBytes = std::max(pieceBytes, bytes.size() / 2048);

    std::u16string expected;
    const bool read = nolva::oracle::decodeTextFile(bytes, encoding, expected).has_value();
    const auto tree = nolva::readTextTree(bytes, encoding);
    if (tree.has_value() != read)
        std::abort();
    nolva::TextFileReader reader(encoding);
    for (std::size_t at = 0; at < bytes.size(); at += readBytes)
        reader.read(std::string_view(bytes).substr(at, readBytes));
    const auto pieceTree = reader.finish();
    if (pieceTree.has_value() != read || (read && pieceTree->text() != expected))
        std::abort();
    if (!read)
        return 0;
    if (tree->text() != expected)
        std::abort();
    if (nolva::textFileContent(*tree, encoding) != nolva::textFileContent(expected, encoding))
        std::abort();
    return 0;
}
