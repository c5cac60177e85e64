#include "core/document/DocumentFile.h"

#include "core/text/LineBreaks.h"
#include "core/text/TextCodec.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>

namespace nolva {
namespace {

// Decoded text goes through a buffer this big, which stays in the cache.
constexpr std::size_t pieceSize = std::size_t{1} << 16;

// Decoded pieces on their way into the tree, their line breaks made CR LF
// by the same normaliser as a whole text. A CR that ends a piece waits at
// the start of the next one, where its LF may be.
class CrLfPieces
{
public:
    explicit CrLfPieces(TextTree::Builder &builder) : m_builder(builder) { m_piece.reserve(2 * pieceSize + 2); }

    // Room for the next piece's decoded text, pieceSize code units.
    char16_t *room()
    {
        m_piece.resize(m_waiting + pieceSize);
        return m_piece.data() + m_waiting;
    }

    // The decoder wrote this much of the room.
    void take(std::size_t written)
    {
        m_piece.resize(m_waiting + written);
        m_waiting = !m_piece.empty() && m_piece.back() == u'\r' ? 1 : 0;
        m_piece.resize(m_piece.size() - m_waiting);
        normaliseLineBreaks(m_piece);
        m_builder.append(m_piece);
        m_piece.assign(m_waiting, u'\r');
    }

    void finish()
    {
        if (m_waiting)
            m_builder.append(u"\r\n");
    }

private:
    TextTree::Builder &m_builder;
    std::u16string m_piece;
    std::size_t m_waiting = 0; // a CR from the last piece
};

// ICU's converter stops at the first ill-formed sequence, as the whole-text
// decoder does, and fills one piece at a time.
bool readUtf8(std::string_view bytes, CrLfPieces &pieces)
{
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, void (*)(UConverter *)> converter(ucnv_open("UTF-8", &error), ucnv_close);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error))
        return false;
    const char *source = bytes.data();
    do {
        error = U_ZERO_ERROR;
        UChar *const room = reinterpret_cast<UChar *>(pieces.room());
        UChar *target = room;
        ucnv_toUnicode(converter.get(), &target, room + pieceSize, &source, bytes.data() + bytes.size(), nullptr, true,
                       &error);
        pieces.take(static_cast<std::size_t>(target - room));
    } while (error == U_BUFFER_OVERFLOW_ERROR);
    return U_SUCCESS(error);
}

// Whole code units per piece; an odd last byte is dropped.
void readUtf16(std::string_view bytes, Encoding encoding, CrLfPieces &pieces)
{
    for (std::size_t done = 0; done + 1 < bytes.size(); done += 2 * pieceSize) {
        const std::size_t evenRest = (bytes.size() - done) & ~std::size_t{1};
        const std::string_view part = bytes.substr(done, std::min(2 * pieceSize, evenRest));
        pieces.take(decodeTextInto(part, encoding, pieces.room()).value_or(0));
    }
}

} // namespace

Expected<TextTree, InvalidText> readTextTree(std::string_view fileBytes, Encoding encoding)
{
    const std::string_view content = withoutByteOrderMark(fileBytes, encoding);
    TextTree::Builder builder;
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    if (encoding == Encoding::Utf8 || (utf16 && content.size() != 1)) {
        CrLfPieces pieces(builder);
        if (encoding == Encoding::Utf8 && !readUtf8(content, pieces))
            return Unexpected(InvalidText{});
        if (utf16)
            readUtf16(content, encoding, pieces);
        pieces.finish();
        return builder.finish();
    }
    // ANSI's double-byte characters give no safe place to cut the bytes, and
    // one byte of UTF-16 is refused here.
    std::optional<std::u16string> text = decodeText(content, encoding);
    if (!text)
        return Unexpected(InvalidText{});
    normaliseLineBreaks(*text);
    builder.append(*text);
    return builder.finish();
}

std::string textFileContent(const TextTree &text, Encoding encoding)
{
    std::string bytes(byteOrderMark(encoding));
    // A surrogate pair may straddle two pieces; its first half waits.
    std::u16string joined;
    char16_t waiting = 0;
    text.forEachChunk(0, text.length(), [&](std::u16string_view chunk) {
        if (waiting) {
            joined.assign(1, waiting).append(chunk);
            chunk = joined;
            waiting = 0;
        }
        if (!chunk.empty() && chunk.back() >= 0xD800 && chunk.back() <= 0xDBFF) {
            waiting = chunk.back();
            chunk.remove_suffix(1);
        }
        bytes += encodeText(chunk, encoding);
    });
    if (waiting)
        bytes += encodeText(std::u16string_view(&waiting, 1), encoding);
    return bytes;
}

} // namespace nolva
