#include "core/text/Cp932Codec.h"

#include "core/text/Cp932BestFit.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <stdexcept>

namespace nolva {
namespace {

// ICU's "windows-932" table is IBM's: it rotates the single bytes 0x1A,
// 0x1C and 0x7F among U+001A, U+001C and U+007F. Windows maps each of these
// bytes to the code point of the same value, so the rotation is undone
// after decoding and applied in reverse before encoding.
char16_t undoIcuControlRotation(char16_t c)
{
    switch (c) {
    case 0x1C: return 0x1A;
    case 0x7F: return 0x1C;
    case 0x1A: return 0x7F;
    default: return c;
    }
}

char16_t applyIcuControlRotation(char16_t c)
{
    switch (c) {
    case 0x1A: return 0x1C;
    case 0x1C: return 0x7F;
    case 0x7F: return 0x1A;
    default: return c;
    }
}

// Single bytes Windows decodes that ICU refuses.
struct SingleByteExtra {
    unsigned char byte;
    char16_t character;
};
constexpr std::array<SingleByteExtra, 5> singleByteExtras{{
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
}};

constexpr char16_t windowsSubstitute = 0x30FB;
constexpr char defaultCharacter = '?';

void decodeFallback(const void *, UConverterToUnicodeArgs *args, const char *bytes, int32_t length,
                    UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR)
        return; // reset, close and clone notifications
    char16_t character = windowsSubstitute;
    if (length == 1) {
        for (const auto &extra : singleByteExtras) {
            if (static_cast<unsigned char>(bytes[0]) == extra.byte)
                character = extra.character;
        }
    }
    *error = U_ZERO_ERROR;
    const UChar out = character;
    ucnv_cbToUWriteUChars(args, &out, 1, 0, error);
}

// Called for every character without an exact code: ICU's own fallbacks
// are off, so what is written is exactly what Windows writes.
void encodeFallback(const void *, UConverterFromUnicodeArgs *args, const UChar *, int32_t,
                    UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR)
        return;
    std::string_view bytes(&defaultCharacter, 1);
    if (const auto bestFit = cp932BestFit(static_cast<char32_t>(codePoint)))
        bytes = *bestFit;
    for (const auto &extra : singleByteExtras) {
        if (codePoint == extra.character)
            bytes = std::string_view(reinterpret_cast<const char *>(&extra.byte), 1);
    }
    *error = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, bytes.data(), static_cast<int32_t>(bytes.size()), 0, error);
}

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openCp932()
{
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-932", &error));
    if (U_FAILURE(error))
        throw std::runtime_error("the windows-932 converter is missing from ICU");
    return converter;
}

void check(UErrorCode error)
{
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("code page 932 conversion failed: ") + u_errorName(error));
}

// Characters that survive encode then decode unchanged, as one bit each.
const std::bitset<0x10000> &roundTripCharacters()
{
    static const std::bitset<0x10000> characters = [] {
        std::bitset<0x10000> bits;
        Converter converter = openCp932();
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<USet, decltype(&uset_close)> set(uset_openEmpty(), &uset_close);
        ucnv_getUnicodeSet(converter.get(), set.get(), UCNV_ROUNDTRIP_SET, &error);
        check(error);
        for (UChar32 c = 0; c < 0x10000; ++c)
            bits[c] = uset_contains(set.get(), c);
        for (const auto &extra : singleByteExtras)
            bits[extra.character] = true;
        return bits;
    }();
    return characters;
}

// ICU applies its fallbacks from private-use characters even when fallbacks
// are off (U+F86F would become 87 82); Windows writes "?" for them. A
// noncharacter, which no code page maps, takes their place on the way in.
constexpr char16_t unmappedCharacter = 0xFFFF;

bool privateUseWithoutCode(char16_t c, const std::bitset<0x10000> &roundTrip)
{
    return c >= 0xE000 && c <= 0xF8FF && !roundTrip[c];
}

} // namespace

UConverter *openCp932Decoder()
{
    Converter converter = openCp932();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), decodeFallback, nullptr, nullptr, nullptr, &error);
    check(error);
    return converter.release();
}

void finishCp932Decoded(char16_t *text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        text[i] = undoIcuControlRotation(text[i]);
}

std::size_t decodeCp932Into(std::string_view bytes, char16_t *out)
{
    const Converter converter(openCp932Decoder());
    // Every character of this code page lies in the BMP and takes at least
    // one byte, so the text never has more code units than the file has bytes.
    UChar *const begin = reinterpret_cast<UChar *>(out);
    UChar *target = begin;
    const char *source = bytes.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, target + bytes.size(), &source, source + bytes.size(), nullptr, true,
                   &error);
    check(error);
    const std::size_t written = static_cast<std::size_t>(target - begin);
    finishCp932Decoded(out, written);
    return written;
}

std::u16string decodeCp932(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    text.resize(decodeCp932Into(bytes, text.data()));
    return text;
}

std::string encodeCp932(std::u16string_view text)
{
    Converter converter = openCp932();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setFallback(converter.get(), false);
    ucnv_setFromUCallBack(converter.get(), encodeFallback, nullptr, nullptr, nullptr, &error);
    check(error);

    // At most two bytes per code unit.
    std::string bytes(text.size() * 2, '\0');
    char *target = bytes.data();
    char *const targetLimit = target + bytes.size();

    // The rotation is applied to a small buffer at a time, not to a copy of
    // the whole text; the converter keeps a surrogate pair split across
    // chunks.
    const std::bitset<0x10000> &roundTrip = roundTripCharacters();
    constexpr std::size_t chunkSize = 1 << 14;
    std::array<UChar, chunkSize> chunk;
    for (std::size_t at = 0; at < text.size() || at == 0; at += chunkSize) {
        const std::size_t count = std::min(chunkSize, text.size() - at);
        for (std::size_t i = 0; i < count; ++i) {
            const char16_t c = applyIcuControlRotation(text[at + i]);
            chunk[i] = privateUseWithoutCode(c, roundTrip) ? unmappedCharacter : c;
        }
        const UChar *source = chunk.data();
        const bool last = at + count >= text.size();
        ucnv_fromUnicode(converter.get(), &target, targetLimit, &source, source + count, nullptr,
                         last, &error);
        check(error);
        if (last)
            break;
    }
    bytes.resize(target - bytes.data());
    return bytes;
}

std::optional<std::size_t> firstCharacterNotInCp932(std::u16string_view text)
{
    const auto &representable = roundTripCharacters();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!representable[text[i]])
            return i;
    }
    return std::nullopt;
}

} // namespace nolva
