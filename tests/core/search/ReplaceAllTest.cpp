/*
 * Runs one table of replacements through replaceAll on a TextDocument and through
 * oracle::replaceAll on a plain string, holding both to the same expected text. Each case loads a
 * fresh document, replaces once, then compares the returned flag and the text left in the
 * document. A separate test pins upperCodeUnit, which maps a single UTF-16 code unit to a single
 * one.
 */
#include "core/search/ReplaceAll.h"

#include "core/document/DocumentSearch.h"
#include "core/document/TextDocument.h"

#include "FlatReplaceAll.h"

#include <gtest/gtest.h>

using namespace nolva;

struct ReplaceCase {
    const char *name;
    std::u16string text;
    std::u16string find;
    std::u16string replacement;
    bool matchCase;
    // No value means nothing is replaced: the document's replaceAll must return false and leave
    // the text as loaded, and the flat one must return std::nullopt.
    std::optional<std::u16string> result;
};

class ReplaceAllCases : public testing::TestWithParam<ReplaceCase> {};

// The document's Replace All, which the program runs, and the flat one,
// which the fuzzers hold it to.
TEST_P(ReplaceAllCases, ReplacesInOnePass)
{
    const ReplaceCase &c = GetParam();
    TextDocument document;
    document.load(TextTree::fromText(c.text));
    EXPECT_EQ(replaceAll(document, c.find, c.replacement, c.matchCase), c.result.has_value());
    EXPECT_EQ(document.text().text(), c.result.value_or(c.text));
    EXPECT_EQ(oracle::replaceAll(c.text, c.find, c.replacement, c.matchCase), c.result);
}

// Matches go from left to right without overlap, and inserted text is not searched again. In "aaa"
// the first two letters become "b" and the third has no partner, giving "ba"; "aa" with "a" made
// "aa" stops at "aaaa".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllCases,
    testing::Values(ReplaceCase{"aaa_aa_b", u"aaa", u"aa", u"b", true, u"ba"},
                    ReplaceCase{"aa_a_aaaa", u"aa", u"a", u"aa", true, u"aaaa"},
                    ReplaceCase{"caseless_keeps_the_rest", u"Abc abc ABC", u"abc", u"x", false, u"x x x"},
                    ReplaceCase{"with_case", u"Abc abc ABC", u"abc", u"x", true, u"Abc x ABC"},
                    ReplaceCase{"fullwidth_caseless", u"ＡＢＣ", u"ａｂｃ", u"z", false, u"z"},
                    ReplaceCase{"sharp_s_is_not_SS", u"STRASSE straße", u"straße", u"x", false, u"STRASSE x"},
                    ReplaceCase{"sharp_s_upper_is_itself", u"ß", u"ß", u"s", false, u"s"},
                    ReplaceCase{"outside_text_keeps_its_case", u"aXbXc", u"x", u"-", false, u"a-b-c"},
                    ReplaceCase{"across_a_line_break", u"a\r\nb a\r\nb", u"a\r\nb", u"c", true, u"c c"},
                    ReplaceCase{"surrogate_pairs", u"\U0001F600x\U0001F600", u"\U0001F600", u"e", true, u"exe"},
                    ReplaceCase{"delete_occurrences", u"a-b-c", u"-", u"", true, u"abc"},
                    ReplaceCase{"nothing_found", u"abc", u"x", u"y", false, std::nullopt},
                    ReplaceCase{"empty_find_text", u"abc", u"", u"y", false, std::nullopt},
                    ReplaceCase{"empty_text", u"", u"a", u"y", false, std::nullopt},
                    ReplaceCase{"find_longer_than_text", u"ab", u"abc", u"y", false, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UpperCodeUnit, MapsOneCodeUnitToOne)
{
    EXPECT_EQ(upperCodeUnit(u'a'), u'A');
    EXPECT_EQ(upperCodeUnit(u'ａ'), u'Ａ');
    EXPECT_EQ(upperCodeUnit(u'é'), u'É');
    // The full upper case of ß is SS, two code units, which a one-to-one mapping cannot give, so
    // it stays itself.
    EXPECT_EQ(upperCodeUnit(u'ß'), u'ß');
    // A lone half of a surrogate pair passes through unchanged.
    EXPECT_EQ(upperCodeUnit(0xD83D), 0xD83D);
    EXPECT_EQ(upperCodeUnit(u'日'), u'日');
}
