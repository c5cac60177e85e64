#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct stat;

// What a file looked like when this program last read or wrote it, so that
// a change made by another program since can be noticed. The change time is
// set by the kernel at every change and no program can set it back; a
// rewrite within one clock tick keeps it, so a small file also keeps a hash
// of its bytes.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;
    long long modifiedNs = 0;
    long long changedNs = 0;
    std::optional<std::uint64_t> contentHash;

    // From the descriptor the bytes were read from or written to, with the
    // file's whole content (hashed when it is small).
    static FileStamp of(const struct stat &info, std::string_view content);
    // The same for content already hashed, `size` bytes long.
    static FileStamp of(const struct stat &info, std::size_t size, std::uint64_t contentHash);

    bool sameFileAs(const FileStamp &other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp &) const = default;
};

// Files up to this size are compared by their bytes too.
constexpr long long hashedFileSizeLimit = 4 * 1024 * 1024;

// The hash the journal and the ledger keep too, the same in every run.
std::uint64_t contentHashOf(std::string_view content);

// The file at the path is no longer the one the stamp describes. A file
// that is gone has nothing to lose and counts as unchanged.
bool fileChangedSince(const QString &path, const FileStamp &stamp);
