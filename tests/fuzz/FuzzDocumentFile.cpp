// A file read into a document and written back from it: the same text and
// the same bytes as the whole-string path gives, in all four encodings.

#include "core/document/DocumentFile.h"
#include "core/text/TextFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const nolva::Encoding encoding = nolva::encodingFromIndex(data[0] % 4);
    // Repeating the bytes gives texts of several leaves and pieces.
    std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    for (unsigned k = 0; k < (data[0] >> 2) % 8; ++k)
        bytes += bytes.substr(0, 70000);

    std::u16string expected;
    const bool read = nolva::decodeTextFile(bytes, encoding, expected).has_value();
    const auto tree = nolva::readTextTree(bytes, encoding);
    if (tree.has_value() != read)
        std::abort();
    if (!read)
        return 0;
    if (tree->text() != expected)
        std::abort();
    if (nolva::textFileContent(*tree, encoding) != nolva::textFileContent(expected, encoding))
        std::abort();
    return 0;
}
