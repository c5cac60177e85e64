#pragma once

#include "core/base/Expected.h"
#include "core/document/TextTree.h"
#include "core/text/Encoding.h"
#include "core/text/TextFile.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nolva {

// A text file's bytes as a document's text, in one pass: decoded piece by
// piece, every line break made CR LF and the lines counted on the way: a
// text file's whole content as the program reads it, the chosen encoding's
// byte-order mark skipped when present (no other mark is).
Expected<TextTree, InvalidText> readTextTree(std::string_view fileBytes, Encoding encoding);

// The bytes the program writes for the text (the encoding's byte-order
// mark, then the text), encoded straight from the pieces it is kept in.
std::string textFileContent(const TextTree &text, Encoding encoding);
// The same bytes handed over a piece of the text at a time, in order.
void forEachEncodedPiece(const TextTree &text, Encoding encoding, const std::function<void(std::string_view)> &put);

// Where the first code unit is that code page 932 cannot keep, read from
// the pieces the text is kept in: the ANSI question without a copy.
std::optional<TextPosition> firstCharacterNotInCp932(const TextTree &text);

} // namespace nolva
