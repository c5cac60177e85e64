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
    return decodedCapacity(withoutByteOrderMark(fileBytes, encoding), encoding);
}

Expected<void, InvalidText> decodeTextFileInto(std::string_view fileBytes, Encoding encoding,
                                               const TextBufferSizer &sizeBuffer)
{
    const std::string_view content = withoutByteOrderMark(fileBytes, encoding);
    char16_t *text = sizeBuffer(decodedCapacity(content, encoding));
    const std::optional<std::size_t> length = decodeTextInto(content, encoding, text);
    if (!length) {
        sizeBuffer(0);
        return Unexpected(InvalidText{});
    }
    const std::size_t lonely = loneBreakCount({text, *length});
    text = sizeBuffer(*length + lonely);
    if (lonely)
        makeBreaksCrLf(text, *length, lonely);
    return {};
}

std::string textFileContent(std::u16string_view text, Encoding encoding)
{
    std::string bytes(byteOrderMark(encoding));
    bytes += encodeText(text, encoding);
    return bytes;
}

} // namespace nolva
