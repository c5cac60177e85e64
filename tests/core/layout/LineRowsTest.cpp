#include "core/layout/LineRows.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using nolva::LineRows;

namespace {

// Every question asked of the index and of a plain list of numbers.
void expectSame(const LineRows &rows, const std::vector<std::uint32_t> &model, const std::string &step)
{
    ASSERT_EQ(rows.lineCount(), model.size()) << step;
    const std::uint64_t total = std::accumulate(model.begin(), model.end(), std::uint64_t{0});
    ASSERT_EQ(rows.totalRows(), total) << step;
    std::vector<std::uint64_t> sums(model.size() + 1, 0);
    std::partial_sum(model.begin(), model.end(), sums.begin() + 1);
    for (std::size_t line = 0; line < model.size(); line += 1 + line / 8) {
        const std::uint64_t before = sums[line];
        ASSERT_EQ(rows.rows(line), model[line]) << step << " line " << line;
        ASSERT_EQ(rows.rowsBefore(line), before) << step << " line " << line;
        ASSERT_EQ(rows.lineAtRow(before), line) << step << " line " << line;
        ASSERT_EQ(rows.lineAtRow(before + model[line] - 1), line) << step << " line " << line;
    }
    ASSERT_EQ(rows.rowsBefore(model.size()), total) << step;
    ASSERT_EQ(rows.lineAtRow(total), model.empty() ? 0 : model.size() - 1) << step;
}

} // namespace

// Random edits of every size, across and within blocks, beside the same
// edits made to a plain list: the same numbers and the same sums.
TEST(LineRows, FollowsEditsAsAPlainListDoes)
{
    std::mt19937 random(29);
    for (const std::size_t start : {std::size_t{1}, std::size_t{5000}, 3 * LineRows::blockLines + 7}) {
        LineRows rows(start);
        std::vector<std::uint32_t> model(start, 1);
        expectSame(rows, model, "reset");
        for (int step = 0; step < 400; ++step) {
            const auto pick = [&](std::size_t below) { return static_cast<std::size_t>(random() % (below + 1)); };
            switch (random() % 4) {
            case 0:
            case 1: {
                if (model.empty())
                    break;
                const std::size_t line = pick(model.size() - 1);
                const auto value = static_cast<std::uint32_t>(1 + random() % 5);
                rows.setRows(line, value);
                model[line] = value;
                break;
            }
            default: {
                const std::size_t first = pick(model.size());
                // Now and then a removal or an insertion of many blocks.
                const std::size_t reach = random() % 10 == 0 ? 3 * LineRows::blockLines : 20;
                const std::size_t removed = std::min(pick(reach), model.size() - first);
                const std::size_t added = pick(reach);
                rows.replaceLines(first, removed, added);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(first),
                            model.begin() + static_cast<std::ptrdiff_t>(first + removed));
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(first), added, 1);
            }
            }
            expectSame(rows, model, std::to_string(start) + " step " + std::to_string(step));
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
    EXPECT_EQ(rows.lineCount(), 0u);
    EXPECT_EQ(rows.totalRows(), 0u);
    rows.replaceLines(0, 0, 2);
    rows.setRows(1, 2);
    EXPECT_EQ(rows.totalRows(), 3u);
    EXPECT_EQ(rows.lineAtRow(2), 1u);
}
