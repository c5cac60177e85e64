#pragma once

#include "core/text/Encoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace nolva {

// The whole content of a text file as the program reads it: the chosen
// encoding's byte-order mark skipped when present (no other mark is), the
// rest decoded, every line break made CR LF. Nothing when the bytes are no
// valid text in that encoding.
std::optional<std::u16string> readTextFileContent(std::string_view fileBytes, Encoding encoding);

// The file's bytes without the encoding's byte-order mark, when it starts
// with it; a mark of another encoding stays.
std::string_view withoutByteOrderMark(std::string_view fileBytes, Encoding encoding);

// The bytes the program writes for a text: the encoding's byte-order mark,
// then the text encoded as it stands. Nothing is added at the end.
std::string textFileContent(std::u16string_view text, Encoding encoding);

} // namespace nolva
