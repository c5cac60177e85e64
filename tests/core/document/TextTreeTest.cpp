#include "core/document/TextTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

using nolva::TextTree;

namespace {

std::size_t linesBefore(const std::u16string &text, std::size_t position)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position),
                                               u'\n'));
}

// Every position's line and every line's start, against the string.
void expectSameLines(const TextTree &tree, const std::u16string &text)
{
    ASSERT_EQ(tree.text(), text);
    ASSERT_EQ(tree.lineCount(), linesBefore(text, text.size()) + 1);
    std::size_t line = 0;
    for (std::size_t position = 0; position <= text.size(); ++position) {
        ASSERT_EQ(tree.lineOfPosition(position), line) << position;
        if (position == 0 || text[position - 1] == u'\n') {
            ASSERT_EQ(tree.lineStart(line), position) << line;
        }
        if (position < text.size() && text[position] == u'\n')
            ++line;
    }
}

// Node sizes for one test, the defaults again after it.
class NodeSizesForTest
{
public:
    explicit NodeSizesForTest(TextTree::NodeSizes sizes) { TextTree::setNodeSizes(sizes); }
    ~NodeSizesForTest() { TextTree::setNodeSizes({}); }
};

} // namespace

TEST(TextTree, PositionsCountEveryBreakAsTwo)
{
    const TextTree tree = TextTree::fromText(u"ab\r\ncd");
    EXPECT_EQ(tree.lineCount(), 2u);
    EXPECT_EQ(tree.lineOfPosition(3), 0u); // between CR and LF
    EXPECT_EQ(tree.lineOfPosition(4), 1u);
    EXPECT_EQ(tree.lineStart(1), 4u);
    EXPECT_EQ(tree.lineEnd(0), 2u);
    EXPECT_EQ(tree.lineEnd(1), 6u);
    EXPECT_EQ(tree.lineText(0, 4096), u"ab");
}

TEST(TextTree, LineTextIsCutAndSpansLeaves)
{
    std::u16string text = u"x\r\n" + std::u16string(5000, u'y') + u"\r\nz";
    const TextTree tree = TextTree::fromText(text);
    EXPECT_EQ(tree.lineText(1, 4096), std::u16string(4096, u'y'));
    EXPECT_EQ(tree.lineText(1, 9000), std::u16string(5000, u'y'));
    EXPECT_EQ(tree.lineText(2, 4096), u"z");
}

TEST(TextTree, OtherSeparatorsAreOrdinaryCharacters)
{
    const std::u16string text = u"a\u2028b\u2029c\u0085d\uFDD0e\uFDD1f";
    const TextTree tree = TextTree::fromText(text + u'\0' + u"\x0B\x0C");
    EXPECT_EQ(tree.lineCount(), 1u);
    EXPECT_EQ(tree.length(), text.size() + 3);
}

TEST(TextTree, EmptyTextHasOneEmptyLine)
{
    TextTree tree;
    EXPECT_EQ(tree.lineCount(), 1u);
    EXPECT_EQ(tree.lineEnd(0), 0u);
    tree.insert(0, u"x\r\n");
    tree.erase(0, 3);
    EXPECT_EQ(tree.length(), 0u);
    EXPECT_EQ(tree.lineCount(), 1u);
}

// Random edits of all sizes on a text of many leaves, some spanning many;
// after each, the same text and lines as a plain string and a sound tree.
// With the program's node sizes and with tiny ones, whose trees are deep.
TEST(TextTree, EditsKeepTheLineIndexOfAPlainString)
{
    // Tiny nodes make a short text a deep tree; a short text keeps checking
    // every node after each edit quick.
    const struct {
        TextTree::NodeSizes sizes;
        int textLength;
        std::size_t bigEdit;
    } shapes[] = {{{}, 30000, 20000}, {{8, 4}, 3000, 2000}};
    for (const auto &[sizes, textLength, bigEdit] : shapes) {
        const NodeSizesForTest shape(sizes);
        std::mt19937 random(17);
        std::u16string text;
        for (int i = 0; i < textLength; ++i)
            text += (i % 37 == 0) ? u"\r\n" : u"x";
        TextTree tree = TextTree::fromText(text);
        for (int step = 0; step < 400; ++step) {
            const std::size_t position = random() % (text.size() + 1);
            if (random() % 2) {
                const std::size_t length = random() % 3 == 0 ? random() % bigEdit : random() % 5;
                std::u16string added(length, u'y');
                for (std::size_t k = 0; k < length; k += 1 + random() % 50)
                    added[k] = u'\n';
                text.insert(position, added);
                tree.insert(position, added);
            } else {
                const std::size_t wanted = random() % 3 == 0 ? random() % bigEdit : random() % 5;
                const std::size_t length = std::min(text.size() - position, wanted);
                text.erase(position, length);
                tree.erase(position, length);
            }
            ASSERT_EQ(tree.checkInvariants(), "") << step;
            ASSERT_EQ(tree.length(), text.size());
            const std::size_t probe = random() % (text.size() + 1);
            ASSERT_EQ(tree.lineOfPosition(probe), linesBefore(text, probe)) << step;
        }
        expectSameLines(tree, text);
    }
}

// A snapshot keeps the text and the lines it was taken with while
// the tree goes on with edits of every kind; one taken on another thread's
// behalf is read there while the tree changes here.
TEST(TextTree, SnapshotsKeepTheirTextWhileTheTreeChanges)
{
    std::mt19937 random(29);
    std::u16string text;
    for (int i = 0; i < 60000; ++i)
        text += (i % 41 == 0) ? u"\r\n" : u"s";
    TextTree tree = TextTree::fromText(text);
    struct Taken {
        TextTree snapshot;
        std::u16string text;
    };
    std::vector<Taken> snapshots;
    for (int step = 0; step < 300; ++step) {
        if (step % 30 == 0)
            snapshots.push_back({tree.snapshot(), text});
        const std::size_t position = random() % (text.size() + 1);
        const std::size_t length = std::min(text.size() - position, random() % 3 == 0 ? random() % 9000 : random() % 4);
        if (random() % 2) {
            const std::u16string added(length, step % 2 ? u'\n' : u't');
            text.insert(position, added);
            tree.insert(position, added);
        } else {
            text.erase(position, length);
            tree.erase(position, length);
        }
    }
    expectSameLines(tree, text);
    for (const Taken &taken : snapshots)
        expectSameLines(taken.snapshot, taken.text);

    const TextTree shared = tree.snapshot();
    std::thread reader([&] {
        std::u16string read;
        shared.forEachChunk(0, shared.length(), [&](std::u16string_view chunk) { read.append(chunk); });
        EXPECT_EQ(read, text);
    });
    for (int step = 0; step < 2000; ++step)
        tree.insert(random() % (tree.length() + 1), u"edit");
    reader.join();
}

// Deep trees of tiny nodes, a snapshot before every edit: big erases take
// levels away from the root, and no node a snapshot shares may change.
TEST(TextTree, SnapshotsSurviveEditsThatTakeLevelsAway)
{
    const NodeSizesForTest shape({4, 2});
    std::mt19937 random(41);
    std::u16string text;
    TextTree tree;
    for (int step = 0; step < 3000; ++step) {
        const TextTree snapshot = tree.snapshot();
        const std::u16string before = text;
        const std::size_t position = random() % (text.size() + 1);
        if (text.size() < 40 || random() % 2) {
            const std::u16string added(random() % 12, u"ab\n"[step % 3]);
            text.insert(position, added);
            tree.insert(position, added);
        } else {
            const std::size_t length = std::min(text.size() - position, random() % 3 == 0 ? text.size() : 3);
            text.erase(position, length);
            tree.erase(position, length);
        }
        ASSERT_EQ(snapshot.checkInvariants(), "") << step;
        ASSERT_EQ(snapshot.text(), before) << step;
        ASSERT_EQ(tree.checkInvariants(), "") << step;
        ASSERT_EQ(tree.text(), text) << step;
    }
}
