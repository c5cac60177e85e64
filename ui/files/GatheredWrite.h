#pragma once

#include "core/base/ContentHash.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bytes written to a file descriptor a piece at a time: small pieces are
// gathered into writes of a few hundred KiB, big ones written as they
// come. Counts them, and hashes them when asked, on the way, so that no one
// needs them whole.
class GatheredWrite
{
public:
    enum class Hashing { No, Yes };
    GatheredWrite(int fd, Hashing hashing) : m_fd(fd), m_hashing(hashing == Hashing::Yes) {}

    void put(std::string_view piece);
    // Writes what is gathered; 0, or the errno of the first failure.
    int finish();

    std::size_t size() const { return static_cast<std::size_t>(m_offset) + m_gathered.size(); }
    std::uint64_t contentHash() const { return m_hash; }

private:
    void write(std::string_view bytes);

    int m_fd;
    bool m_hashing;
    std::string m_gathered;
    off_t m_offset = 0;
    int m_error = 0;
    std::uint64_t m_hash = nolva::contentHashStart;
};
