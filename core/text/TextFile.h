#pragma once

#include "core/base/Expected.h"
#include "core/text/Encoding.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace nolva {

// The bytes are no valid text in the chosen encoding.
struct InvalidText {};

// The most code units a file's bytes decode to before their line breaks are
// made CR LF: enough to refuse a file too big for the caller before reading.
std::size_t fileTextCapacity(std::string_view fileBytes, Encoding encoding);

// Sizes the caller's buffer to `size` code units and gives its start.
using TextBufferSizer = std::function<char16_t *(std::size_t size)>;
Expected<void, InvalidText> decodeTextFileInto(std::string_view fileBytes, Encoding encoding,
                                               const TextBufferSizer &sizeBuffer);

// The whole content of a text file as the program reads it, decoded
// straight into the caller's buffer (std::u16string, QString), so that a
// big file is not copied on its way: the chosen encoding's byte-order mark
// skipped when present (no other mark is), every line break made CR LF.
// On failure the buffer holds nothing of use.
template <class Buffer>
Expected<void, InvalidText> decodeTextFile(std::string_view fileBytes, Encoding encoding, Buffer &text)
{
    return decodeTextFileInto(fileBytes, encoding, [&text](std::size_t size) {
        text.resize(static_cast<decltype(text.size())>(size));
        return reinterpret_cast<char16_t *>(text.data());
    });
}

// The file's bytes without the encoding's byte-order mark, when it starts
// with it; a mark of another encoding stays.
std::string_view withoutByteOrderMark(std::string_view fileBytes, Encoding encoding);

// The bytes the program writes for a text: the encoding's byte-order mark,
// then the text encoded as it stands. Nothing is added at the end.
std::string textFileContent(std::u16string_view text, Encoding encoding);

} // namespace nolva
