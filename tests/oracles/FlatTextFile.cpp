/*
 * Decodes a file's bytes to UTF-16 in memory, with one routine for each encoding behind a common
 * switch. Callers supply the output buffer, sized beforehand to the decoded capacity, and each
 * routine returns how many units it wrote, or nothing for invalid bytes. Whole files go through
 * two more stages: the byte-order mark is dropped before decoding, and lone line breaks are
 * widened to CR LF afterwards in the same buffer.
 */
#include "FlatTextFile.h"

#include "core/text/Cp932Codec.h"
#include "core/text/LineBreaks.h"
#include "core/text/TextCodec.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <optional>

namespace nolva::oracle {
namespace {

// ICU's string functions take int32_t lengths; texts are converted in
// pieces that fit, cut where no character is split.
constexpr std::size_t pieceSize = 1 << 30;

std::optional<std::size_t> decodeUtf8Into(std::string_view bytes, char16_t *out)
{
    // A UTF-8 text never has more UTF-16 code units than bytes.
    std::size_t written = 0;
    while (!bytes.empty()) {
        std::size_t take = std::min(bytes.size(), pieceSize);
        // If the cut falls on the second byte of a three-byte character, `take` drops by one and
        // the next piece starts at its lead byte.
        while (take < bytes.size() && (static_cast<unsigned char>(bytes[take]) & 0xC0) == 0x80)
            --take; // do not start the next piece on a continuation byte
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = 0;
        // U_SENTINEL as substitute: any ill-formed sequence fails the call.
        u_strFromUTF8WithSub(reinterpret_cast<UChar *>(out + written), static_cast<int32_t>(take), &length,
                             bytes.data(), static_cast<int32_t>(take), U_SENTINEL, nullptr, &error);
        if (U_FAILURE(error))
            return std::nullopt;
        written += static_cast<std::size_t>(length);
        bytes.remove_prefix(take);
    }
    return written;
}

std::optional<std::size_t> decodeUtf16Into(std::string_view bytes, bool bigEndian, char16_t *out)
{
    // Only a lone byte fails: no bytes give zero units, and three bytes give one unit with the
    // last byte ignored.
    if (bytes.size() == 1)
        return std::nullopt;
    const std::size_t units = bytes.size() / 2;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned first = b[2 * i], second = b[2 * i + 1];
        out[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return units;
}

} // namespace

std::optional<std::size_t> decodeTextInto(std::string_view bytes, Encoding encoding, char16_t *out)
{
    switch (encoding) {
    case Encoding::Utf16Le: return decodeUtf16Into(bytes, false, out);
    case Encoding::Utf16Be: return decodeUtf16Into(bytes, true, out);
    case Encoding::Utf8: return decodeUtf8Into(bytes, out);
    case Encoding::Ansi: break;
    }
    return decodeCp932Into(bytes, out);
}

std::optional<std::u16string> decodeText(std::string_view bytes, Encoding encoding)
{
    // The capacity is an upper bound, so the string is cut to the written length afterwards.
    std::u16string text(decodedCapacity(bytes, encoding), u'\0');
    const std::optional<std::size_t> written = decodeTextInto(bytes, encoding, text.data());
    if (!written)
        return std::nullopt;
    text.resize(*written);
    return text;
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
    // Every lone break needs one more unit: "a\nb" has 3 units and grows to 4. The sizer must keep
    // the units already decoded, and its new pointer replaces the old one, since resizing may move
    // the buffer.
    text = sizeBuffer(*length + lonely);
    if (lonely)
        makeBreaksCrLf(text, *length, lonely);
    return {};
}

} // namespace nolva::oracle
