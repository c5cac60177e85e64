/*
 * Decodes UTF-8 in one pass, copying runs of ASCII eight bytes at a time and checking other
 * characters byte by byte. Both positions move only past whole characters, so a caller can go on
 * from `read` with a fresh buffer.
 */
#include "core/text/Utf8Decoder.h"

#include <cstdint>
#include <cstring>

namespace nolva {
namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

Utf8Progress decodeUtf8(std::string_view bytes, char16_t *out, std::size_t room)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0, o = 0;
    // A character may need two units, so room for both is made sure of before it is read.
    while (i < size && o + 2 <= room) {
        // Most text is ASCII: eight bytes at a time while they are.
        while (i + 8 <= size && o + 8 <= room) {
            std::uint64_t eight;
            std::memcpy(&eight, in + i, 8);
            // The mask tests the top bit of each byte and is the same in all eight, so the
            // machine's byte order does not matter.
            if (eight & 0x8080808080808080u)
                break;
            for (int k = 0; k < 8; ++k)
                out[o + k] = in[i + k];
            i += 8;
            o += 8;
        }
        // The fast loop may have used up the bytes or the room.
        if (i == size || o + 2 > room)
            break;
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            out[o++] = lead;
            ++i;
            continue;
        }
        // The second byte's range depends on the lead byte; that is what
        // rules out overlong forms, surrogates and code points past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        std::size_t length = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return {i, o, true};
        }
        // E0 80 80 fails here because 80 is below A0, and ED A0 80 because A0 is above 9F.
        if (i + 1 >= size || in[i + 1] < low || in[i + 1] > high)
            return {i, o, true};
        // Each further byte adds six bits: E6 97 A5 goes from 6 to 0x197 to 0x65E5.
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= size || !isContinuation(in[i + k]))
                return {i, o, true};
            code = code << 6 | (in[i + k] & 0x3F);
        }
        i += length;
        if (code < 0x10000) {
            out[o++] = static_cast<char16_t>(code);
        } else {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give
            // DE00.
            code -= 0x10000;
            out[o++] = static_cast<char16_t>(0xD800 + (code >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    // Either the bytes or the room ran out; `read` against the size tells which.
    return {i, o, false};
}

} // namespace nolva
