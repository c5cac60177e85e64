/*
 * Checks the session file in both directions: sessionFileContent turns window bounds and open
 * documents into bytes, and planRestore turns bytes into a list of steps with an optional error.
 * The plans are flattened by describe into one line of text, so a case can state the steps, their
 * order and the error as a single string. The file is code page 932 text, with the bounds on the
 * first line and one line for each document after it.
 */
#include "core/text/IntegerText.h"
#include "core/session/SessionFile.h"

#include <gtest/gtest.h>

using namespace nolva;

namespace {

// Steps are joined by blanks in plan order, and the error follows them after "!", so the steps
// kept before a fault show up too. A plan without steps or error gives an empty string.
std::u16string describe(const RestorePlan &plan)
{
    // Indexed by the numeric value of SetBound's which, so the names must stand in the order of
    // that enum.
    static const char16_t *bounds[] = {u"top", u"left", u"height", u"width"};
    std::u16string text;
    for (const RestoreStep &step : plan.steps) {
        if (!text.empty())
            text += u' ';
        // The parentheses build a string first; without them two character pointers would be
        // added, which does not compile.
        if (const auto *bound = std::get_if<SetBound>(&step))
            text += bounds[static_cast<int>(bound->which)] + (u"=" + intToStr(bound->value));
        else if (const auto *encoding = std::get_if<SetOpenEncoding>(&step))
            text += u"enc=" + intToStr(encoding->index);
        else if (const auto *open = std::get_if<OpenDocument>(&step))
            text += u"open(" + std::u16string(open->slot == SlotTag::A ? u"A" : u"B") + u"," + open->path + u"," +
                    open->fileName + u"," + intToStr(open->encodingIndex) + u"," + intToStr(open->line) + u")";
    }
    // The blank before "!" is left out when no step came first, as in the byte_order_mark case.
    if (plan.error)
        text += (text.empty() ? u"! " : u" ! ") + *plan.error;
    return text;
}

} // namespace

TEST(SessionFileContent, WritesTheExampleExactly)
{
    const std::string bytes = sessionFileContent(
        {120, 340, 648, 724}, {{SlotTag::A, u"/work/memo.txt", 3, 0}, {SlotTag::B, u"/work/list.txt", 3, 57}});
    EXPECT_EQ(bytes, "120,340,648,724\r\nAPG,/work/memo.txt,3,0\r\nBPG,/work/list.txt,3,57\r\n");
}

TEST(SessionFileContent, GeometryAloneAndNegativeBounds)
{
    EXPECT_EQ(sessionFileContent({-8, -1, 0, 708}, {}), "-8,-1,0,708\r\n");
}

TEST(SessionFileContent, WritesPathsInCodePage932)
{
    // Each kanji and katakana here takes two bytes, so 日本 is written as 93 FA 96 7B.
    EXPECT_EQ(sessionFileContent({1, 2, 3, 4}, {{SlotTag::B, u"/日本/メモ.txt", 0, 1}}),
              "1,2,3,4\r\nBPG,/\x93\xfa\x96\x7b/\x83\x81\x83\x82.txt,0,1\r\n");
}

TEST(SessionFileContent, LeavesOutAPathCodePage932CannotSpell)
{
    // é has no code in code page 932, so the whole record for slot A is left out while slot B is
    // still written.
    EXPECT_EQ(sessionFileContent({1, 2, 3, 4}, {{SlotTag::A, u"/tmp/caf\u00e9.txt", 3, 0}, {SlotTag::B, u"/b", 3, 2}}),
              "1,2,3,4\r\nBPG,/b,3,2\r\n");
    EXPECT_FALSE(sessionCanRecordPath(u"/tmp/\u00a5.txt")); // a fallback would name another file
    // A line break inside a path would split its record in two.
    EXPECT_FALSE(sessionCanRecordPath(u"/tmp/two\nlines.txt"));
    EXPECT_FALSE(sessionCanRecordPath(u"/tmp/cr\r.txt"));
    EXPECT_TRUE(sessionCanRecordPath(u"/tmp/a,b;c'd.txt"));
}

TEST(SessionFileContent, ReadsBackWhatItWrote)
{
    // Commas in a path are not escaped. The path still comes back whole because the encoding and
    // the line are the last two fields: "/a,b/c,3,d.txt,1,12" ends in 1 and 12, and the rest is
    // the path.
    const std::vector<DocumentRecord> documents = {{SlotTag::A, u"/a,b/c,3,d.txt", 1, 12},
                                                   {SlotTag::B, u"/日本/x.txt", 2, 0}};
    const RestorePlan plan = planRestore(sessionFileContent({10, 20, 600, 700}, documents));
    EXPECT_EQ(describe(plan), u"top=10 left=20 height=600 width=700 enc=1 open(A,/a,b/c,3,d.txt,c,3,d.txt,1,12) "
                              u"enc=2 open(B,/日本/x.txt,x.txt,2,0)");
}

struct PlanCase {
    const char *name;
    std::string bytes;
    std::u16string steps;
};

class PlanRestore : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanRestore, GivesTheStepsUpToTheFirstFault)
{
    EXPECT_EQ(describe(planRestore(GetParam().bytes)), GetParam().steps);
}

// A field other than the last needs its comma: in "10,20" the left bound reads as empty, not as
// 20. The last one takes all that remains, so "1,2,3,4,5" fails on "4,5". A byte order mark is
// decoded as code page 932 like any other bytes: EF BB gives ・ and BF gives ｿ, which spoils the
// first number. On a document line the line number is checked before the encoding, and the
// encoding step comes before the open. A tag in lower case opens nothing, but its numbers are
// still checked and its encoding is still set.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanRestore,
    testing::Values(
        PlanCase{"empty_file", "", u""},
        PlanCase{"ctrl_z_at_once", "\x1A" "1,2,3,4\r\n", u""},
        PlanCase{"geometry_only", "1,2,3,4\r\n", u"top=1 left=2 height=3 width=4"},
        PlanCase{"example", "120,340,648,724\r\nAPG,/work/memo.txt,3,0\r\nBPG,/work/list.txt,3,57\r\n",
                 u"top=120 left=340 height=648 width=724 enc=3 open(A,/work/memo.txt,memo.txt,3,0) "
                 u"enc=3 open(B,/work/list.txt,list.txt,3,57)"},
        PlanCase{"two_fields_only", "10,20\r\n", u"top=10 ! '' は整数ではありません"},
        PlanCase{"extra_geometry_comma", "1,2,3,4,5\r\n", u"top=1 left=2 height=3 ! '4,5' は整数ではありません"},
        PlanCase{"byte_order_mark", "\xEF\xBB\xBF" "1,2,3,4\r\n", u"! '\u30FB\uFF7F1' は整数ではありません"},
        PlanCase{"trailing_empty_line", "1,2,3,4\r\nBPG,/b,0,1\r\n\r\n",
                 u"top=1 left=2 height=3 width=4 enc=0 open(B,/b,b,0,1) ! '' は整数ではありません"},
        PlanCase{"lower_case_tag_sets_encoding_only", "1,2,3,4\r\napg,/x,2,0\r\n",
                 u"top=1 left=2 height=3 width=4 enc=2"},
        PlanCase{"lower_case_tag_still_checked", "1,2,3,4\r\napg,/x,z,0\r\n",
                 u"top=1 left=2 height=3 width=4 ! 'z' は整数ではありません"},
        PlanCase{"line_checked_before_encoding", "1,2,3,4\r\nAPG,/x,z,q\r\n",
                 u"top=1 left=2 height=3 width=4 ! 'q' は整数ではありません"},
        PlanCase{"same_tag_twice", "1,2,3,4\r\nAPG,/one,3,0\r\nAPG,/two,1,5\r\n",
                 u"top=1 left=2 height=3 width=4 enc=3 open(A,/one,one,3,0) enc=1 open(A,/two,two,1,5)"},
        PlanCase{"comma_in_path", "1,2,3,4\r\nAPG,/a,b.txt,3,12\r\n",
                 u"top=1 left=2 height=3 width=4 enc=3 open(A,/a,b.txt,a,b.txt,3,12)"},
        PlanCase{"nul_in_path", std::string("1,2,3,4\r\nAPG,/a\0b,3,1\r\n", 23),
                 u"top=1 left=2 height=3 width=4 ! パスに無効な文字が含まれています"},
        PlanCase{"no_line_break_at_the_end", "1,2,3,4\nBPG,/b,2,7", u"top=1 left=2 height=3 width=4 enc=2 open(B,/b,b,2,7)"},
        PlanCase{"ctrl_z_ends_the_file", "1,2,3,4\r\n\x1A" "APG,/x,3,0\r\n", u"top=1 left=2 height=3 width=4"},
        PlanCase{"carriage_returns_dropped", "1,2\r,3,4\r\n", u"top=1 left=2 height=3 width=4"},
        PlanCase{"japanese_path", "1,2,3,4\r\nAPG,/\x93\xfa\x96\x7b.txt,0,3\r\n",
                 u"top=1 left=2 height=3 width=4 enc=0 open(A,/日本.txt,日本.txt,0,3)"},
        PlanCase{"any_encoding_number", "1,2,3,4\r\nBPG,/b,-7,0\r\n", u"top=1 left=2 height=3 width=4 enc=-7 open(B,/b,b,-7,0)"},
        PlanCase{"hex_fields", "$10,x20,0x30, 64\r\n", u"top=16 left=32 height=48 width=64"},
        PlanCase{"garbage", std::string("\xFF\xFE\x00garbage", 10), u"! '' は整数ではありません"}),
    [](const auto &info) { return std::string(info.param.name); });
