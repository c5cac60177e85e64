#include "core/document/LeafMemory.h"
#include "core/document/TextTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// An upstream that counts what it has out, from the heap.
class CountingChunks final : public std::pmr::memory_resource
{
public:
    std::size_t out = 0;
    std::size_t chunks = 0;

private:
    void *do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        out += bytes;
        ++chunks;
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void *p, std::size_t bytes, std::size_t alignment) override
    {
        out -= bytes;
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }
};

} // namespace

// Blocks of every size keep apart; a block given back serves the next of
// its class; what is too big or too aligned comes from the heap; and every
// chunk goes back upstream with the memory.
TEST(LeafMemory, CarvesBlocksThatKeepApartAndComeBack)
{
    CountingChunks upstream;
    {
        nolva::LeafMemory memory(&upstream, 1 << 20);
        std::map<char *, std::size_t> blocks;
        for (std::size_t bytes = 1; bytes <= nolva::LeafMemory::largestBlock; bytes += 97) {
            auto *block = static_cast<char *>(memory.allocate(bytes, 2));
            std::memset(block, static_cast<int>(bytes & 0xFF), bytes);
            blocks[block] = bytes;
        }
        for (auto it = blocks.begin(); std::next(it) != blocks.end(); ++it)
            EXPECT_LE(it->first + it->second, std::next(it)->first) << it->second << " bytes overlap the next block";
        for (const auto &[block, bytes] : blocks)
            EXPECT_EQ(static_cast<unsigned char>(block[bytes - 1]), bytes & 0xFF) << bytes;

        const std::size_t chunks = upstream.chunks;
        const auto [block, bytes] = *blocks.rbegin();
        memory.deallocate(block, bytes, 2);
        EXPECT_EQ(memory.allocate(bytes - 10, 2), block); // the same class
        EXPECT_EQ(upstream.chunks, chunks);

        void *big = memory.allocate(nolva::LeafMemory::largestBlock + 1, 2);
        void *aligned = memory.allocate(64, 4096);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 4096, 0u);
        EXPECT_EQ(upstream.chunks, chunks);
        memory.deallocate(big, nolva::LeafMemory::largestBlock + 1, 2);
        memory.deallocate(aligned, 64, 4096);
        // Chunks grow from the first to the largest asked for.
        EXPECT_GT(upstream.out, std::size_t{1} << 20);
        EXPECT_LT(upstream.chunks, 12u);
    }
    EXPECT_EQ(upstream.out, 0u);
}

// A tree whose leaves live there: edits that split, join and move leaves
// keep the text.
TEST(LeafMemory, HoldsATreeThroughItsEdits)
{
    CountingChunks upstream;
    nolva::LeafMemory memory(&upstream, 1 << 20);
    nolva::TextTree::setLeafMemory(&memory);
    {
        std::u16string text;
        for (int i = 0; i < 5000; ++i)
            text += u"line " + std::u16string(static_cast<std::size_t>(i % 70), u'x') + u"\r\n";
        nolva::TextTree tree = nolva::TextTree::fromText(text);
        for (std::size_t at = 0; at < text.size(); at += 7919) {
            tree.insert(at, u"挿入\r\n");
            text.insert(at, u"挿入\r\n");
        }
        tree.erase(100, 150'000);
        text.erase(100, 150'000);
        nolva::TextTree moved = std::move(tree);
        EXPECT_EQ(moved.text(), text);
        EXPECT_GT(upstream.out, 0u);
    }
    nolva::TextTree::setLeafMemory(std::pmr::new_delete_resource());
}
