/*
 * Checks LineRows, which keeps a row count for each line and answers sums over them, against a
 * plain vector of numbers. The random test makes each edit on both sides and then calls
 * expectSame, which works out the sums afresh from the vector. A fixed seed makes a failing step
 * come back on the next run. The last test empties an index and fills it again.
 */
#include "core/layout/LineRows.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using nolva::LineRows;
using nolva::TextPosition;

namespace {

// Every question asked of the index and of a plain list of numbers.
void expectSame(const LineRows &rows, const std::vector<int> &model, const std::string &step)
{
    const auto lines = static_cast<TextPosition>(model.size());
    ASSERT_EQ(rows.lineCount(), lines) << step;
    // sums[i] holds the rows before line i, and the extra last entry is the total: counts 1, 4, 1
    // give 0, 1, 5, 6.
    std::vector<TextPosition> sums(model.size() + 1, 0);
    std::partial_sum(model.begin(), model.end(), sums.begin() + 1);
    const TextPosition total = sums.back();
    ASSERT_EQ(rows.totalRows(), total) << step;
    // The stride grows with the line number, so low lines are all checked and high ones sampled,
    // which keeps a check after every edit affordable.
    for (TextPosition line = 0; line < lines; line += 1 + line / 8) {
        const TextPosition before = sums[static_cast<std::size_t>(line)];
        const int own = model[static_cast<std::size_t>(line)];
        ASSERT_EQ(rows.rows(line), own) << step << " line " << line;
        ASSERT_EQ(rows.rowsBefore(line), before) << step << " line " << line;
        // The first and the last row of a line must both lead back to it: with 1 row before it and
        // 4 of its own, rows 1 and 4.
        ASSERT_EQ(rows.lineAtRow(before), line) << step << " line " << line;
        ASSERT_EQ(rows.lineAtRow(before + own - 1), line) << step << " line " << line;
    }
    ASSERT_EQ(rows.rowsBefore(lines), total) << step;
    ASSERT_EQ(rows.lineAtRow(total), lines == 0 ? 0 : lines - 1) << step;
}

} // namespace

// Random edits of every size, across and within blocks, beside the same
// edits made to a plain list: the same numbers and the same sums.
TEST(LineRows, FollowsEditsAsAPlainListDoes)
{
    std::mt19937 random(29);
    const auto blockLines = static_cast<TextPosition>(LineRows::blockLines);
    for (const TextPosition start : {TextPosition{1}, TextPosition{5000}, 3 * blockLines + 7}) {
        LineRows rows(start);
        std::vector<int> model(static_cast<std::size_t>(start), 1);
        expectSame(rows, model, "reset");
        for (int step = 0; step < 400; ++step) {
            // The bound is included, so pick(lines) can name the place after the last line, where
            // lines are appended.
            const auto pick = [&](TextPosition below) { return static_cast<TextPosition>(random() % (below + 1)); };
            const auto lines = static_cast<TextPosition>(model.size());
            switch (random() % 4) {
            case 0:
            case 1: {
                // With no lines the bound would be -1 and pick would divide by zero.
                if (model.empty())
                    break;
                const TextPosition line = pick(lines - 1);
                // At least 1: a line without rows would have no last row for expectSame to look
                // up.
                const auto value = static_cast<int>(1 + random() % 5);
                rows.setRows(line, value);
                model[static_cast<std::size_t>(line)] = value;
                break;
            }
            default: {
                const TextPosition first = pick(lines);
                // Now and then a removal or an insertion of many blocks.
                const TextPosition reach = random() % 10 == 0 ? 3 * blockLines : 20;
                const TextPosition removed = std::min(pick(reach), lines - first);
                const TextPosition added = pick(reach);
                rows.replaceLines(first, removed, added);
                model.erase(model.begin() + first, model.begin() + first + removed);
                model.insert(model.begin() + first, static_cast<std::size_t>(added), 1);
            }
            }
            expectSame(rows, model, std::to_string(start) + " step " + std::to_string(step));
            // A failed ASSERT in expectSame leaves only that function, so the test has to stop
            // itself here.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(LineRows, AnEmptyIndexTakesLinesAgain)
{
    LineRows rows(3);
    rows.setRows(1, 4);
    rows.replaceLines(0, 3, 0);
    EXPECT_EQ(rows.lineCount(), 0);
    EXPECT_EQ(rows.totalRows(), 0);
    rows.replaceLines(0, 0, 2);
    rows.setRows(1, 2);
    EXPECT_EQ(rows.totalRows(), 3);
    EXPECT_EQ(rows.lineAtRow(2), 1);
}
