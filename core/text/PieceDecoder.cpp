#include "core/text/PieceDecoder.h"

#include "core/text/Cp932Codec.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <stdexcept>

namespace nolva {

void PieceDecoder::ConverterCloser::operator()(UConverter *converter) const
{
    ucnv_close(converter);
}

// Code page 932 goes through ICU's converter, which keeps a lead byte cut
// from its second byte by itself. UTF-8 goes through u_strFromUTF8, which
// keeps nothing but measured a third faster than ICU's UTF-8 converter: the
// decoder keeps a cut character's bytes itself.
PieceDecoder::PieceDecoder(Encoding encoding) : m_encoding(encoding)
{
    if (encoding == Encoding::Ansi)
        m_converter.reset(openCp932Decoder());
}

PieceDecoder::~PieceDecoder() = default;

std::size_t PieceDecoder::capacity(std::size_t byteCount) const
{
    // A kept byte or three, with the piece's, make at most one code unit per byte.
    switch (m_encoding) {
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: return (byteCount + 1) / 2;
    case Encoding::Utf8: return byteCount + 3;
    case Encoding::Ansi: break;
    }
    return byteCount + 1;
}

namespace {

// How many bytes the UTF-8 character that `lead` starts takes; 0 for a
// byte that starts none.
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Where the bytes' last character starts, when their end cuts it.
std::optional<std::size_t> cutCharacterStart(std::string_view bytes)
{
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        if (utf8Length(byte) > back)
            return bytes.size() - back;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::size_t> utf8Into(std::string_view bytes, char16_t *out)
{
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    // U_SENTINEL as substitute: any ill-formed sequence fails the call.
    u_strFromUTF8WithSub(reinterpret_cast<UChar *>(out), static_cast<int32_t>(bytes.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), U_SENTINEL, nullptr, &error);
    if (U_FAILURE(error))
        return std::nullopt;
    return static_cast<std::size_t>(length);
}

} // namespace

std::optional<std::size_t> PieceDecoder::decode(std::string_view bytes, bool last, char16_t *out)
{
    switch (m_encoding) {
    case Encoding::Utf8: return decodeUtf8(bytes, last, out);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: return decodeUtf16(bytes, last, out);
    case Encoding::Ansi: break;
    }
    UChar *const begin = reinterpret_cast<UChar *>(out);
    UChar *target = begin;
    const char *source = bytes.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(m_converter.get(), &target, target + capacity(bytes.size()), &source, source + bytes.size(),
                   nullptr, last, &error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("code page 932 decoding failed: ") + u_errorName(error));
    const auto written = static_cast<std::size_t>(target - begin);
    finishCp932Decoded(out, written);
    return written;
}

std::optional<std::size_t> PieceDecoder::decodeUtf8(std::string_view bytes, bool last, char16_t *out)
{
    std::size_t written = 0;
    if (m_keptCount > 0) {
        // The cut character first, completed from the piece.
        const std::size_t wanted = utf8Length(static_cast<unsigned char>(m_kept[0])) - m_keptCount;
        const std::size_t taken = std::min(wanted, bytes.size());
        std::copy_n(bytes.begin(), taken, m_kept.begin() + static_cast<std::ptrdiff_t>(m_keptCount));
        m_keptCount += taken;
        bytes.remove_prefix(taken);
        if (taken == wanted) {
            const std::optional<std::size_t> character = utf8Into({m_kept.data(), m_keptCount}, out);
            if (!character)
                return std::nullopt;
            written = *character;
            m_keptCount = 0;
        }
    }
    if (m_keptCount == 0) {
        if (const std::optional<std::size_t> cut = cutCharacterStart(bytes)) {
            m_keptCount = bytes.size() - *cut;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*cut), m_keptCount, m_kept.begin());
            bytes.remove_suffix(m_keptCount);
        }
        const std::optional<std::size_t> rest = utf8Into(bytes, out + written);
        if (!rest)
            return std::nullopt;
        written += *rest;
    }
    if (last && m_keptCount > 0)
        return std::nullopt; // the file's end cuts a character
    return written;
}

std::optional<std::size_t> PieceDecoder::decodeUtf16(std::string_view bytes, bool last, char16_t *out)
{
    // Two bytes a unit, kept as they come; an odd last byte after others is
    // dropped, as the whole-text decoder drops it.
    const bool bigEndian = m_encoding == Encoding::Utf16Be;
    const auto unit = [bigEndian](unsigned char first, unsigned char second) {
        return static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    };
    std::size_t written = 0;
    if (m_keptCount > 0 && !bytes.empty()) {
        out[written++] = unit(static_cast<unsigned char>(m_kept[0]), static_cast<unsigned char>(bytes[0]));
        bytes.remove_prefix(1);
        m_keptCount = 0;
    }
    const std::size_t units = bytes.size() / 2;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    for (std::size_t i = 0; i < units; ++i)
        out[written + i] = unit(b[2 * i], b[2 * i + 1]);
    written += units;
    if (bytes.size() % 2 == 1) {
        m_kept[0] = bytes.back();
        m_keptCount = 1;
    }
    m_anyUnit = m_anyUnit || written > 0;
    if (last && m_keptCount > 0 && !m_anyUnit)
        return std::nullopt;
    return written;
}

} // namespace nolva
