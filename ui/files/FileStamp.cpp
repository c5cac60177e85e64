#include "ui/files/FileStamp.h"

#include "core/base/ContentHash.h"
#include "ui/files/PosixFile.h"

#include <sys/stat.h>


namespace {

long long nanoseconds(const timespec &time)
{
    return static_cast<long long>(time.tv_sec) * 1'000'000'000LL + time.tv_nsec;
}

} // namespace

std::uint64_t contentHashOf(std::string_view content)
{
    return nolva::contentHash(content);
}

FileStamp FileStamp::of(const struct stat &info, std::string_view content)
{
    // Hashed only where the stamp keeps the hash.
    const bool kept = info.st_size <= hashedFileSizeLimit && static_cast<long long>(content.size()) == info.st_size;
    return of(info, content.size(), kept ? contentHashOf(content) : 0);
}

FileStamp FileStamp::of(const struct stat &info, std::size_t size, std::uint64_t contentHash)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    if (stamp.size <= hashedFileSizeLimit && static_cast<long long>(size) == stamp.size)
        stamp.contentHash = contentHash;
    return stamp;
}

bool fileChangedSince(const QString &path, const FileStamp &stamp)
{
    struct stat info {};
    // Gone: written anew. Unreadable, or no regular file: the write says why.
    if (::stat(posixfile::nativePath(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    FileStamp now = FileStamp::of(info, {});
    now.contentHash = stamp.contentHash;
    if (now != stamp)
        return true;
    if (!stamp.contentHash)
        return false;
    // Same metadata: only the bytes can tell a rewrite within one tick.
    const posixfile::Read read = posixfile::readRegularFile(path);
    return !read || contentHashOf(read->bytes) != *stamp.contentHash;
}
