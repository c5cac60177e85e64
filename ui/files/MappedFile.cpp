/*
 * Opens a file, checks it through its descriptor and maps it read-only. The object owns both
 * descriptor and mapping until it is destroyed, and a move leaves the source with neither. The
 * descriptor stays open because the search for holes seeks on it.
 */
#include "ui/files/MappedFile.h"

#include "ui/files/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

nolva::Expected<MappedFile, int> MappedFile::open(const QString &path, std::uint64_t largest)
{
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open before the file type is
    // checked.
    const int fd = ::open(posixfile::nativePath(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return nolva::Unexpected(errno);
    struct stat info {};
    int refused = 0;
    if (::fstat(fd, &info) != 0)
        refused = errno;
    else if (!S_ISREG(info.st_mode))
        refused = EINVAL;
    else if (info.st_uid != ::geteuid())
        refused = EPERM;
    else if (static_cast<std::uint64_t>(info.st_size) > largest)
        refused = EFBIG;
    if (refused != 0) {
        ::close(fd);
        return nolva::Unexpected(refused);
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // mmap refuses a length of zero, so an empty file gets an empty view, which the destructor
    // does not unmap.
    if (size == 0)
        return MappedFile(fd, info, {});
    void *mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return nolva::Unexpected(error);
    }
    return MappedFile(fd, info, std::string_view(static_cast<const char *>(mapped), size));
}

MappedFile::MappedFile(int fd, const struct stat &info, std::string_view bytes)
    : m_fd(fd), m_info(info), m_bytes(bytes)
{
}

MappedFile::MappedFile(MappedFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_info(other.m_info), m_bytes(std::exchange(other.m_bytes, {}))
{
}

MappedFile::~MappedFile()
{
    if (!m_bytes.empty())
        ::munmap(const_cast<char *>(m_bytes.data()), m_bytes.size());
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string_view MappedFile::bytesBeforeTrailingHole() const
{
    // Stretch by stretch to the end of the last one with data; a system
    // that cannot tell holes reports all of the file as data.
    off_t end = 0;
    // For 4096 bytes of data and then a hole to the end, the first round sets end to 4096; the
    // next SEEK_DATA fails with ENXIO and ends the loop.
    for (off_t at = 0; at < m_info.st_size;) {
        const off_t data = ::lseek(m_fd, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;
        const off_t hole = data < 0 ? -1 : ::lseek(m_fd, data, SEEK_HOLE);
        if (hole < 0)
            return m_bytes;
        end = at = hole;
    }
    // The file may have grown since it was mapped, so the end found can lie past the view.
    return m_bytes.substr(0, std::min(m_bytes.size(), static_cast<std::size_t>(end)));
}
