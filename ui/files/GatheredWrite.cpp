/*
 * Joins small pieces in a buffer and writes at a running offset; finish() must be called to write
 * the remainder and learn of a failure.
 */
#include "ui/files/GatheredWrite.h"

#include "ui/files/PosixFile.h"

#include <cerrno>

namespace {

constexpr std::size_t gatherBytes = 256 * 1024;

} // namespace

void GatheredWrite::put(std::string_view piece)
{
    if (m_hashing) // a byte at a time: as long as the write itself
        m_hash = nolva::contentHash(piece, m_hash);
    // Written before a big piece too, which keeps the bytes in order.
    if (m_gathered.size() + piece.size() > gatherBytes) {
        write(m_gathered);
        m_gathered.clear();
    }
    if (piece.size() > gatherBytes)
        write(piece);
    else
        m_gathered += piece;
}

int GatheredWrite::finish()
{
    write(m_gathered);
    m_gathered.clear();
    return m_error;
}

void GatheredWrite::write(std::string_view bytes)
{
    if (m_error == 0 && !posixfile::writeAll(m_fd, bytes, m_offset))
        m_error = errno;
    // Advances after a failure too, so size() still counts every byte put.
    m_offset += static_cast<off_t>(bytes.size());
}
