// Our UTF-8 decoder against ICU's: the same verdict on any bytes and the
// same text when they are valid, however small the buffer it fills.

#include "core/text/Utf8Decoder.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t room = 2 + data[0] % 16;
    std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);

    std::u16string expected(bytes.size(), u'\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(reinterpret_cast<UChar *>(expected.data()), static_cast<int32_t>(expected.size()), &length,
                         bytes.data(), static_cast<int32_t>(bytes.size()), U_SENTINEL, nullptr, &error);
    const bool valid = U_SUCCESS(error);

    std::u16string decoded, piece(room, u'\0');
    bool invalid = false;
    while (!bytes.empty() && !invalid) {
        const nolva::Utf8Progress progress = nolva::decodeUtf8(bytes, piece.data(), piece.size());
        if (progress.read == 0 && !progress.invalid)
            std::abort(); // no progress with room for any character
        decoded.append(piece, 0, progress.written);
        bytes.remove_prefix(progress.read);
        invalid = progress.invalid;
    }
    if (invalid == valid)
        std::abort();
    if (valid && decoded != expected.substr(0, static_cast<std::size_t>(length)))
        std::abort();
    return 0;
}
