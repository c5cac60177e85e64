#include "core/document/TextDocument.h"

#include <gtest/gtest.h>

using nolva::TextChange;
using nolva::TextDocument;
using nolva::TextTree;
using nolva::spanOf;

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
            ranges.push_back({static_cast<nolva::TextPosition>(text.size()) + 1, 2});
            text += i % 2 ? u"-Ab\r\n" : u"-aB\r\n";
        }
        TextDocument document = documentWith(text);
        ASSERT_EQ(document.replaceRanges(ranges, u"xyz").size(), count);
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
    EXPECT_TRUE(document.replaceRanges({{0, 1}, {1, 1}}, u"a").empty());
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

// Whatever a group of changes did, the text outside their span is the text
// that was there before, and the span holds what is there now: a view that
// lays out the span anew shows the text as it is.
TEST(TextDocument, TheSpanOfChangesHoldsAllThatChanged)
{
    std::u16string text(2000, u'a');
    for (std::size_t i = 0; i < text.size(); i += 7)
        text[i] = u'\n';
    TextDocument document = documentWith(text);
    std::uint32_t seed = 7;
    const auto next = [&seed](nolva::TextPosition below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<nolva::TextPosition>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    // The text's stretch from `from` on, `count` long (all of it when none).
    const auto part = [](const std::u16string &text, nolva::TextPosition from,
                         nolva::TextPosition count = -1) {
        return text.substr(static_cast<std::size_t>(from), count < 0 ? std::u16string::npos
                                                                     : static_cast<std::size_t>(count));
    };
    for (int round = 0; round < 300; ++round) {
        const std::u16string before = document.text().text();
        const auto size = static_cast<nolva::TextPosition>(before.size());
        std::vector<TextChange> changes;
        switch (next(4)) {
        case 0: {
            const nolva::TextPosition at = next(size);
            const nolva::TextPosition length = std::min<nolva::TextPosition>(next(30) + 1, size - at);
            const nolva::TextPosition to = next(size);
            if (to >= at && to <= at + length)
                continue; // a place outside the moved text
            changes = document.move(at, length, to);
            break;
        }
        case 1: {
            std::vector<TextDocument::Range> ranges;
            for (nolva::TextPosition at = next(50); at + 3 < size; at += 3 + next(400))
                ranges.push_back({at, next(4)});
            changes = document.replaceRanges(ranges, round % 2 ? u"xyz" : u"");
            break;
        }
        case 2:
            changes = document.undo();
            break;
        default: {
            const nolva::TextPosition at = next(size + 1);
            changes = {document.replace(at, std::min(next(5), size - at), u"pq")};
        }
        }
        if (changes.empty())
            continue;
        const std::u16string after = document.text().text();
        const TextChange span = spanOf(changes);
        ASSERT_EQ(static_cast<nolva::TextPosition>(after.size()) + span.removed, size + span.added) << round;
        ASSERT_LE(span.position + span.removed, size) << round;
        EXPECT_EQ(part(after, 0, span.position), part(before, 0, span.position)) << round;
        EXPECT_EQ(part(after, span.position + span.added), part(before, span.position + span.removed)) << round;
    }
    EXPECT_EQ(spanOf({{4, 2, 1}, {1, 1, 3}}), (TextChange{1, 5, 6})); // the second before the first
    EXPECT_EQ(spanOf({{1, 0, 3}, {10, 2, 0}}), (TextChange{1, 8, 9})); // apart: all between them too
}

// Every change counts, a load and an undo too; the clean mark holds until
// the next one.
TEST(TextDocument, ARevisionCountsEveryChangeAndTheCleanMarkHoldsUntilOne)
{
    TextDocument document;
    EXPECT_TRUE(document.isClean());
    document.load(TextTree::fromText(u"ab"));
    EXPECT_FALSE(document.isClean());
    document.markClean();
    EXPECT_TRUE(document.isClean());
    std::uint64_t seen = document.revision();
    const auto changed = [&] {
        const bool grew = document.revision() > seen;
        seen = document.revision();
        return grew;
    };
    document.type(2, 0, u"c");
    EXPECT_TRUE(changed());
    EXPECT_FALSE(document.isClean());
    document.type(3, 0, u"d"); // joins the run, still a change
    EXPECT_TRUE(changed());
    document.undo();
    EXPECT_TRUE(changed());
    EXPECT_EQ(document.text().text(), u"ab");
    EXPECT_FALSE(document.isClean()); // the same text, but changed since
    document.undo(); // nothing to undo
    EXPECT_FALSE(changed());
    EXPECT_TRUE(document.replaceRanges({{0, 1}}, u"a").empty());
    EXPECT_FALSE(changed());
    document.markClean();
    document.replaceRanges({{0, 1}}, u"x");
    EXPECT_TRUE(changed());
    EXPECT_FALSE(document.isClean());
}
