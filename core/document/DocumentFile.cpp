/*
 * Turns file bytes into a TextTree and back, and looks for text that code page 932 cannot hold.
 * Reading passes the bytes through one TextFileReader, whose finish gives the tree or the error.
 * Writing goes through forEachEncodedPiece, whose pieces textFileContent gathers into one string.
 */
#include "core/document/DocumentFile.h"

#include "core/document/TextFileReader.h"
#include "core/text/Cp932Codec.h"
#include "core/text/TextCodec.h"

namespace nolva {

Expected<TextTree, InvalidText> readTextTree(std::string_view fileBytes, Encoding encoding)
{
    TextFileReader reader(encoding);
    reader.read(fileBytes);
    return reader.finish();
}

std::string textFileContent(const TextTree &text, Encoding encoding)
{
    std::string bytes;
    forEachEncodedPiece(text, encoding, [&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

void forEachEncodedPiece(const TextTree &text, Encoding encoding, const std::function<void(std::string_view)> &put)
{
    put(byteOrderMark(encoding));
    // A surrogate pair may straddle two pieces; its first half waits.
    std::u16string joined;
    char16_t waiting = 0;
    text.forEachChunk(0, text.length(), [&](std::u16string_view chunk) {
        if (waiting) {
            // The joined string is declared outside the lambda because chunk becomes a view into
            // it.
            joined.assign(1, waiting).append(chunk);
            chunk = joined;
            waiting = 0;
        }
        if (!chunk.empty() && chunk.back() >= 0xD800 && chunk.back() <= 0xDBFF) {
            waiting = chunk.back();
            chunk.remove_suffix(1);
        }
        put(encodeText(chunk, encoding));
    });
    // A first half that ends the text has no partner coming; without this it would be missing from
    // the output.
    if (waiting)
        put(encodeText(std::u16string_view(&waiting, 1), encoding));
}

std::optional<TextPosition> firstCharacterNotInCp932(const TextTree &text)
{
    std::optional<TextPosition> first;
    TextPosition chunkStart = 0;
    text.forEachChunk(0, text.length(), [&](std::u16string_view chunk) {
        if (!first) {
            if (const std::optional<std::size_t> at = firstCharacterNotInCp932(chunk))
                first = chunkStart + static_cast<TextPosition>(*at);
        }
        // Makes the offset count from the text's start: a hit at 7 after a chunk of 100 gives 107.
        chunkStart += static_cast<TextPosition>(chunk.size());
    });
    return first;
}

} // namespace nolva
