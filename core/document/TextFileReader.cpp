#include "core/document/TextFileReader.h"

#include "core/text/LineBreaks.h"
#include "core/text/PieceDecoder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

} // namespace

struct TextFileReader::State {
    explicit State(Encoding encoding) : encoding(encoding), decoder(encoding), pieces(builder) {}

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

    // Decodes the bytes where they lie, a piece at a time.
    bool decode(std::string_view bytes, bool atEnd)
    {
        do {
            const std::string_view piece = bytes.substr(0, pieceSize);
            bytes.remove_prefix(piece.size());
            const std::optional<std::size_t> written =
                decoder.decode(piece, atEnd && bytes.empty(), pieces.room(decoder.capacity(piece.size())));
            if (!written)
                return false;
            pieces.take(*written);
        } while (!bytes.empty());
        return true;
    }

    bool take(std::string_view bytes, bool atEnd)
    {
        if (!markSeen) {
            if (!leaveOutMark(bytes, atEnd)) {
                waiting.append(bytes);
                return true;
            }
            // The first bytes, kept while they might have been the mark.
            const std::string first = std::exchange(waiting, {});
            if (!first.empty() && !decode(first, false))
                return false;
        }
        return decode(bytes, atEnd);
    }

    Encoding encoding;
    PieceDecoder decoder;
    TextTree::Builder builder;
    CrLfPieces pieces;
    std::string waiting; // the first bytes, while they may be the mark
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
