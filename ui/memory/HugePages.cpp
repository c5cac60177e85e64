#include "ui/memory/HugePages.h"

#include "core/document/LeafMemory.h"
#include "core/document/TextTree.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {

// Chunks for LeafMemory. One smaller than a huge page comes from the heap: a
// huge page would take 2 MiB of memory for it at the first touch.
class HugePageChunks final : public std::pmr::memory_resource
{
    void *do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        if (bytes < hugePageSize)
            return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        return mapHugePages(wholeHugePages(bytes));
    }
    void do_deallocate(void *chunk, std::size_t bytes, std::size_t alignment) override
    {
        if (bytes < hugePageSize)
            return std::pmr::new_delete_resource()->deallocate(chunk, bytes, alignment);
        unmapHugePages(static_cast<char *>(chunk), wholeHugePages(bytes));
    }
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }
};

} // namespace

// Mapped one huge page longer than asked, to find the boundary in it; the
// room before and after is given back at once.
char *mapHugePages(std::size_t length)
{
    void *const mapped = ::mmap(nullptr, length + hugePageSize, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + hugePageSize - 1) & ~(hugePageSize - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t after = start + hugePageSize - aligned; after > 0)
        ::munmap(reinterpret_cast<void *>(aligned + length), after);
    // Only advice: without huge pages the memory works all the same.
    ::madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<char *>(aligned);
}

std::size_t wholeHugePages(std::size_t bytes)
{
    return (bytes + hugePageSize - 1) & ~(hugePageSize - 1);
}

void unmapHugePages(char *pages, std::size_t length)
{
    ::munmap(pages, length);
}

void keepDocumentsInHugePages()
{
    static HugePageChunks chunks;
    nolva::TextTree::setLeafMemory(new nolva::LeafMemory(&chunks, hugePageSize));
}
