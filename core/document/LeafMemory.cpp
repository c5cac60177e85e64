/*
 * Serves a block from its class's free list, else cuts it from the newest chunk; empty, large or
 * over-aligned requests go to the global heap. Freeing works out the same route from size and
 * alignment, so both must match the allocation. One mutex guards lists and chunks.
 */
#include "core/document/LeafMemory.h"

#include <algorithm>
#include <utility>

namespace nolva {
namespace {

constexpr std::size_t blockAlignment = alignof(std::max_align_t);

bool fromTheHeap(std::size_t bytes, std::size_t alignment)
{
    // Zero must go this way: bytes - 1 in classOf would wrap round.
    return bytes == 0 || bytes > LeafMemory::largestBlock || alignment > blockAlignment;
}

std::size_t classOf(std::size_t bytes)
{
    // 256 bytes give class 0, 257 give class 1, whose blocks hold 512.
    return (bytes - 1) / LeafMemory::classStep;
}

} // namespace

LeafMemory::LeafMemory(std::pmr::memory_resource *chunks, std::size_t largestChunk)
    : m_upstream(chunks), m_largestChunk(largestChunk)
{
}

LeafMemory::~LeafMemory()
{
    for (const Chunk &chunk : m_taken)
        m_upstream->deallocate(chunk.start, chunk.size, blockAlignment);
}

void *LeafMemory::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (fromTheHeap(bytes, alignment))
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    const std::size_t index = classOf(bytes);
    const std::scoped_lock lock(m_mutex);
    if (void *block = m_free[index]) {
        m_free[index] = *static_cast<void **>(block);
        return block;
    }
    const std::size_t size = (index + 1) * classStep;
    if (static_cast<std::size_t>(m_end - m_next) < size) {
        const std::size_t chunkSize =
            m_taken.empty() ? firstChunk : std::min(2 * m_taken.back().size, std::max(m_largestChunk, firstChunk));
        // Room is made first, so that push_back cannot throw once the chunk is taken and lose it.
        m_taken.reserve(m_taken.size() + 1);
        m_next = static_cast<char *>(m_upstream->allocate(chunkSize, blockAlignment));
        m_end = m_next + chunkSize;
        m_taken.push_back({m_next, chunkSize});
    }
    return std::exchange(m_next, m_next + size);
}

void LeafMemory::do_deallocate(void *block, std::size_t bytes, std::size_t alignment)
{
    if (fromTheHeap(bytes, alignment))
        return std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
    const std::size_t index = classOf(bytes);
    const std::scoped_lock lock(m_mutex);
    *static_cast<void **>(block) = m_free[index];
    // Last in, first out: the next request of this class gets this block.
    m_free[index] = block;
}

} // namespace nolva
