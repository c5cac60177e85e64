#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>
#include <mutex>
#include <vector>

namespace nolva {

// Memory for the text of a tree's leaves. A big document has tens of
// thousands of leaves of about 8 KiB; taken from the heap one by one, each
// of their pages costs a fault, and on a virtual machine the faults cost
// more than decoding the text. Here the blocks are carved from chunks of an
// upstream (the program's gives huge pages), in classes 256 bytes apart,
// and a block given back serves the next of its class. The first chunks are
// small, so that a program with small documents takes little memory; each
// is twice the last, up to the largest. Chunks go back upstream only with
// the whole memory.
class LeafMemory final : public std::pmr::memory_resource
{
public:
    LeafMemory(std::pmr::memory_resource *chunks, std::size_t largestChunk);
    ~LeafMemory() override;
    LeafMemory(const LeafMemory &) = delete;
    LeafMemory &operator=(const LeafMemory &) = delete;

    static constexpr std::size_t classStep = 256;
    static constexpr std::size_t largestBlock = 64 * classStep; // bigger ones come from the heap
    static constexpr std::size_t firstChunk = 64 * 1024;

private:
    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void *block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

    std::mutex m_mutex;
    struct Chunk {
        void *start;
        std::size_t size;
    };
    std::pmr::memory_resource *m_upstream;
    std::size_t m_largestChunk;
    std::vector<Chunk> m_taken; // to give back
    char *m_next = nullptr;     // the rest of the newest chunk
    char *m_end = nullptr;
    // Given-back blocks per class; each keeps the next one's address.
    std::array<void *, largestBlock / classStep> m_free{};
};

} // namespace nolva
