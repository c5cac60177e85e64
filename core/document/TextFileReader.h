#pragma once

#include "core/base/Expected.h"
#include "core/document/TextTree.h"
#include "core/text/Encoding.h"
#include "core/text/TextFile.h"

#include <memory>
#include <string_view>

namespace nolva {

// A text file's bytes, handed over a piece at a time as they are read, made
// a document's text: decoded, every line break made CR LF and the lines
// counted on the way, with the same results as decoding all the bytes at
// once. A big file's bytes need never be in memory all together.
class TextFileReader
{
public:
    explicit TextFileReader(Encoding encoding);
    ~TextFileReader();
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;

    // The next bytes of the file; false once the bytes are no text in the
    // encoding, and any bytes after that are ignored.
    bool read(std::string_view bytes);
    // The text of all the bytes read.
    Expected<TextTree, InvalidText> finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace nolva
