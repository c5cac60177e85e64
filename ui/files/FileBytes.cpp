/*
 * Owns one growable buffer, from malloc below hugePageSize and from mapped huge pages at or above
 * it. A caller takes space from roomFor(), fills it and reports the count through grow(), which
 * alone makes the bytes part of size(). A nonzero m_mapped tells the destructor how to release the
 * storage.
 */
#include "ui/files/FileBytes.h"

#include "ui/memory/HugePages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

FileBytes::FileBytes(std::size_t capacity) : m_capacity(capacity)
{
    if (capacity >= hugePageSize) {
        m_mapped = wholeHugePages(capacity);
        m_data = mapHugePages(m_mapped);
    } else if (capacity > 0) {
        m_data = static_cast<char *>(std::malloc(capacity));
        if (!m_data)
            throw std::bad_alloc();
    }
}

FileBytes::~FileBytes()
{
    if (m_mapped)
        unmapHugePages(m_data, m_mapped);
    else
        std::free(m_data);
}

FileBytes::FileBytes(FileBytes &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_mapped(std::exchange(other.m_mapped, 0))
{
}

FileBytes &FileBytes::operator=(FileBytes &&other) noexcept
{
    FileBytes old(std::move(*this));
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_mapped = std::exchange(other.m_mapped, 0);
    return *this;
}

char *FileBytes::roomFor(std::size_t wanted)
{
    // With capacity 100, size 80 and 50 wanted, 20 bytes are left, so the new capacity is max(130,
    // 200) = 200. Pointers taken earlier are then dangling.
    if (m_capacity - m_size < wanted) {
        // A file that grows while it is read: twice the room, as a string would.
        FileBytes bigger(std::max(m_size + wanted, 2 * m_capacity));
        if (m_size > 0)
            std::memcpy(bigger.m_data, m_data, m_size);
        bigger.m_size = m_size;
        *this = std::move(bigger);
    }
    return m_data + m_size;
}
