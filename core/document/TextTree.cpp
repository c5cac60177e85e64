#include "core/document/TextTree.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <iterator>
#include <utility>

namespace nolva {

namespace {

std::pmr::memory_resource *leafMemory = std::pmr::new_delete_resource();
TextTree::NodeSizes nodeSizes;

} // namespace

void TextTree::setNodeSizes(NodeSizes sizes)
{
    assert(sizes.leaf >= 2 && sizes.leaf < 0x10000 && sizes.children >= 2);
    nodeSizes = sizes;
}

std::size_t TextTree::maxLeaf()
{
    return nodeSizes.leaf;
}

void TextTree::setLeafMemory(std::pmr::memory_resource *memory)
{
    leafMemory = memory;
}

struct TextTree::Node {
    bool leaf = true;
    // A leaf: its text and where its LFs are.
    std::pmr::u16string text{leafMemory};
    std::vector<std::uint16_t> breaks;
    // Any other node: its children, each with its sums, so that a walk down
    // reads one contiguous array per level.
    std::vector<Child> children;
};

namespace {

using Node = TextTree::Node;
using Child = TextTree::Child;

std::size_t maxChildren()
{
    return nodeSizes.children;
}

// A leaf or a parent this far below its maximum merges with a neighbour.
std::size_t smallLeaf()
{
    return nodeSizes.leaf / 4;
}

std::size_t fewChildren()
{
    return nodeSizes.children / 4;
}

void summarise(Child &child)
{
    const Node &node = *child.node;
    if (node.leaf) {
        child.length = node.text.size();
        child.breaks = node.breaks.size();
        return;
    }
    child.length = child.breaks = 0;
    for (const Child &grandChild : node.children) {
        child.length += grandChild.length;
        child.breaks += grandChild.breaks;
    }
}

// The child's node, this tree's alone from now on: a node a snapshot
// shares is copied before it changes (its children stay shared), so a
// snapshot reads the text as it was, on any thread, while this tree goes
// on. Only the tree's own thread makes snapshots, so a node it sees
// unshared cannot become shared meanwhile.
Node &own(Child &child)
{
    if (child.node.use_count() > 1) {
        auto copy = std::make_shared<Node>();
        copy->leaf = child.node->leaf;
        copy->text.assign(child.node->text); // from the leaves' memory, as every leaf
        copy->breaks = child.node->breaks;
        copy->children = child.node->children;
        child.node = std::move(copy);
    } else {
        // Whatever a snapshot that let go of it last read is read by now.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *child.node;
}

Child childOf(std::shared_ptr<Node> node)
{
    Child child;
    child.node = std::move(node);
    summarise(child);
    return child;
}

// Which child of a parent `length` long holds `position`, and where in it:
// found from whichever end is nearer, since typing at the end of a long
// text is as common as anywhere. A position where two children meet goes
// to the left one when inserting (at its end), to the right one otherwise.
struct Place {
    std::size_t index;
    std::size_t offset;
};

Place childAt(const std::vector<Child> &children, std::size_t length, std::size_t position, bool inserting)
{
    if (position <= length / 2) {
        std::size_t i = 0;
        while (i + 1 < children.size() &&
               (inserting ? position > children[i].length : position >= children[i].length))
            position -= children[i++].length;
        return {i, position};
    }
    std::size_t end = length;
    for (std::size_t i = children.size() - 1; i > 0; --i) {
        const std::size_t start = end - children[i].length;
        if (inserting ? position > start : position >= start)
            return {i, position - start};
        end = start;
    }
    return {0, position};
}

// The size of part `i` when `total` things are cut into `parts` parts as
// equal as can be.
std::size_t evenPart(std::size_t total, std::size_t parts, std::size_t i)
{
    return total / parts + (i < total % parts ? 1 : 0);
}

void appendBreaks(std::u16string_view text, std::size_t offset, std::vector<std::uint16_t> &breaks)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n')
            breaks.push_back(static_cast<std::uint16_t>(offset + i));
}

// The text cut into leaves of about equal size.
std::vector<Child> leavesOf(std::u16string_view text)
{
    const std::size_t count = std::max<std::size_t>(1, (text.size() + TextTree::maxLeaf() - 1) / TextTree::maxLeaf());
    std::vector<Child> leaves;
    leaves.reserve(count);
    std::size_t done = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = evenPart(text.size(), count, i);
        auto leaf = std::make_shared<Node>();
        leaf->text.assign(text.substr(done, size));
        appendBreaks(leaf->text, 0, leaf->breaks);
        done += size;
        leaves.push_back(childOf(std::move(leaf)));
    }
    return leaves;
}

// Inserts into a leaf; a leaf that grows too big keeps the first part and
// returns the rest as new leaves to follow it.
std::vector<Child> insertIntoLeaf(Node &leaf, std::size_t offset, std::u16string_view text)
{
    const auto firstMoved = std::lower_bound(leaf.breaks.begin(), leaf.breaks.end(), offset);
    const auto before = static_cast<std::size_t>(firstMoved - leaf.breaks.begin());
    std::vector<std::uint16_t> added;
    if (leaf.text.size() + text.size() <= TextTree::maxLeaf()) {
        appendBreaks(text, offset, added);
        for (auto moved = firstMoved; moved != leaf.breaks.end(); ++moved)
            *moved = static_cast<std::uint16_t>(*moved + text.size());
        leaf.breaks.insert(leaf.breaks.begin() + static_cast<std::ptrdiff_t>(before), added.begin(), added.end());
        leaf.text.insert(offset, text);
        return {};
    }
    std::u16string whole;
    whole.reserve(leaf.text.size() + text.size());
    whole.append(leaf.text, 0, offset).append(text).append(leaf.text, offset);
    std::vector<Child> leaves = leavesOf(whole);
    leaf = std::move(*leaves.front().node);
    leaves.erase(leaves.begin());
    return leaves;
}

// What an erase took out of a child, for the sums above it, and whether
// the child is now small enough that it may merge with a neighbour.
struct Removed {
    std::size_t length = 0;
    std::size_t breaks = 0;
    bool small = false;

    void add(const Removed &part)
    {
        length += part.length;
        breaks += part.breaks;
    }
};

Removed eraseFromLeaf(Node &leaf, std::size_t offset, std::size_t length)
{
    const auto first = std::lower_bound(leaf.breaks.begin(), leaf.breaks.end(), offset);
    const auto last = std::lower_bound(first, leaf.breaks.end(), offset + length);
    Removed removed{length, static_cast<std::size_t>(last - first)};
    for (auto moved = last; moved != leaf.breaks.end(); ++moved)
        *moved = static_cast<std::uint16_t>(*moved - length);
    leaf.breaks.erase(first, last);
    leaf.text.erase(offset, length);
    removed.small = leaf.text.size() < smallLeaf();
    return removed;
}

// A parent with too many children keeps the first group and returns the
// others as new parents to follow it.
std::vector<Child> splitChildren(Node &parent)
{
    const std::size_t total = parent.children.size();
    const std::size_t groups = (total + maxChildren() - 1) / maxChildren();
    std::vector<Child> siblings;
    std::vector<Child> all = std::move(parent.children);
    std::size_t done = 0;
    for (std::size_t i = 0; i < groups; ++i) {
        const std::size_t size = evenPart(total, groups, i);
        std::vector<Child> group(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(done)),
                                 std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(done + size)));
        done += size;
        if (i == 0) {
            parent.children = std::move(group);
            continue;
        }
        auto node = std::make_shared<Node>();
        node->leaf = false;
        node->children = std::move(group);
        siblings.push_back(childOf(std::move(node)));
    }
    return siblings;
}

// Inserts `text`, which holds `textBreaks` LFs. The sums above change by
// what was inserted, each new line with 1 row; only a node that splits
// counts its children again.
std::vector<Child> insertInto(Child &child, std::size_t position, std::u16string_view text, std::size_t textBreaks)
{
    Node &node = own(child);
    std::vector<Child> siblings;
    if (node.leaf) {
        siblings = insertIntoLeaf(node, position, text);
    } else {
        const Place place = childAt(node.children, child.length, position, true);
        const std::size_t i = place.index;
        std::vector<Child> added = insertInto(node.children[i], place.offset, text, textBreaks);
        node.children.insert(node.children.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        if (node.children.size() > maxChildren())
            siblings = splitChildren(node);
    }
    if (!siblings.empty()) {
        summarise(child);
        return siblings;
    }
    child.length += text.size();
    child.breaks += textBreaks;
    return siblings;
}

bool shouldMerge(const Child &left, const Child &right)
{
    if (left.node->leaf)
        return left.length + right.length <= TextTree::maxLeaf() && std::min(left.length, right.length) < smallLeaf();
    const std::size_t a = left.node->children.size(), b = right.node->children.size();
    return a + b <= maxChildren() && std::min(a, b) < fewChildren();
}

void merge(Child &left, Child &right)
{
    Node &into = own(left);
    Node &from = own(right); // its children move
    if (into.leaf) {
        for (const std::uint16_t at : from.breaks)
            into.breaks.push_back(static_cast<std::uint16_t>(at + into.text.size()));
        into.text += from.text;
    } else {
        into.children.insert(into.children.end(), std::make_move_iterator(from.children.begin()),
                             std::make_move_iterator(from.children.end()));
    }
    summarise(left);
}

// Deletes can leave small nodes behind; neighbours of the children an
// erase touched (from `first` on) that fit together become one, so the tree
// stays as shallow as its text needs.
void mergeSmallChildren(Node &parent, std::size_t first)
{
    std::size_t i = first > 0 ? first - 1 : 0;
    for (int looked = 0; looked < 3 && i + 1 < parent.children.size(); ++looked) {
        if (shouldMerge(parent.children[i], parent.children[i + 1])) {
            merge(parent.children[i], parent.children[i + 1]);
            parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            ++i;
        }
    }
}

// Erases [position, position + length) from a child that holds more.
Removed eraseFrom(Child &child, std::size_t position, std::size_t length)
{
    Node &node = own(child);
    Removed removed;
    if (node.leaf) {
        removed = eraseFromLeaf(node, position, length);
    } else {
        const Place place = childAt(node.children, child.length, position, false);
        std::size_t i = place.index;
        position = place.offset;
        const std::size_t first = i;
        const std::size_t childrenBefore = node.children.size();
        bool mayMerge = false;
        while (length > 0) {
            Child &grandChild = node.children[i];
            const std::size_t taken = std::min(length, grandChild.length - position);
            length -= taken;
            if (position == 0 && taken == grandChild.length) {
                removed.add({grandChild.length, grandChild.breaks});
                node.children.erase(node.children.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const Removed part = eraseFrom(grandChild, position, taken);
            removed.add(part);
            mayMerge = mayMerge || part.small;
            position = 0;
            ++i;
        }
        // Most erases take a character or two from one leaf: nothing to merge,
        // and no need to look at the neighbours.
        if (mayMerge || node.children.size() < childrenBefore)
            mergeSmallChildren(node, first);
        removed.small = node.children.size() < childrenBefore && node.children.size() < fewChildren();
    }
    child.length -= removed.length;
    child.breaks -= removed.breaks;
    return removed;
}

void copyFrom(const Child &child, std::size_t position, std::size_t length,
              const std::function<void(std::u16string_view)> &visit)
{
    const Node &node = *child.node;
    if (node.leaf) {
        visit(std::u16string_view(node.text).substr(position, length));
        return;
    }
    for (const Child &grandChild : node.children) {
        if (length == 0)
            return;
        if (position >= grandChild.length) {
            position -= grandChild.length;
            continue;
        }
        const std::size_t taken = std::min(length, grandChild.length - position);
        copyFrom(grandChild, position, taken, visit);
        length -= taken;
        position = 0;
    }
}

// The text under `child`, each node let go of once read unless a snapshot
// shares it.
void drainFrom(Child child, const std::function<void(std::u16string_view)> &visit)
{
    if (child.node.use_count() > 1) {
        if (child.length > 0)
            copyFrom(child, 0, child.length, visit);
        return;
    }
    std::atomic_thread_fence(std::memory_order_acquire); // as in own()
    Node &node = *child.node;
    if (node.leaf) {
        if (!node.text.empty())
            visit(node.text);
        return;
    }
    for (Child &grandChild : node.children)
        drainFrom(std::move(grandChild), visit);
}

// Walks down to the leaf that holds unit `index` of a measure that every
// child sums up (its breaks), calling `passed` for each child
// walked past. The index must lie within the tree's total. Returns the leaf
// and the index within it.
template <class Measure, class Passed>
std::pair<const Node *, std::uint64_t> walkDown(const Child &root, std::uint64_t index, Measure measure, Passed passed)
{
    const Node *node = root.node.get();
    while (!node->leaf) {
        std::size_t i = 0;
        while (index >= measure(node->children[i])) {
            index -= measure(node->children[i]);
            passed(node->children[i++]);
        }
        node = node->children[i].node.get();
    }
    return {node, index};
}

// The first rule broken under `child`, or nothing; `depth` is set to how
// far below it its leaves are.
std::string faultUnder(const Child &child, bool isRoot, std::size_t &depth)
{
    const Node &node = *child.node;
    Child counted;
    counted.node = child.node;
    summarise(counted);
    if (counted.length != child.length || counted.breaks != child.breaks)
        return "a parent's sums differ from its child's";
    if (node.leaf) {
        depth = 0;
        std::vector<std::uint16_t> breaks;
        appendBreaks(node.text, 0, breaks);
        if (node.text.size() > TextTree::maxLeaf())
            return "a leaf longer than a leaf may be";
        if (node.text.empty() && !isRoot)
            return "an empty leaf";
        if (breaks != node.breaks)
            return "a leaf's breaks are not where its LFs are";
        return {};
    }
    if (node.children.empty() || node.children.size() > maxChildren())
        return "a parent with no children or too many";
    if (isRoot && node.children.size() == 1)
        return "a root with one child";
    std::size_t leafDepth = 0;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        std::size_t below = 0;
        if (std::string fault = faultUnder(node.children[i], false, below); !fault.empty())
            return fault;
        if (i > 0 && below != leafDepth)
            return "leaves at different depths";
        leafDepth = below;
    }
    depth = leafDepth + 1;
    return {};
}

std::uint64_t breaksOf(const Child &child)
{
    return child.breaks;
}

} // namespace

TextTree::TextTree()
{
    m_root.node = std::make_shared<Node>();
}

TextTree::~TextTree() = default;
TextTree::TextTree(TextTree &&) noexcept = default;
TextTree &TextTree::operator=(TextTree &&) noexcept = default;

TextTree TextTree::fromText(std::u16string_view text)
{
    Builder builder;
    builder.append(text);
    return builder.finish();
}

namespace {

// The tree counts in the size type of the strings it keeps; its callers in
// TextPosition. These two change one into the other.
std::size_t units(TextPosition position)
{
    return static_cast<std::size_t>(position);
}

TextPosition positionOf(std::size_t units)
{
    return static_cast<TextPosition>(units);
}

} // namespace

TextPosition TextTree::length() const
{
    return positionOf(m_root.length);
}

TextPosition TextTree::lineCount() const
{
    return positionOf(m_root.breaks + 1);
}

TextPosition TextTree::lineOfPosition(TextPosition place) const
{
    std::size_t position = units(std::clamp<TextPosition>(place, 0, length()));
    std::size_t line = 0;
    const Child *child = &m_root;
    while (!child->node->leaf) {
        const std::vector<Child> &children = child->node->children;
        const Place found = childAt(children, child->length, position, false);
        for (std::size_t i = 0; i < found.index; ++i)
            line += children[i].breaks;
        position = found.offset;
        child = &children[found.index];
    }
    const Node *node = child->node.get();
    return positionOf(line + static_cast<std::size_t>(std::lower_bound(node->breaks.begin(), node->breaks.end(),
                                                                       position) -
                                                      node->breaks.begin()));
}

TextPosition TextTree::lineStart(TextPosition line) const
{
    if (line <= 0)
        return 0;
    if (line >= lineCount())
        return length();
    std::size_t position = 0;
    // The line starts after break line - 1.
    const auto [leaf, index] =
        walkDown(m_root, units(line - 1), breaksOf, [&](const Child &child) { position += child.length; });
    return positionOf(position + leaf->breaks[index] + 1);
}

TextPosition TextTree::lineEnd(TextPosition line) const
{
    if (line + 1 >= lineCount())
        return length();
    const TextPosition lineFeed = lineStart(line + 1) - 1;
    return lineFeed > lineStart(line) && at(lineFeed - 1) == u'\r' ? lineFeed - 1 : lineFeed;
}

std::u16string TextTree::lineText(TextPosition line, TextPosition limit) const
{
    const TextPosition start = lineStart(line);
    return text(start, std::min(limit, lineEnd(line) - start));
}

char16_t TextTree::at(TextPosition place) const
{
    std::size_t position = units(place);
    const Child *child = &m_root;
    while (!child->node->leaf) {
        const Place found = childAt(child->node->children, child->length, position, false);
        position = found.offset;
        child = &child->node->children[found.index];
    }
    return child->node->text[position];
}

std::u16string TextTree::text() const
{
    return text(0, length());
}

std::u16string TextTree::text(TextPosition position, TextPosition length) const
{
    std::u16string result(units(length), u'\0');
    copy(position, length, result.data());
    return result;
}

void TextTree::copy(TextPosition position, TextPosition length, char16_t *out) const
{
    forEachChunk(position, length, [&out](std::u16string_view chunk) {
        std::copy(chunk.begin(), chunk.end(), out);
        out += chunk.size();
    });
}

void TextTree::forEachChunk(TextPosition position, TextPosition length,
                            const std::function<void(std::u16string_view)> &visit) const
{
    assert(position >= 0 && length >= 0 && position + length <= this->length());
    if (length > 0)
        copyFrom(m_root, units(position), units(length), visit);
}

void TextTree::drain(TextTree &&tree, const std::function<void(std::u16string_view)> &visit)
{
    drainFrom(std::move(tree.m_root), visit);
    tree = TextTree();
}

void TextTree::insert(TextPosition position, std::u16string_view text)
{
    assert(position >= 0 && position <= length());
    if (text.empty())
        return;
    const auto textBreaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
    std::vector<Child> siblings = insertInto(m_root, units(position), text, textBreaks);
    while (!siblings.empty()) { // the root split: one level more
        auto root = std::make_shared<Node>();
        root->leaf = false;
        root->children.push_back(std::move(m_root));
        root->children.insert(root->children.end(), std::make_move_iterator(siblings.begin()),
                              std::make_move_iterator(siblings.end()));
        siblings = root->children.size() > maxChildren() ? splitChildren(*root) : std::vector<Child>{};
        m_root = childOf(std::move(root));
    }
}

void TextTree::erase(TextPosition position, TextPosition length)
{
    assert(position >= 0 && length >= 0 && position + length <= this->length());
    if (length == 0)
        return;
    if (position == 0 && length == this->length()) {
        *this = TextTree();
        return;
    }
    eraseFrom(m_root, units(position), units(length));
    while (!m_root.node->leaf && m_root.node->children.size() == 1) {
        // Copied, not moved: below the root the erase made its own, a
        // snapshot may share the node.
        Child only = m_root.node->children.front();
        m_root = std::move(only);
    }
}

std::string TextTree::checkInvariants() const
{
    std::size_t depth = 0;
    return faultUnder(m_root, true, depth);
}

TextTree TextTree::snapshot() const
{
    TextTree copy;
    copy.m_root = m_root;
    return copy;
}

struct TextTree::Builder::Levels {
    std::vector<Child> leaves;
    std::shared_ptr<Node> leaf;
};

TextTree::Builder::Builder() : m_levels(std::make_unique<Levels>()) {}
TextTree::Builder::~Builder() = default;

void TextTree::Builder::append(std::u16string_view text)
{
    while (!text.empty()) {
        if (!m_levels->leaf) {
            m_levels->leaf = std::make_shared<Node>();
            m_levels->leaf->text.reserve(TextTree::maxLeaf());
        }
        Node &leaf = *m_levels->leaf;
        const std::size_t taken = std::min(text.size(), TextTree::maxLeaf() - leaf.text.size());
        appendBreaks(text.substr(0, taken), leaf.text.size(), leaf.breaks);
        leaf.text.append(text.substr(0, taken));
        text.remove_prefix(taken);
        if (leaf.text.size() == TextTree::maxLeaf())
            m_levels->leaves.push_back(childOf(std::move(m_levels->leaf)));
    }
}

TextTree TextTree::Builder::finish()
{
    std::vector<Child> level = std::move(m_levels->leaves);
    if (m_levels->leaf) {
        m_levels->leaf->text.shrink_to_fit();
        level.push_back(childOf(std::move(m_levels->leaf)));
    }
    TextTree tree;
    if (level.empty())
        return tree;
    while (level.size() > 1) {
        std::vector<Child> parents;
        parents.reserve(level.size() / maxChildren() + 1);
        for (std::size_t i = 0; i < level.size(); i += maxChildren()) {
            auto parent = std::make_shared<Node>();
            parent->leaf = false;
            const std::size_t end = std::min(level.size(), i + maxChildren());
            parent->children.assign(std::make_move_iterator(level.begin() + static_cast<std::ptrdiff_t>(i)),
                                    std::make_move_iterator(level.begin() + static_cast<std::ptrdiff_t>(end)));
            parents.push_back(childOf(std::move(parent)));
        }
        level = std::move(parents);
    }
    tree.m_root = std::move(level.front());
    return tree;
}

} // namespace nolva
