#pragma once

#include <cstddef>
#include <string_view>

// A file's bytes as read, in memory that is filled without being cleared
// first. A big file's bytes go into huge pages: the page faults of a fresh
// 50 MB buffer cost ten times the read itself.
class FileBytes
{
public:
    FileBytes() = default;
    explicit FileBytes(std::size_t capacity); // room for that many, none yet
    ~FileBytes();
    FileBytes(FileBytes &&other) noexcept;
    FileBytes &operator=(FileBytes &&other) noexcept;

    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    std::string_view view() const { return {m_data, m_size}; }
    operator std::string_view() const { return view(); }

    // Where the next bytes go, and room for `wanted` of them there.
    char *roomFor(std::size_t wanted);
    // That many more bytes were put at the room.
    void grow(std::size_t added) { m_size += added; }

private:
    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_mapped = 0; // bytes mapped for huge pages, or 0 for the heap
};
