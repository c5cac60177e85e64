/*
 * Tests literal search through tables of cases: down over a flat string, up over a TextTree built
 * from the same kind of text. Each row names the text, the find text, where to search from and the
 * match expected, or none. The remaining tests cover whole-string matching, find text that is
 * refused, and empty find text.
 */
#include "core/search/LiteralSearch.h"

#include "core/document/DocumentSearch.h"

#include <gtest/gtest.h>

using namespace nolva;

namespace nolva {
// GoogleTest finds this through the namespace of TextMatch, so it has to stand in nolva for
// failures to show position and length.
void PrintTo(const TextMatch &m, std::ostream *out)
{
    *out << "at " << m.position << " length " << m.length;
}
} // namespace nolva

namespace {

LiteralSearch compiled(std::u16string_view find, bool matchCase)
{
    // compile gives either a search or a PatternError. The failure added below tells where the
    // pattern was refused; std::get then throws, which ends the test.
    auto result = LiteralSearch::compile(find, matchCase);
    if (auto *error = std::get_if<PatternError>(&result))
        ADD_FAILURE() << "pattern refused at offset " << error->offset;
    return std::get<LiteralSearch>(std::move(result));
}

constexpr std::optional<TextMatch> none = std::nullopt;

} // namespace

struct DownCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char *name;
    std::u16string text;
    std::u16string find;
    bool matchCase;
    // The lowest position where a match may start: "abc" in "xabcx" is not found from 2, as it
    // starts at 1.
    std::size_t from;
    std::optional<TextMatch> found;
};

class FindDown : public testing::TestWithParam<DownCase> {};

TEST_P(FindDown, FindsTheFirstOccurrenceFromTheEndOfTheSelection)
{
    const DownCase &c = GetParam();
    EXPECT_EQ(compiled(c.find, c.matchCase).findDown(c.text, c.from), c.found);
}

// Positions count UTF-16 units, and a start may fall inside a pair: from 2, in the middle of the
// first emoji, the next one is found at 4. The lone surrogate text is written in pieces because a
// hex escape would take the following "bc" as more digits. The NUL strings are given their length,
// since they would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindDown,
    testing::Values(
        DownCase{"abc_ABC_from_selection_end", u"abcabc", u"abc", true, 3, TextMatch{3, 3}},
        DownCase{"abcabc_again_no_wrap", u"abcabc", u"abc", true, 6, none},
        DownCase{"x_abc_x_from_2_skips_the_earlier_start", u"xabcx", u"abc", true, 2, none},
        DownCase{"ABC_for_abc_caseless", u"xABC", u"abc", false, 0, TextMatch{1, 3}},
        DownCase{"ABC_for_abc_with_case", u"xABC", u"abc", true, 0, none},
        DownCase{"fullwidth_caseless", u"ＡＢＣ", u"ａｂｃ", false, 0, TextMatch{0, 3}},
        DownCase{"fullwidth_with_case", u"ＡＢＣ", u"ａｂｃ", true, 0, none},
        DownCase{"accented_caseless", u"CAFÉ", u"café", false, 0, TextMatch{0, 4}},
        DownCase{"dot_is_literal", u"abc", u"a.c", false, 0, none},
        DownCase{"parentheses_are_literal", u"a(x)b", u"(x)", true, 0, TextMatch{1, 3}},
        DownCase{"backslash_is_literal", u"a\\b", u"\\", true, 0, TextMatch{1, 1}},
        DownCase{"regex_characters_are_literal", u"$&*+-<>?[]^{|}#", u"[]^{|}", true, 0, TextMatch{8, 6}},
        DownCase{"across_a_line_break", u"ab\r\ncd", u"b\r\nc", true, 0, TextMatch{1, 4}},
        DownCase{"surrogate_pair", u"x\U0001F600y\U0001F600", u"\U0001F600", true, 2, TextMatch{4, 2}},
        DownCase{"subject_with_lone_surrogate", u"a\xD800" u"bc\xDC00" u"bc", u"bc", true, 3, TextMatch{5, 2}},
        DownCase{"japanese", u"今日は時間がない時間", u"時間", true, 4, TextMatch{8, 2}},
        DownCase{"nul_in_text", std::u16string(u"a\0b", 3), std::u16string(u"\0b", 2), true, 0, TextMatch{1, 2}}),
    [](const auto &info) { return std::string(info.param.name); });

struct UpCase {
    const char *name;
    std::u16string text;
    std::u16string find;
    // The match has to end at or before this position.
    std::size_t before;
    std::optional<TextMatch> found;
};

class FindUp : public testing::TestWithParam<UpCase> {};

// Going up picks among the matches that a scan from the start of the text finds without overlap.
// In "aaaa" these are at 0 and 2. Before 3 the one at 2 ends too late, so the answer is 0,
// although the units 1 and 2 would fit as well.
TEST_P(FindUp, FindsTheLastOccurrenceEndingBeforeTheSelection)
{
    const UpCase &c = GetParam();
    EXPECT_EQ(findUp(TextTree::fromText(c.text), compiled(c.find, true), c.before), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindUp,
    testing::Values(UpCase{"aaaa_from_the_end", u"aaaa", u"aa", 4, TextMatch{2, 2}},
                    UpCase{"aaaa_from_3_scan_does_not_overlap", u"aaaa", u"aa", 3, TextMatch{0, 2}},
                    UpCase{"aaaa_from_2", u"aaaa", u"aa", 2, TextMatch{0, 2}},
                    UpCase{"aaaa_from_1", u"aaaa", u"aa", 1, none},
                    UpCase{"aaa_from_the_end", u"aaa", u"aa", 3, TextMatch{0, 2}},
                    UpCase{"repeated_walks_back", u"abcabcabc", u"abc", 6, TextMatch{3, 3}},
                    UpCase{"repeated_again", u"abcabcabc", u"abc", 3, TextMatch{0, 3}},
                    UpCase{"repeated_at_the_start", u"abcabcabc", u"abc", 0, none}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LiteralSearch, MatchesWholeUsesTheSameCaseRules)
{
    EXPECT_TRUE(compiled(u"ａｂｃ", false).matchesWhole(u"ＡＢＣ"));
    EXPECT_TRUE(compiled(u"é", false).matchesWhole(u"É"));
    EXPECT_FALSE(compiled(u"ａｂｃ", true).matchesWhole(u"ＡＢＣ"));
    // An occurrence inside a longer string is not enough, whether the extra character comes after
    // it or, as below, before it.
    EXPECT_FALSE(compiled(u"abc", false).matchesWhole(u"abcd"));
    EXPECT_FALSE(compiled(u"abc", false).matchesWhole(u"xabc"));
    EXPECT_FALSE(compiled(u"abc", false).matchesWhole(u""));
}

TEST(LiteralSearch, FindTextWithALoneSurrogateIsRefused)
{
    const auto result = LiteralSearch::compile(u"ab\xD800", true);
    const auto *error = std::get_if<PatternError>(&result);
    // Stops here if the pattern was accepted, as error is dereferenced next.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->offset, 2u);
    const std::u16string message = patternErrorMessage(*error);
    // Five katakana, a space and the digit make 7 units; the 2 is the index of the lone surrogate
    // in "ab\xD800".
    EXPECT_EQ(message.substr(0, 7), u"オフセット 2");
    EXPECT_NE(message.find(u" で正規表現にエラーがあります: "), std::u16string::npos);
}

TEST(LiteralSearch, EmptyFindTextFindsNothing)
{
    // Empty find text compiles, but gives no match of length 0 in either direction.
    EXPECT_EQ(compiled(u"", true).findDown(u"abc", 0), none);
    EXPECT_EQ(findUp(TextTree::fromText(u"abc"), compiled(u"", true), 3), none);
}
