/*
 * Handles the byte-order mark around the codec: it is taken off before text is measured and put in
 * front of text that is encoded.
 */
#include "core/text/TextFile.h"

#include "core/text/LineBreaks.h"
#include "core/text/TextCodec.h"

namespace nolva {

std::string_view withoutByteOrderMark(std::string_view fileBytes, Encoding encoding)
{
    const std::string_view mark = byteOrderMark(encoding);
    if (!mark.empty() && fileBytes.starts_with(mark))
        fileBytes.remove_prefix(mark.size());
    return fileBytes;
}

std::size_t fileTextCapacity(std::string_view fileBytes, Encoding encoding)
{
    // The mark is no text and must not count: EF BB BF 61 in UTF-8 gives 1.
    return decodedCapacity(withoutByteOrderMark(fileBytes, encoding), encoding);
}

std::string textFileContent(std::u16string_view text, Encoding encoding)
{
    std::string bytes(byteOrderMark(encoding));
    bytes += encodeText(text, encoding);
    return bytes;
}

} // namespace nolva
