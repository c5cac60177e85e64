#include "text/TextCodec.h"

#include "text/Cp932Codec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>
#include <stdexcept>

namespace nolva {
namespace {

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openUtf8()
{
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open("UTF-8", &error));
    if (U_FAILURE(error))
        throw std::runtime_error("the UTF-8 converter is missing from ICU");
    return converter;
}

std::optional<std::u16string> decodeUtf8(std::string_view bytes)
{
    Converter converter = openUtf8();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    // A UTF-8 text never has more UTF-16 code units than bytes.
    std::u16string text(bytes.size(), u'\0');
    UChar *target = reinterpret_cast<UChar *>(text.data());
    const char *source = bytes.data();
    ucnv_toUnicode(converter.get(), &target, target + text.size(), &source, source + bytes.size(),
                   nullptr, true, &error);
    if (U_FAILURE(error))
        return std::nullopt;
    text.resize(target - reinterpret_cast<UChar *>(text.data()));
    return text;
}

std::string encodeUtf8(std::u16string_view text)
{
    // ICU's default substitute for this converter is U+FFFD, which is what
    // a lone surrogate becomes.
    Converter converter = openUtf8();
    UErrorCode error = U_ZERO_ERROR;
    std::string bytes(text.size() * 3, '\0');
    char *target = bytes.data();
    const UChar *source = reinterpret_cast<const UChar *>(text.data());
    ucnv_fromUnicode(converter.get(), &target, target + bytes.size(), &source, source + text.size(),
                     nullptr, true, &error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("UTF-8 encoding failed: ") + u_errorName(error));
    bytes.resize(target - bytes.data());
    return bytes;
}

std::optional<std::u16string> decodeUtf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() == 1)
        return std::nullopt;
    std::u16string text(bytes.size() / 2, u'\0');
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned first = b[2 * i], second = b[2 * i + 1];
        text[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return text;
}

std::string encodeUtf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char high = static_cast<char>(text[i] >> 8), low = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i] = bigEndian ? high : low;
        bytes[2 * i + 1] = bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

std::optional<std::u16string> decodeText(std::string_view bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16Le: return decodeUtf16(bytes, false);
    case Encoding::Utf16Be: return decodeUtf16(bytes, true);
    case Encoding::Utf8: return decodeUtf8(bytes);
    case Encoding::Ansi: break;
    }
    return decodeCp932(bytes);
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
