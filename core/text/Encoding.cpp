/*
 * Maps encodings to list positions and byte-order marks.
 */
#include "core/text/Encoding.h"

namespace nolva {

Encoding encodingFromIndex(int index)
{
    switch (index) {
    case 1: return Encoding::Utf16Le;
    case 2: return Encoding::Utf16Be;
    case 3: return Encoding::Utf8;
    default: return Encoding::Ansi;
    }
}

int indexOf(Encoding encoding)
{
    // The enumerators' values are the positions themselves, so renumbering them means changing
    // encodingFromIndex too.
    return static_cast<int>(encoding);
}

std::string_view byteOrderMark(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16Le: return "\xFF\xFE";
    case Encoding::Utf16Be: return "\xFE\xFF";
    case Encoding::Utf8: return "\xEF\xBB\xBF";
    case Encoding::Ansi: break;
    }
    // Reached for ANSI, whose text starts without a mark.
    return {};
}

} // namespace nolva
