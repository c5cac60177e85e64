/*
 * Checks how a date and time are written with given separators, and how a separator is read out of
 * a format pattern, with a fallback for patterns that offer none.
 */
#include "core/commands/TimeStamp.h"

#include <gtest/gtest.h>

using namespace nolva;

TEST(TimeStamp, PadsEveryFieldToItsWidth)
{
    EXPECT_EQ(formatTimeStamp({2024, 3, 5, 9, 7}, u"/", u":"), u"2024/03/05 09:07");
    EXPECT_EQ(formatTimeStamp({2026, 12, 31, 23, 59}, u"/", u":"), u"2026/12/31 23:59");
}

TEST(TimeStamp, UsesTheLocaleSeparators)
{
    EXPECT_EQ(formatTimeStamp({2024, 3, 5, 9, 7}, u".", u"."), u"2024.03.05 09.07");
    // Only the first character of a longer separator is used: "-/" puts a dash in both places. An
    // empty one joins the fields, which keep their padding.
    EXPECT_EQ(formatTimeStamp({2024, 3, 5, 9, 7}, u"-/", u":"), u"2024-03-05 09:07");
    EXPECT_EQ(formatTimeStamp({2024, 3, 5, 9, 7}, u"", u":"), u"20240305 09:07");
}

struct FormatCase {
    const char *name;
    std::u16string format;
    std::u16string separator;
};

class SeparatorOf : public testing::TestWithParam<FormatCase> {};

TEST_P(SeparatorOf, IsWhatFollowsTheFirstField)
{
    // "/" is the fallback. The German, ISO and time cases expect something else, which shows that
    // their separator came from the format; quoted text after the first field gives the fallback.
    EXPECT_EQ(separatorOf(GetParam().format, u"/"), GetParam().separator);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SeparatorOf,
                         testing::Values(FormatCase{"japanese_date", u"yyyy/MM/dd", u"/"},
                                         FormatCase{"german_date", u"dd.MM.yy", u"."},
                                         FormatCase{"iso_date", u"yyyy-MM-dd", u"-"},
                                         FormatCase{"time", u"HH:mm", u":"},
                                         FormatCase{"no_separator", u"yyyyMMdd", u"/"},
                                         FormatCase{"quoted_text", u"yyyy'年'M'月'd'日'", u"/"},
                                         FormatCase{"empty", u"", u"/"}),
                         [](const auto &info) { return std::string(info.param.name); });
