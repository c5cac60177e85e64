#include "core/document/TextDocument.h"

#include <gtest/gtest.h>

using nolva::TextChange;
using nolva::TextDocument;
using nolva::TextTree;

namespace {

TextDocument documentWith(std::u16string_view text)
{
    TextDocument document;
    document.load(TextTree::fromText(text));
    return document;
}

} // namespace

TEST(TextDocument, TypingIsUndoneAsOneRunAndRedoneAgain)
{
    TextDocument document = documentWith(u"ab");
    document.type(2, 0, u"c");
    document.type(3, 0, u"d");
    document.type(4, 0, u"\r\n");
    EXPECT_EQ(document.text().text(), u"abcd\r\n");
    EXPECT_EQ(document.undo(), (std::vector<TextChange>{{2, 4, 0}}));
    EXPECT_EQ(document.text().text(), u"ab");
    EXPECT_FALSE(document.canUndo());
    document.redo();
    EXPECT_EQ(document.text().text(), u"abcd\r\n");
}

TEST(TextDocument, BackspaceAndDeleteRunsAreUndoneWhole)
{
    TextDocument document = documentWith(u"abcdef\r\n");
    document.type(3, 1, u"");  // Backspace after d
    document.type(2, 1, u"");  // and after c
    document.type(1, 1, u"");  // and after b
    document.type(1, 1, u"");  // Delete takes e
    EXPECT_EQ(document.text().text(), u"af\r\n");
    document.type(1, 0, u"x"); // typing is a run of its own
    document.undo();
    EXPECT_EQ(document.text().text(), u"af\r\n");
    EXPECT_EQ(document.undo(), (std::vector<TextChange>{{1, 0, 4}}));
    EXPECT_EQ(document.text().text(), u"abcdef\r\n");
    EXPECT_FALSE(document.canUndo());
}

TEST(TextDocument, TypingElsewhereOrAfterAnotherEditStartsANewGroup)
{
    TextDocument document = documentWith(u"ab");
    document.type(2, 0, u"c");
    document.type(0, 0, u"x");        // elsewhere
    document.replace(0, 0, u"paste"); // a paste is a group of its own
    document.type(6, 0, u"y");
    document.undo();
    EXPECT_EQ(document.text().text(), u"pastexabc");
    document.undo();
    EXPECT_EQ(document.text().text(), u"xabc");
    document.undo();
    EXPECT_EQ(document.text().text(), u"abc");
    // Typing after an undo does not join the run that was undone.
    document.type(3, 0, u"z");
    document.undo();
    EXPECT_EQ(document.text().text(), u"abc");
}

TEST(TextDocument, ANewEditDropsWhatCouldBeRedone)
{
    TextDocument document = documentWith(u"ab");
    document.replace(0, 1, u"x");
    document.undo();
    EXPECT_TRUE(document.canRedo());
    document.replace(1, 1, u"y");
    EXPECT_FALSE(document.canRedo());
    EXPECT_TRUE(document.redo().empty());
}

TEST(TextDocument, LoadingStartsANewHistory)
{
    TextDocument document = documentWith(u"ab");
    document.replace(0, 1, u"x");
    document.load(TextTree::fromText(u"new"));
    EXPECT_FALSE(document.canUndo());
    EXPECT_TRUE(document.undo().empty());
    EXPECT_EQ(document.text().text(), u"new");
}

// Few ranges are edited in place, many by building the text anew: both
// are one group, and undo restores each range's own text.
TEST(TextDocument, RangesAreReplacedAsOneGroup)
{
    for (const std::size_t count : {3u, 5000u}) {
        std::u16string text;
        std::vector<TextDocument::Range> ranges;
        for (std::size_t i = 0; i < count; ++i) {
            ranges.push_back({text.size() + 1, 2});
            text += i % 2 ? u"-Ab\r\n" : u"-aB\r\n";
        }
        TextDocument document = documentWith(text);
        ASSERT_TRUE(document.replaceRanges(ranges, u"xyz"));
        EXPECT_EQ(document.text().text().substr(0, 10), u"-xyz\r\n-xyz");
        EXPECT_EQ(document.text().lineCount(), count + 1);
        EXPECT_EQ(document.undo().size(), count);
        EXPECT_EQ(document.text().text(), text);
        EXPECT_FALSE(document.canUndo());
    }
}

TEST(TextDocument, RangesThatHoldTheReplacementChangeNothing)
{
    TextDocument document = documentWith(u"aa");
    EXPECT_FALSE(document.replaceRanges({{0, 1}, {1, 1}}, u"a"));
    EXPECT_FALSE(document.canUndo());
}

TEST(TextDocument, AnEndedRunOfTypingIsUndoneApart)
{
    TextDocument document = documentWith(u"");
    document.type(0, 0, u"ab");
    document.endTyping(); // a line break, a caret move or a pause
    document.type(2, 0, u"cd");
    document.undo();
    EXPECT_EQ(document.text().text(), u"ab");
    document.undo();
    EXPECT_EQ(document.text().text(), u"");
}

// "[" and "]" mark the text that moves, "^" where it goes.
TEST(TextDocument, MovedTextIsOneStepEitherWay)
{
    const struct {
        std::u16string_view before;
        std::size_t from, length, to;
        std::u16string_view after;
    } cases[] = {
        {u"ab[cd]ef^gh", 2, 2, 6, u"abefcdgh"},
        {u"^ab[cd]ef", 2, 2, 0, u"cdabef"},
        {u"[ab]\r\ncd^", 0, 2, 6, u"\r\ncdab"},
        {u"x^y\r\n[z\r\n]", 4, 3, 1, u"xz\r\ny\r\n"},
    };
    for (const auto &c : cases) {
        std::u16string text;
        for (char16_t ch : c.before)
            if (ch != u'[' && ch != u']' && ch != u'^')
                text += ch;
        TextDocument document = documentWith(text);
        document.move(c.from, c.length, c.to);
        EXPECT_EQ(document.text().text(), c.after);
        document.undo();
        EXPECT_EQ(document.text().text(), text);
        EXPECT_FALSE(document.canUndo());
        document.redo();
        EXPECT_EQ(document.text().text(), c.after);
    }
}
