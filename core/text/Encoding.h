#pragma once

#include <string_view>

namespace nolva {

// The four encodings a text file can be read and saved in. The numbers are
// the positions in the file dialogs' encoding list.
enum class Encoding { Ansi = 0, Utf16Le = 1, Utf16Be = 2, Utf8 = 3 };

// 1, else 2, else 3, else ANSI: a negative index or one above 3 means ANSI.
Encoding encodingFromIndex(int index);
int indexOf(Encoding encoding);

// The byte-order mark written before the text and skipped when reading;
// empty for ANSI.
std::string_view byteOrderMark(Encoding encoding);

} // namespace nolva
