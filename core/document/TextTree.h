#pragma once

#include "core/base/TextPosition.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace nolva {

// A document's text: UTF-16 code units in chunks of at most maxLeaf(), the
// leaves of a B+ tree. Every parent keeps, for each child, its length and
// its line breaks, so a position and a line are each found in a walk from
// the root: logarithmic in the text.
//
// A line ends at an LF; the CR before it belongs to the break. The program
// keeps every break as CR LF, so that a text position is an index into the
// text; a lone CR or LF here is the caller's doing and is counted the same.
class TextTree
{
public:
    // How long a leaf and how many children a parent may grow. The program
    // keeps the defaults; tests set small ones, before any tree is made, so
    // that a little text makes a deep tree.
    struct NodeSizes {
        std::size_t leaf = 4096; // below 2^16: leaves keep break offsets in 16 bits
        // Wide enough that a 100 MB text is four levels deep, narrow enough
        // that a parent's array of sums stays within a few cache lines.
        std::size_t children = 16;
    };
    static void setNodeSizes(NodeSizes sizes);
    static std::size_t maxLeaf();

    TextTree();
    ~TextTree();
    TextTree(TextTree &&) noexcept;
    TextTree &operator=(TextTree &&) noexcept;

    static TextTree fromText(std::u16string_view text);
    // The text as it is now, in no time and no memory of its own: the two
    // trees share their nodes until one of them changes. A snapshot may be
    // read, and let go, on another thread while this tree changes; only
    // this tree's thread makes snapshots.
    TextTree snapshot() const;
    // Where the leaves' text is kept: the heap, unless the program gives
    // other memory once, before any tree is made.
    static void setLeafMemory(std::pmr::memory_resource *memory);

    TextPosition length() const;
    TextPosition lineCount() const; // one more than its line breaks
    TextPosition lineOfPosition(TextPosition position) const; // of a position clamped to the text
    TextPosition lineStart(TextPosition line) const;
    TextPosition lineEnd(TextPosition line) const; // where its break starts, or the length
    // The line without its break, cut to its first `limit` code units.
    std::u16string lineText(TextPosition line, TextPosition limit) const;
    char16_t at(TextPosition position) const;

    std::u16string text() const;
    std::u16string text(TextPosition position, TextPosition length) const;
    void copy(TextPosition position, TextPosition length, char16_t *out) const;
    // The text of [position, position + length) in the pieces it is kept in.
    void forEachChunk(TextPosition position, TextPosition length,
                      const std::function<void(std::u16string_view)> &visit) const;

    // The whole text in the pieces it is kept in, the tree let go of as it
    // is read: each leaf goes once visited, so that a tree built from the
    // pieces meanwhile never holds the text twice. Nodes a snapshot shares
    // stay for it.
    static void drain(TextTree &&tree, const std::function<void(std::u16string_view)> &visit);

    void insert(TextPosition position, std::u16string_view text);
    void erase(TextPosition position, TextPosition length);

    // What every change must keep: each parent's sums, node sizes, leaves
    // all at one depth, every LF where its leaf says. Empty when all hold,
    // else the first that does not; it visits every node.
    std::string checkInvariants() const;

    // Builds a tree from text handed over in pieces, in one pass: full
    // leaves, then the levels above them.
    class Builder
    {
    public:
        Builder();
        ~Builder();
        void append(std::u16string_view text);
        TextTree finish();

    private:
        struct Levels;
        std::unique_ptr<Levels> m_levels;
    };

    struct Node;
    // A child as its parent keeps it: the node and what it sums up.
    struct Child {
        std::size_t length = 0;
        std::size_t breaks = 0;
        std::shared_ptr<Node> node;
    };

private:
    Child m_root;
};

} // namespace nolva
