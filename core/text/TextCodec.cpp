/*
 * Turns UTF-16 text into the bytes of a chosen encoding, and bounds from a byte count alone how
 * many code units bytes can decode to. UTF-8 goes through ICU piece by piece, UTF-16 is split into
 * bytes here, and code page 932 is left to encodeCp932.
 */
#include "core/text/TextCodec.h"

#include "core/text/Cp932Codec.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace nolva {
namespace {

// ICU's string functions take int32_t lengths; texts are converted in
// pieces that fit, cut where no character is split.
constexpr std::size_t pieceSize = 1 << 30;

std::string encodeUtf8(std::u16string_view text)
{
    // Three bytes a unit is the worst case: a lone unit takes at most three, U+FFFD included, and
    // a pair takes four for its two. The surplus is cut off at the end.
    std::string bytes(text.size() * 3, '\0');
    std::size_t written = 0;
    while (!text.empty()) {
        std::size_t take = std::min(text.size(), pieceSize);
        // Halves parted by the cut would each be written as U+FFFD.
        if (take < text.size() && text[take - 1] >= 0xD800 && text[take - 1] <= 0xDBFF)
            --take; // keep a surrogate pair together
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = 0;
        // A lone surrogate is written as U+FFFD.
        u_strToUTF8WithSub(bytes.data() + written, static_cast<int32_t>(std::min<std::size_t>(bytes.size() - written, INT32_MAX)),
                           &length, reinterpret_cast<const UChar *>(text.data()), static_cast<int32_t>(take), 0xFFFD,
                           nullptr, &error);
        if (U_FAILURE(error))
            throw std::runtime_error(std::string("UTF-8 encoding failed: ") + u_errorName(error));
        written += static_cast<std::size_t>(length);
        text.remove_prefix(take);
    }
    bytes.resize(written);
    return bytes;
}

std::string encodeUtf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes(text.size() * 2, '\0');
    // U+65E5 becomes E5 65 in little-endian order and 65 E5 in big-endian order.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char high = static_cast<char>(text[i] >> 8), low = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i] = bigEndian ? high : low;
        bytes[2 * i + 1] = bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

std::size_t decodedCapacity(std::string_view bytes, Encoding encoding)
{
    return mostCodeUnits(bytes.size(), encoding);
}

std::size_t mostCodeUnits(std::size_t byteCount, Encoding encoding)
{
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    // An odd last byte makes no unit, so 5 bytes of UTF-16 give at most 2. In UTF-8, ASCII reaches
    // one unit a byte, while a four-byte character gives only two.
    return utf16 ? byteCount / 2 : byteCount;
}

std::string encodeText(std::u16string_view text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16Le: return encodeUtf16(text, false);
    case Encoding::Utf16Be: return encodeUtf16(text, true);
    case Encoding::Utf8: return encodeUtf8(text);
    case Encoding::Ansi: break;
    }
    return encodeCp932(text);
}

} // namespace nolva
