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

} // namespace

Read readRegularFile(const QString &path, std::size_t limit)
{
    const Descriptor fd = openForReading(path);
    if (!fd.valid())
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Open, errno});
    return readRegularFile(fd.get(), limit);
}

Read readRegularFile(int fd, std::size_t limit)
{
    FileContent read;
    nolva::Expected<struct stat, ReadFailure> info = regularFileInfo(fd);
    if (!info)
        return nolva::Unexpected(info.error());
    read.info = *info;
    // The size is a hint: the file may still grow or shrink while it is read.
    read.bytes = FileBytes(std::min(static_cast<std::size_t>(read.info.st_size), limit));
    // Into the room the size promised, then whatever was added since.
    char more[64 * 1024];
    const std::size_t promisedSize = read.bytes.capacity();
    for (;;) {
        const std::size_t filled = read.bytes.size();
        const bool promised = filled < promisedSize;
        const std::size_t room = promised ? promisedSize - filled : std::min(sizeof more, limit - filled);
        if (room == 0)
            break;
        const ssize_t got = readAt(fd, promised ? read.bytes.roomFor(room) : more, room, filled);
        if (got < 0)
            return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Read, errno});
        if (got == 0)
            break;
        if (!promised)
            std::memcpy(read.bytes.roomFor(static_cast<std::size_t>(got)), more, static_cast<std::size_t>(got));
        read.bytes.grow(static_cast<std::size_t>(got));
    }
    return read;
}

nolva::Expected<struct stat, ReadFailure> readRegularFileInPieces(const QString &path, const TakePiece &take)
{
    const Descriptor fd = openForReading(path);
    if (!fd.valid())
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Open, errno});
    nolva::Expected<struct stat, ReadFailure> info = regularFileInfo(fd.get());
    if (!info)
        return info;
    // Small enough to stay in the cache while its bytes are decoded.
    const std::unique_ptr<char[]> piece(new char[pieceBytes]);
    for (std::size_t offset = 0;;) {
        const ssize_t got = readAt(fd.get(), piece.get(), pieceBytes, offset);
        if (got < 0)
            return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Read, errno});
        if (got == 0 || !take(std::string_view(piece.get(), static_cast<std::size_t>(got)), *info))
            return info;
        offset += static_cast<std::size_t>(got);
    }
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
