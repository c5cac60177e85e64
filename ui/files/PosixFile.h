#pragma once

#include "core/base/Expected.h"
#include "ui/files/FileBytes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

// The few system calls the file code needs, with the loops and checks each
// one wants. Descriptors are opened non-blocking and close-on-exec: a FIFO
// must never hang the program in open() or read().
namespace posixfile {

// Closes its descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QByteArray nativePath(const QString &path);

// Why a file is refused although the system reported no error.
QString notARegularFileText();

// A regular file read whole. `info` is taken from the open descriptor
// before the first byte is read, so a change made during a long read shows
// later as a change.
//
// A read stops at the size seen at open: a file that keeps growing (a log
// being written, a device's window in /proc) would otherwise never end.
// `grew` tells that there was more by then. A file whose size reads as 0
// (most of /proc) is read to its end, up to pseudoFileLimit.
constexpr std::size_t pseudoFileLimit = 16 * 1024 * 1024;
struct FileContent {
    struct stat info {};
    FileBytes bytes;
    bool grew = false;
};
struct ReadFailure {
    enum class Stage { Open, NotRegular, Read };
    Stage stage;
    int error = 0;        // errno of the failing call
    struct stat info {};  // of what was opened, for one that is no regular file
    QString reason() const; // the system's text, or why a file is refused
};
using Read = nolva::Expected<FileContent, ReadFailure>;
// At most `limit` bytes are read.
Read readRegularFile(const QString &path, std::size_t limit = SIZE_MAX);
// The same from a descriptor already open for reading.
Read readRegularFile(int fd, std::size_t limit = SIZE_MAX);

// A regular file read a piece at a time, each handed to `take`, which may
// stop the read by returning false. Gives the file's information, taken
// from the open descriptor before the first byte was read.
// Stops at the size seen at open, as readRegularFile does.
using TakePiece = std::function<bool(std::string_view piece, const struct stat &info)>;
struct PiecesRead {
    struct stat info {};
    bool grew = false;
    std::size_t bytesRead = 0;
};
nolva::Expected<PiecesRead, ReadFailure> readRegularFileInPieces(const QString &path, const TakePiece &take);

// Writes all bytes at the offset; false with errno set when any is missing.
bool writeAll(int fd, std::string_view bytes, off_t offset);

} // namespace posixfile
