/*
 * Holds search and replace over a TextTree to the results of the same search over one flat string.
 * The first test plants occurrences around borders and compares the two; the next two pin exact
 * positions, the end of the text and empty find text. The last goes through a TextDocument, so
 * that undo is tested with the replacing.
 */
#include "core/document/DocumentSearch.h"

#include "core/search/ReplaceAll.h"

#include "FlatFind.h"

#include <gtest/gtest.h>

#include <variant>

using nolva::LiteralSearch;
using nolva::TextTree;

namespace {

LiteralSearch compiled(std::u16string_view find, bool matchCase)
{
    return std::get<LiteralSearch>(LiteralSearch::compile(find, matchCase));
}

// Occurrences placed on both sides of every window and leaf border the
// search might cut at, among lookalikes that must not match.
std::u16string textWithOccurrencesAtBorders(std::u16string_view occurrence)
{
    std::u16string text(300000, u'.');
    // At multiples of 65536 all four starts are written, each over the one before: of "ab\r\n"
    // only the one at border - 3 stays whole, with stray "\n" units behind it. Other borders get
    // one start, at border - 1. The 8 units left free at the end keep the replacing from
    // lengthening the text.
    for (std::size_t border = 4096; border < text.size() - 8; border += 4096)
        for (std::size_t back : {0u, 1u, 2u, 3u})
            if (border % 65536 < 4096 || back == 1)
                text.replace(border - back, occurrence.size(), occurrence);
    return text;
}

} // namespace

// The document's search finds what the search over one string finds, from
// every place near a border, up and down, with and without case.
TEST(DocumentSearch, FindsWhatTheWholeStringSearchFinds)
{
    struct Case {
        std::u16string_view find;
        std::u16string_view inText;
        bool matchCase;
    };
    for (const Case &row : {Case{u"ab\r\n", u"ab\r\n", true}, Case{u"ab\r\n", u"aB\r\n", false},
                            Case{u"\U0001F600x", u"\U0001F600X", false}, Case{u"k", u"\u212A", false}}) {
        const std::u16string text = textWithOccurrencesAtBorders(row.inText);
        const TextTree tree = TextTree::fromText(text);
        const LiteralSearch search = compiled(row.find, row.matchCase);
        // Two searches that both find nothing would agree below and prove nothing.
        ASSERT_TRUE(search.findDown(text, 0));
        // Three steps of 21845 make 65535, so the start slips by one against the border: 65530 is
        // 6 before 65536, 131065 is 7 before 131072.
        for (std::size_t from = 65530; from < text.size(); from += 65536 / 3) {
            ASSERT_EQ(nolva::findDown(tree, search, from), search.findDown(text, from)) << from;
            ASSERT_EQ(nolva::findUp(tree, search, from), nolva::oracle::findUp(search, text, from)) << from;
        }
        const std::vector<std::size_t> inFlatText = nolva::occurrencesToReplace(text, row.find, row.matchCase);
        EXPECT_EQ(nolva::occurrencesToReplace(tree, row.find, row.matchCase),
                  std::vector<nolva::TextPosition>(inFlatText.begin(), inFlatText.end()));
    }
}

TEST(DocumentSearch, OccurrencesDoNotOverlapAcrossBorders)
{
    const std::u16string text(70001, u'a');
    const std::vector<nolva::TextPosition> found = nolva::occurrencesToReplace(TextTree::fromText(text), u"aaa", true);
    ASSERT_EQ(found.size(), 70001u / 3);
    // 21845 * 3 = 65535, so this match covers 65535 to 65537, across 65536.
    EXPECT_EQ(found[21845], 65535);
}

TEST(DocumentSearch, NothingPastTheEndOrForAnEmptyText)
{
    const TextTree tree = TextTree::fromText(u"abc");
    EXPECT_FALSE(nolva::findDown(tree, compiled(u"c", true), 4));
    EXPECT_EQ(nolva::findDown(tree, compiled(u"c", true), 2), (nolva::TextMatch{2, 1}));
    EXPECT_TRUE(nolva::occurrencesToReplace(tree, u"", true).empty());
}

TEST(DocumentSearch, ReplaceAllIsOneGroupAndKeepsTheCaseOfWhatItUndoes)
{
    nolva::TextDocument document;
    document.load(TextTree::fromText(u"Tokyo tokyo TOKYO"));
    EXPECT_TRUE(nolva::replaceAll(document, u"tokyo", u"東京", false));
    EXPECT_EQ(document.text().text(), u"東京 東京 東京");
    // One undo must bring back all three spellings, though a single find text matched them.
    document.undo();
    EXPECT_EQ(document.text().text(), u"Tokyo tokyo TOKYO");
    EXPECT_FALSE(nolva::replaceAll(document, u"osaka", u"大阪", false));
}
