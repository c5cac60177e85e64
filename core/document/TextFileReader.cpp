#include "core/document/TextFileReader.h"

#include "core/text/LineBreaks.h"
#include "core/text/TextCodec.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace nolva {
namespace {

// Bytes are decoded a piece this big at a time, into a buffer that stays in
// the cache.
constexpr std::size_t pieceSize = std::size_t{1} << 16;

// Decoded pieces on their way into the tree, their line breaks made CR LF.
// A CR that ends a piece waits at the start of the next one, where its LF
// may be. The buffer is only ever written, never cleared: it is filled
// once per piece.
class CrLfPieces
{
public:
    explicit CrLfPieces(TextTree::Builder &builder) : m_builder(builder) { grow(2 * pieceSize + 2, 0); }

    // Room for the next piece's decoded text, `units` code units.
    char16_t *room(std::size_t units)
    {
        grow(m_waiting + units, m_waiting);
        return m_buffer.get() + m_waiting;
    }

    // The decoder wrote this much of the room.
    void take(std::size_t written)
    {
        std::size_t length = m_waiting + written;
        const bool crWaits = length > 0 && m_buffer[length - 1] == u'\r';
        length -= crWaits ? 1 : 0;
        if (const std::size_t lonely = loneBreakCount({m_buffer.get(), length}); lonely > 0) {
            grow(length + lonely, length);
            makeBreaksCrLf(m_buffer.get(), length, lonely);
            length += lonely;
        }
        m_builder.append({m_buffer.get(), length});
        m_waiting = crWaits ? 1 : 0;
        m_buffer[0] = u'\r';
    }

    void finish()
    {
        if (m_waiting)
            m_builder.append(u"\r\n");
    }

private:
    // Room for `units`, keeping the first `kept`.
    void grow(std::size_t units, std::size_t kept)
    {
        if (units <= m_capacity)
            return;
        std::unique_ptr<char16_t[]> bigger = std::make_unique_for_overwrite<char16_t[]>(units);
        std::copy_n(m_buffer.get(), kept, bigger.get());
        m_buffer = std::move(bigger);
        m_capacity = units;
    }

    TextTree::Builder &m_builder;
    std::unique_ptr<char16_t[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_waiting = 0; // a CR from the last piece, at the buffer's start
};

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// How many of the bytes make the next piece: about pieceSize, and never
// half a character, so that each piece decodes on its own. 0 when the bytes
// so far hold no place to cut and more are coming.
std::size_t nextPiece(std::string_view bytes, Encoding encoding, bool atEnd)
{
    if (bytes.size() <= pieceSize)
        return atEnd ? bytes.size() : 0;
    std::size_t end = pieceSize;
    switch (encoding) {
    case Encoding::Utf8:
        // A character has at most three continuation bytes; more are no
        // UTF-8, and the decoder refuses them wherever the cut falls.
        for (int back = 0; back < 3 && isUtf8Continuation(bytes[end]); ++back)
            --end;
        return end;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: return end;
    case Encoding::Ansi: break;
    }
    // A code page 932 character is one byte, or two starting with a lead
    // byte (0x81-0x9F, 0xE0-0xFC). A byte that can be no lead ends the
    // character it is in: it is the character, or the second byte of one.
    // A run of lead-capable bytes longer than a piece (rare: every second
    // byte of Japanese text is no lead half the time) waits whole.
    const auto isCut = [](char byte) {
        const auto b = static_cast<unsigned char>(byte);
        return !((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
    };
    const std::string_view head = bytes.substr(0, end);
    if (const auto cut = std::find_if(head.rbegin(), head.rend(), isCut); cut != head.rend())
        return static_cast<std::size_t>(head.rend() - cut);
    const auto cut = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end(), isCut);
    if (cut != bytes.end())
        return static_cast<std::size_t>(cut - bytes.begin()) + 1;
    return atEnd ? bytes.size() : 0;
}

} // namespace

struct TextFileReader::State {
    explicit State(Encoding encoding) : encoding(encoding), pieces(builder) {}

    // Leaves out the encoding's mark at the start of the bytes, once the
    // first bytes tell whether it is there; false while they cannot tell.
    bool leaveOutMark(std::string_view &bytes, bool atEnd)
    {
        const std::string_view mark = byteOrderMark(encoding);
        std::string first = waiting;
        first.append(bytes.substr(0, mark.size()));
        if (!atEnd && first.size() < mark.size() && mark.starts_with(first))
            return false;
        markSeen = true;
        if (mark.empty() || !first.starts_with(mark))
            return true;
        bytes.remove_prefix(mark.size() - waiting.size());
        waiting.clear();
        return true;
    }

    // Decodes the bytes up to the last place they can be cut, or all of
    // them at the end; gives the bytes left, or nothing for bytes that are
    // no text.
    std::optional<std::string_view> decode(std::string_view bytes, bool atEnd)
    {
        const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
        if (atEnd && utf16 && bytes.size() % 2 == 1) {
            // One byte of UTF-16 is no text; an odd last byte after others is dropped.
            if (bytes.size() == 1 && decoded == 0)
                return std::nullopt;
            bytes.remove_suffix(1);
        }
        while (!bytes.empty()) {
            const std::size_t size = nextPiece(bytes, encoding, atEnd);
            if (size == 0)
                break;
            const std::string_view piece = bytes.substr(0, size);
            const std::optional<std::size_t> written =
                decodeTextInto(piece, encoding, pieces.room(decodedCapacity(piece, encoding)));
            if (!written)
                return std::nullopt;
            pieces.take(*written);
            bytes.remove_prefix(size);
            decoded += size;
        }
        return bytes;
    }

    // The next bytes, decoded where they lie; only those that must wait for
    // more (a character cut by the end of a read) are copied.
    bool take(std::string_view bytes, bool atEnd)
    {
        if (!markSeen && !leaveOutMark(bytes, atEnd)) {
            waiting.append(bytes);
            return true;
        }
        if (waiting.empty()) {
            const std::optional<std::string_view> rest = decode(bytes, atEnd);
            if (rest)
                waiting.assign(*rest);
            return rest.has_value();
        }
        waiting.append(bytes);
        const std::optional<std::string_view> rest = decode(waiting, atEnd);
        if (rest)
            waiting.erase(0, waiting.size() - rest->size());
        return rest.has_value();
    }

    Encoding encoding;
    TextTree::Builder builder;
    CrLfPieces pieces;
    std::string waiting; // read and not yet decoded
    std::size_t decoded = 0;
    bool markSeen = false; // whether the first bytes were looked at for the encoding's mark
    bool invalid = false;
};

TextFileReader::TextFileReader(Encoding encoding) : m_state(std::make_unique<State>(encoding)) {}

TextFileReader::~TextFileReader() = default;

bool TextFileReader::read(std::string_view bytes)
{
    if (!m_state->invalid)
        m_state->invalid = !m_state->take(bytes, false);
    return !m_state->invalid;
}

Expected<TextTree, InvalidText> TextFileReader::finish()
{
    if (m_state->invalid || !m_state->take({}, true))
        return Unexpected(InvalidText{});
    m_state->pieces.finish();
    return m_state->builder.finish();
}

} // namespace nolva
