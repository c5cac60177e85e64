/*
 * Checks where the caret may stand in a text: at the edges of whole characters, at the starts of
 * words, and around the piece of text at a position. Positions are offsets in UTF-16 code units.
 * Characters are tested between two letters, and word moves are written as marked strings that
 * unmark turns into a plain text with two offsets. The word pieces are checked directly on one
 * Japanese sentence with blanks in it.
 */
#include "core/text/TextBoundaries.h"

#include <gtest/gtest.h>

#include <string>

using namespace nolva;

// One character of each kind that is more than one code unit, between an
// a and a b: Right from after the a must land before the b, Left from
// before the b after the a.
struct ClusterCase {
    const char *name;
    std::u16string character;
};

class WholeCharacters : public testing::TestWithParam<ClusterCase> {};

TEST_P(WholeCharacters, AreNeverCut)
{
    const std::u16string text = u"a" + GetParam().character + u"b";
    // The leading a takes one unit, so the character starts at 1. The family is 8 units, three
    // surrogate pairs and two joiners, which puts its end at 9.
    const std::size_t end = 1 + GetParam().character.size();
    EXPECT_EQ(nextCharacterBoundary(text, 1), end);
    EXPECT_EQ(previousCharacterBoundary(text, end), 1u);
    // An offset inside the character is no boundary, and a move from there goes out to its edge
    // instead of to the next code unit. For the family these are the offsets 2 to 8.
    for (std::size_t inside = 2; inside < end; ++inside) {
        EXPECT_FALSE(isCharacterBoundary(text, inside)) << inside;
        EXPECT_EQ(nextCharacterBoundary(text, inside), end) << inside;
        EXPECT_EQ(previousCharacterBoundary(text, inside), 1u) << inside;
    }
    EXPECT_TRUE(isCharacterBoundary(text, end));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WholeCharacters,
    testing::Values(ClusterCase{"kana_with_dakuten", u"\u304B\u3099"}, ClusterCase{"e_with_acute", u"e\u0301"},
                    ClusterCase{"kanji_with_variation_selector", u"\u845B\U000E0100"},
                    ClusterCase{"family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
                    ClusterCase{"thumbs_up_with_skin_tone", u"\U0001F44D\U0001F3FD"},
                    ClusterCase{"flag", u"\U0001F1EF\U0001F1F5"}, ClusterCase{"red_heart", u"\u2764\uFE0F"},
                    ClusterCase{"surrogate_pair", u"\U0001F600"}, ClusterCase{"hangul_jamo", u"\u1100\u1161\u11A8"}),
    [](const auto &info) { return std::string(info.param.name); });

// Regional indicators pair up from the start: four of them, two units each, make 8 units with a
// boundary at 4. The plain test can share the suite's name because the parameterised one runs as
// Kinds/WholeCharacters.
TEST(WholeCharacters, TwoFlagsAreTwoCharacters)
{
    const std::u16string flags = u"\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8";
    EXPECT_EQ(nextCharacterBoundary(flags, 0), 4u);
    EXPECT_EQ(nextCharacterBoundary(flags, 4), 8u);
    EXPECT_EQ(previousCharacterBoundary(flags, 8), 4u);
}

// A move at either end gives back the offset it was given, so a caller never gets one outside the
// text, an empty text included.
TEST(WholeCharacters, EndsOfTheStretchStay)
{
    EXPECT_EQ(nextCharacterBoundary(u"ab", 2), 2u);
    EXPECT_EQ(previousCharacterBoundary(u"ab", 0), 0u);
    EXPECT_EQ(nextCharacterBoundary(u"", 0), 0u);
}

// "|" marks where the caret starts, "^" where it must land.
struct WordCase {
    const char *name;
    std::u16string marked;
};

namespace {

// The text without its marks, and where each mark stood.
struct Marked {
    std::u16string text;
    std::size_t caret = 0;
    std::size_t target = 0;
};

// An offset is the length of the text copied so far, so the marks themselves do not count: "|one
// ^two" gives "one two" with the caret at 0 and the target at 4. A mark left out would stay at 0,
// and neither mark can be part of a tested text.
Marked unmark(std::u16string marked)
{
    Marked out;
    for (char16_t c : marked) {
        if (c == u'|')
            out.caret = out.text.size();
        else if (c == u'^')
            out.target = out.text.size();
        else
            out.text += c;
    }
    return out;
}

} // namespace

class WordMoves : public testing::TestWithParam<WordCase> {};

// Ctrl+Right goes to the start of the next word, Ctrl+Left to the start of
// this or the previous one: a row with the target before the caret is a
// move back.
TEST_P(WordMoves, GoToTheStartOfAWord)
{
    const Marked m = unmark(GetParam().marked);
    // When both marks fall together the row alone does not show the direction. At the end of the
    // text it is a move forward that stays, as in "abc|^"; elsewhere it is a move back that stays,
    // as in "^|abc".
    if (m.target > m.caret || (m.target == m.caret && m.caret == m.text.size()))
        EXPECT_EQ(nextWordStart(m.text, m.caret), m.target);
    else
        EXPECT_EQ(previousWordStart(m.text, m.caret), m.target);
}

// Blanks after a word are passed together with it: in "one   two" a move from 0 lands at 6, and a
// move back from 6 lands at 0. Punctuation is a stop of its own, so "bar.baz" is crossed from 0 to
// 3 and then to 4.
INSTANTIATE_TEST_SUITE_P(Cases, WordMoves,
                         testing::Values(WordCase{"latin", u"|one ^two"}, WordCase{"from_a_blank", u"one| ^two"},
                                         WordCase{"blanks_passed", u"|one   ^two"},
                                         WordCase{"japanese_words", u"|日本語^の文章です"},
                                         WordCase{"japanese_particle", u"日本語|の^文章です"},
                                         WordCase{"japanese_last", u"日本語の文章|です^"},
                                         WordCase{"katakana_then_kanji", u"|テキスト^編集"},
                                         WordCase{"punctuation_stops", u"|abc^、def"},
                                         // Where ICU keeps a word whole, the caret stops as in
                                         // Qt's and KDE's text areas.
                                         WordCase{"full_stop_inside_a_word", u"|bar^.baz"},
                                         WordCase{"past_the_full_stop", u"bar|.^baz"},
                                         WordCase{"apostrophe_stops", u"|don^'t"},
                                         WordCase{"decimal_point_stops", u"|3^.14"},
                                         WordCase{"back_over_the_full_stop", u"bar.^baz|"},
                                         WordCase{"ideographic_space_passed", u"|abc\u3000^def"},
                                         WordCase{"at_the_end", u"abc|^"},
                                         WordCase{"back_latin", u"one ^two|"}, WordCase{"back_inside_a_word", u"one ^tw|o"},
                                         WordCase{"back_blanks_passed", u"^one   |two"},
                                         WordCase{"back_japanese_words", u"日本語の^文章|です"},
                                         WordCase{"back_at_the_start", u"^|abc"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WordPieces, AWordARunOfBlanksAndEmptyText)
{
    const std::u16string text = u"日本語の文章  です";
    const WordPiece word = wordPieceAt(text, 4);
    EXPECT_EQ(word.start, 4u);
    EXPECT_EQ(word.end, 6u);
    EXPECT_FALSE(word.blank);
    // Offset 7 is the second of two blanks, and the piece found still begins at the first, 6.
    const WordPiece blanks = wordPieceAt(text, 7);
    EXPECT_EQ(blanks.start, 6u);
    EXPECT_EQ(blanks.end, 8u);
    EXPECT_TRUE(blanks.blank);
    // The end of the text lies past its last unit, yet it belongs to the last piece, 8 to 10,
    // rather than to an empty one.
    const WordPiece last = wordPieceAt(text, text.size());
    EXPECT_EQ(last.start, 8u);
    EXPECT_EQ(last.end, text.size());
    const WordPiece none = wordPieceAt(u"", 0);
    EXPECT_EQ(none.start, 0u);
    EXPECT_EQ(none.end, 0u);
}
