#include "ui/files/PosixFile.h"

#include "ui/files/SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace posixfile {

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString notARegularFileText()
{
    return QStringLiteral("通常のファイルではありません");
}

QString ReadFailure::reason() const
{
    if (stage == Stage::NotRegular)
        return notARegularFileText();
    return systemErrorText(error);
}

namespace {

constexpr std::size_t pieceBytes = 256 * 1024;

Descriptor openForReading(const QString &path)
{
    return Descriptor(::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

// The descriptor's information, for a regular file only: a device or a pipe
// may never end or never answer.
nolva::Expected<struct stat, ReadFailure> regularFileInfo(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Open, errno});
    if (!S_ISREG(info.st_mode))
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::NotRegular, 0, info});
    return info;
}

ssize_t readAt(int fd, char *into, std::size_t room, std::size_t offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, into, room, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// How far a read goes: the size seen at open, or for a file that shows
// no size, up to pseudoFileLimit.
std::size_t sizeToRead(const struct stat &info, std::size_t limit)
{
    const auto size = static_cast<std::size_t>(info.st_size);
    return std::min(size > 0 ? size : pseudoFileLimit, limit);
}

// Whether the file holds a byte at `offset`: it grew past what was read.
// Eight are asked for, as some kernel files answer only whole entries.
bool holdsByteAt(int fd, std::size_t offset)
{
    char bytes[8];
    return readAt(fd, bytes, sizeof bytes, offset) > 0;
}

} // namespace

Read readRegularFile(int fd, std::size_t limit)
{
    FileContent read;
    nolva::Expected<struct stat, ReadFailure> info = regularFileInfo(fd);
    if (!info)
        return nolva::Unexpected(info.error());
    read.info = *info;
    const std::size_t wanted = sizeToRead(read.info, limit);
    // Room for the size seen; a file that shows none gets room as it comes.
    read.bytes = FileBytes(read.info.st_size > 0 ? wanted : 0);
    while (read.bytes.size() < wanted) {
        const std::size_t filled = read.bytes.size();
        const std::size_t room = read.info.st_size > 0 ? wanted - filled : std::min<std::size_t>(wanted - filled, 64 * 1024);
        const ssize_t got = readAt(fd, read.bytes.roomFor(room), room, filled);
        if (got < 0)
            return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Read, errno});
        if (got == 0)
            break; // it shrank: what is there is the file
        read.bytes.grow(static_cast<std::size_t>(got));
    }
    read.grew = read.bytes.size() == wanted && holdsByteAt(fd, wanted);
    return read;
}

Read readRegularFile(const QString &path, std::size_t limit)
{
    const Descriptor fd = openForReading(path);
    if (!fd.valid())
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Open, errno});
    return readRegularFile(fd.get(), limit);
}

nolva::Expected<PiecesRead, ReadFailure> readRegularFileInPieces(const QString &path, const TakePiece &take)
{
    const Descriptor fd = openForReading(path);
    if (!fd.valid())
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Open, errno});
    nolva::Expected<struct stat, ReadFailure> info = regularFileInfo(fd.get());
    if (!info)
        return nolva::Unexpected(info.error());
    PiecesRead read{*info};
    const std::size_t wanted = sizeToRead(*info, SIZE_MAX);
    // Small enough to stay in the cache while its bytes are decoded.
    const std::unique_ptr<char[]> piece(new char[pieceBytes]);
    std::size_t offset = 0;
    while (offset < wanted) {
        const ssize_t got = readAt(fd.get(), piece.get(), std::min(pieceBytes, wanted - offset), offset);
        if (got < 0)
            return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Read, errno});
        if (got == 0 || !take(std::string_view(piece.get(), static_cast<std::size_t>(got)), *info))
            return read;
        offset += static_cast<std::size_t>(got);
        read.bytesRead = offset;
    }
    read.grew = holdsByteAt(fd.get(), offset);
    return read;
}

bool writeAll(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size(), 1 << 30);
        const ssize_t put = ::pwrite(fd, bytes.data(), chunk, offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += put;
    }
    return true;
}

} // namespace posixfile
