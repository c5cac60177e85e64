#include "ui/files/PosixFile.h"

#include "ui/files/SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <algorithm>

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

Read readRegularFile(const QString &path, std::size_t limit)
{
    Descriptor fd(::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid())
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Open, errno});
    return readRegularFile(fd.get(), limit);
}

Read readRegularFile(int fd, std::size_t limit)
{
    FileContent read;
    if (::fstat(fd, &read.info) != 0)
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Open, errno});
    // A device or a pipe may never end or never answer.
    if (!S_ISREG(read.info.st_mode))
        return nolva::Unexpected(ReadFailure{ReadFailure::Stage::NotRegular, 0, read.info});
    // The size is a hint: the file may still grow or shrink while it is read.
    read.bytes.resize(std::min(static_cast<std::size_t>(read.info.st_size), limit));
    std::size_t filled = 0;
    auto readAt = [&](char *into, std::size_t room) {
        for (;;) {
            const ssize_t got = ::pread(fd, into, room, static_cast<off_t>(filled));
            if (got >= 0 || errno != EINTR)
                return got;
        }
    };
    // Into the room the size promised, then whatever was added since.
    char more[64 * 1024];
    for (;;) {
        const bool promised = filled < read.bytes.size();
        const std::size_t room = promised ? read.bytes.size() - filled : std::min(sizeof more, limit - filled);
        if (room == 0)
            break;
        const ssize_t got = readAt(promised ? read.bytes.data() + filled : more, room);
        if (got < 0)
            return nolva::Unexpected(ReadFailure{ReadFailure::Stage::Read, errno});
        if (got == 0)
            break;
        if (!promised)
            read.bytes.append(more, static_cast<std::size_t>(got));
        filled += static_cast<std::size_t>(got);
    }
    read.bytes.resize(filled);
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
