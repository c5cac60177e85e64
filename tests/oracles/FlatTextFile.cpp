#include "FlatTextFile.h"

#include "core/text/LineBreaks.h"
#include "core/text/TextCodec.h"

#include <optional>

namespace nolva::oracle {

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

} // namespace nolva::oracle
