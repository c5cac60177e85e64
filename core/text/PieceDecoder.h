#pragma once

#include "core/text/Encoding.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

struct UConverter;

namespace nolva {

// Turns a text's bytes (without their byte-order mark) into UTF-16 a piece
// at a time, with the same result as over all of them at once: where a
// piece's end cuts a character, the decoder keeps its first bytes until the
// next piece brings the rest. Pieces may be cut anywhere; each is under
// 2 GiB.
class PieceDecoder
{
public:
    explicit PieceDecoder(Encoding encoding);
    ~PieceDecoder();
    PieceDecoder(const PieceDecoder &) = delete;
    PieceDecoder &operator=(const PieceDecoder &) = delete;

    // The most code units decode() writes for a piece of `byteCount` bytes.
    std::size_t capacity(std::size_t byteCount) const;
    // Writes the piece's text into `out`, which has room for capacity(bytes.size())
    // code units, and returns how many it wrote; nothing once the bytes are
    // no text in the encoding. `last` marks the final piece (which may be
    // empty): whatever was kept must then be whole.
    std::optional<std::size_t> decode(std::string_view bytes, bool last, char16_t *out);

private:
    struct ConverterCloser {
        void operator()(UConverter *converter) const;
    };

    std::optional<std::size_t> decodeUtf8(std::string_view bytes, bool last, char16_t *out);
    std::optional<std::size_t> decodeUtf16(std::string_view bytes, bool last, char16_t *out);

    Encoding m_encoding;
    std::unique_ptr<UConverter, ConverterCloser> m_converter; // code page 932
    // The first bytes of a character the last piece's end cut: up to three
    // of UTF-8, one of UTF-16.
    std::array<char, 4> m_kept{};
    std::size_t m_keptCount = 0;
    bool m_anyUnit = false; // UTF-16: a single byte in all is no text
};

} // namespace nolva
