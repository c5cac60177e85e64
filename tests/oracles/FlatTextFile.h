#pragma once

#include "core/base/Expected.h"
#include "core/text/Encoding.h"
#include "core/text/TextFile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nolva::oracle {

// Bytes (without their byte-order mark) decoded in one piece, the plain
// way: what the program's piece-by-piece decoder must give. Nothing when
// the bytes are no valid text: any invalid UTF-8, or a single byte of
// UTF-16. ANSI never fails; UTF-16 drops an odd last byte unchecked.
std::optional<std::u16string> decodeText(std::string_view bytes, Encoding encoding);
// The same into a buffer with room for decodedCapacity(bytes, encoding)
// code units; returns how many it wrote.
std::optional<std::size_t> decodeTextInto(std::string_view bytes, Encoding encoding, char16_t *out);

// A whole text file decoded in one piece, the plain way: what the program's
// piece-by-piece reading must give. Sizes the caller's buffer to `size`
// code units and gives its start.
using TextBufferSizer = std::function<char16_t *(std::size_t size)>;
Expected<void, InvalidText> decodeTextFileInto(std::string_view fileBytes, Encoding encoding,
                                               const TextBufferSizer &sizeBuffer);

// The same into a std::u16string or a QString: the chosen encoding's
// byte-order mark skipped when present (no other mark is), every line
// break made CR LF. On failure the buffer holds nothing of use.
template <class Buffer>
Expected<void, InvalidText> decodeTextFile(std::string_view fileBytes, Encoding encoding, Buffer &text)
{
    return decodeTextFileInto(fileBytes, encoding, [&text](std::size_t size) {
        text.resize(static_cast<decltype(text.size())>(size));
        return reinterpret_cast<char16_t *>(text.data());
    });
}

} // namespace nolva::oracle
