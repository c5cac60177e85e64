#pragma once

#include "core/base/Expected.h"

#include <QString>

#include <cstdint>
#include <string_view>

#include <sys/stat.h>

// A regular file of the state folder mapped for reading: a big journal
// costs no copy, and a stretch the system never wrote (a hole, read as
// zeros) costs no memory. Never through a link, and only a file of the
// user's own.
class MappedFile
{
public:
    // The errno of the failure: ENOENT for a missing file, EPERM for one
    // of another user's, EFBIG for one over `largest` bytes (not mapped).
    static nolva::Expected<MappedFile, int> open(const QString &path, std::uint64_t largest);
    MappedFile(MappedFile &&other) noexcept;
    MappedFile &operator=(MappedFile &&) = delete;
    ~MappedFile();

    const struct stat &info() const { return m_info; }
    std::string_view bytes() const { return m_bytes; }
    // The bytes up to the end of the last stretch the system wrote: what
    // follows is a hole, all zeros.
    std::string_view bytesBeforeTrailingHole() const;

private:
    MappedFile(int fd, const struct stat &info, std::string_view bytes);

    int m_fd = -1;
    struct stat m_info {};
    std::string_view m_bytes;
};
