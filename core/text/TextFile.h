#pragma once

#include "core/base/Expected.h"
#include "core/text/Encoding.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace nolva {

// The bytes are no valid text in the chosen encoding.
struct InvalidText {};

// The most code units a file's bytes decode to before their line breaks are
// made CR LF: enough to refuse a file too big for the caller before reading.
std::size_t fileTextCapacity(std::string_view fileBytes, Encoding encoding);

// The file's bytes without the encoding's byte-order mark, when it starts
// with it; a mark of another encoding stays.
std::string_view withoutByteOrderMark(std::string_view fileBytes, Encoding encoding);

// The bytes the program writes for a text: the encoding's byte-order mark,
// then the text encoded as it stands. Nothing is added at the end.
std::string textFileContent(std::u16string_view text, Encoding encoding);

} // namespace nolva
