/*
 * Checks the count of blanks at the start of a line against a table: a row gives a line and the
 * count expected, and one parameterised test compares the two.
 */
#include "core/text/Indentation.h"

#include <gtest/gtest.h>

#include <string>

using namespace nolva;

struct IndentCase {
    const char *name;
    std::u16string line;
    std::size_t blanks;
};

class LeadingBlanks : public testing::TestWithParam<IndentCase> {};

TEST_P(LeadingBlanks, CountsOnlyTheBlanksAtTheStart)
{
    EXPECT_EQ(leadingBlankCount(GetParam().line), GetParam().blanks);
}

// U+0020 alone counts. A tab, U+3000 or U+00A0 ends the count, so " \t x" gives 1: the blank after
// the tab is not reached.
INSTANTIATE_TEST_SUITE_P(Cases, LeadingBlanks,
                         testing::Values(IndentCase{"four_blanks", u"    x", 4}, IndentCase{"none", u"x  ", 0},
                                         IndentCase{"empty", u"", 0}, IndentCase{"tab", u"\t x", 0},
                                         IndentCase{"ideographic_space", u"\u3000 x", 0},
                                         IndentCase{"blank_tab_blank", u" \t x", 1},
                                         IndentCase{"blanks_only", u"   ", 3},
                                         IndentCase{"no_break_space", u"\u00A0x", 0},
                                         IndentCase{"five_thousand_blanks", std::u16string(5000, u' '), 5000}),
                         [](const auto &info) { return std::string(info.param.name); });
