// Each line's display rows against a plain list of numbers: every edit of
// lines and every count set, across blocks and within them, and the sums
// and the row-to-line questions after each.

#include "core/layout/LineRows.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using nolva::TextPosition;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    unsigned byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    TextPosition upTo(TextPosition limit) // 0 .. limit
    {
        const TextPosition value = byte() | byte() << 8;
        return limit <= 0 ? 0 : value % (limit + 1);
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The model's sums, left out of the coverage the fuzzer steers by: they
// are the yardstick, not the code under test, and a loop over every line
// would otherwise cost most of each input.
__attribute__((no_sanitize("coverage"))) void sumsOf(const std::vector<int> &model, std::vector<TextPosition> &sums)
{
    sums.resize(model.size() + 1);
    sums[0] = 0;
    for (std::size_t i = 0; i < model.size(); ++i)
        sums[i + 1] = sums[i] + model[i];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    const TextPosition start = input.upTo(static_cast<TextPosition>(nolva::LineRows::blockLines) + 64);
    nolva::LineRows rows(start);
    std::vector<int> model(static_cast<std::size_t>(start), 1);
    std::vector<TextPosition> sums;
    // Up to a few blocks of lines: enough for every way blocks split and
    // join, and few enough that an input runs in a millisecond or two.
    constexpr std::size_t mostLines = 2 * nolva::LineRows::blockLines;
    for (int step = 0; step < 16 && !input.empty(); ++step) {
        const auto lines = static_cast<TextPosition>(model.size());
        switch (input.byte() % 3) {
        case 0:
            if (lines > 0) {
                const TextPosition line = input.upTo(lines - 1);
                const int count = 1 + static_cast<int>(input.byte() % 8);
                rows.setRows(line, count);
                model[static_cast<std::size_t>(line)] = count;
            }
            break;
        default: {
            // Now and then an edit of several blocks of lines.
            const TextPosition reach = input.byte() % 8 == 0 ? nolva::LineRows::blockLines + 64 : 40;
            const TextPosition first = input.upTo(lines);
            const TextPosition removed = std::min(input.upTo(reach), lines - first);
            const TextPosition added = model.size() > mostLines ? 0 : input.upTo(reach);
            rows.replaceLines(first, removed, added);
            model.erase(model.begin() + first, model.begin() + first + removed);
            model.insert(model.begin() + first, static_cast<std::size_t>(added), 1);
        }
        }
        const auto count = static_cast<TextPosition>(model.size());
        sumsOf(model, sums);
        const TextPosition total = sums.back();
        check(rows.lineCount() == count && rows.totalRows() == total);
        for (int probe = 0; probe < 2 && count > 0; ++probe) {
            const TextPosition line = input.upTo(count - 1);
            const TextPosition before = sums[static_cast<std::size_t>(line)];
            const int own = model[static_cast<std::size_t>(line)];
            check(rows.rows(line) == own && rows.rowsBefore(line) == before);
            check(rows.lineAtRow(before) == line && rows.lineAtRow(before + own - 1) == line);
        }
        check(rows.lineAtRow(total) == (count == 0 ? 0 : count - 1));
    }
    return 0;
}
