/*
 * Checks that line breaks of all kinds become CR LF, and that a file name is cut from its path at
 * the last slash.
 */
#include "core/text/LineBreaks.h"
#include "core/text/PathName.h"

#include <gtest/gtest.h>

using namespace nolva;

namespace {

// Takes its text by value because normaliseLineBreaks changes the string in place.
std::u16string normalised(std::u16string text)
{
    normaliseLineBreaks(text);
    return text;
}

} // namespace

TEST(LineBreaks, EveryBreakBecomesCrLf)
{
    EXPECT_EQ(normalised(u"abc\ndef"), u"abc\r\ndef");
    // A lone CR, a CR LF pair and a lone LF: three breaks, not four.
    EXPECT_EQ(normalised(u"\r\r\n\n"), u"\r\n\r\n\r\n");
    EXPECT_EQ(normalised(u"\n\r"), u"\r\n\r\n");
    EXPECT_EQ(normalised(u"end\r"), u"end\r\n");
    EXPECT_EQ(normalised(u"a\r\nb"), u"a\r\nb");
    EXPECT_EQ(normalised(u""), u"");
    EXPECT_EQ(normalised(u"\nab\ncd"), u"\r\nab\r\ncd");
    EXPECT_EQ(normalised(u"no break"), u"no break");
}

TEST(PathName, FileNameIsWhatFollowsTheLastSlash)
{
    EXPECT_EQ(fileNameOf(u"/home/u/memo.txt"), u"memo.txt");
    EXPECT_EQ(fileNameOf(u"memo.txt"), u"memo.txt");
    // Colon and backslash are ordinary characters of a name.
    EXPECT_EQ(fileNameOf(u"/home/u/a:b\\c.txt"), u"a:b\\c.txt");
    EXPECT_EQ(fileNameOf(u"/home/u/"), u"");
}
