/*
 * Maps text lines to rows and back when a line may take several rows, by keeping the lines in
 * blocks of at most blockLines. Each block holds its line and row totals and, once some line in it
 * has been given a count other than one, a count per line. Lookups bisect running totals over the
 * blocks, then scan inside one block. Edits change the block and grand totals at once but only
 * mark the running totals stale from some block on; the next lookup rebuilds that tail.
 */
#include "core/layout/LineRows.h"

#include <algorithm>
#include <numeric>

namespace nolva {

namespace {

// The 64-bit start value makes the addition run in 64 bits, so large 32-bit counts don't wrap.
std::uint64_t sumOf(const std::vector<std::uint32_t> &each, std::size_t from, std::size_t to)
{
    return std::accumulate(each.begin() + static_cast<std::ptrdiff_t>(from),
                           each.begin() + static_cast<std::ptrdiff_t>(to), std::uint64_t{0});
}

} // namespace

void LineRows::reset(TextPosition lineCount)
{
    const auto lines = static_cast<std::size_t>(lineCount);
    m_blocks.clear();
    // The second condition makes one empty block for zero lines, so find() can take the last block
    // without a check. The empty list in each block means one row per line.
    for (std::size_t at = 0; at < lines || m_blocks.empty(); at += blockLines) {
        const std::size_t size = std::min(blockLines, lines - at);
        m_blocks.push_back({size, size, {}});
    }
    m_lines = lines;
    m_rows = lines;
    m_before.clear();
    m_sumsValid = 0;
}

// Entry b holds the lines and rows before block b, so it depends only on earlier blocks and the
// valid prefix can be kept. Being const, it still writes the cache, so even lookups change the
// object.
void LineRows::makeSums() const
{
    m_before.resize(m_blocks.size());
    for (std::size_t b = m_sumsValid; b < m_blocks.size(); ++b)
        m_before[b] = b == 0 ? Before{} : Before{m_before[b - 1].lines + m_blocks[b - 1].lines,
                                                 m_before[b - 1].rows + m_blocks[b - 1].rows};
    m_sumsValid = m_blocks.size();
}

std::pair<std::size_t, std::size_t> LineRows::find(std::size_t line) const
{
    makeSums();
    // A line at or past the end gives the slot after the last line, which lets insertLines()
    // append. Callers that read a count by index need a line that exists.
    if (line >= m_lines)
        return {m_blocks.size() - 1, m_blocks.back().lines};
    const auto after = std::upper_bound(m_before.begin(), m_before.end(), line,
                                        [](std::size_t value, const Before &before) { return value < before.lines; });
    const auto block = static_cast<std::size_t>(after - m_before.begin()) - 1;
    return {block, line - m_before[block].lines};
}

int LineRows::rows(TextPosition line) const
{
    const auto [b, i] = find(static_cast<std::size_t>(line));
    const Block &block = m_blocks[b];
    return block.each.empty() ? 1 : static_cast<int>(block.each[i]);
}

void LineRows::setRows(TextPosition line, int count)
{
    const auto rows = static_cast<std::uint32_t>(count);
    const auto [b, i] = find(static_cast<std::size_t>(line));
    Block &block = m_blocks[b];
    if (block.each.empty()) {
        // One row is what the missing list already says, so a block stays compact until a
        // different count arrives.
        if (rows == 1)
            return;
        block.each.assign(block.lines, 1);
    }
    const std::uint64_t was = block.each[i];
    block.each[i] = rows;
    block.rows = block.rows - was + rows;
    m_rows = m_rows - was + rows;
    // Block b's own entry sums only the blocks before it and still holds; those after it don't.
    changedFrom(b + 1);
}

TextPosition LineRows::rowsBefore(TextPosition lineNumber) const
{
    const auto line = static_cast<std::size_t>(lineNumber);
    if (line >= m_lines)
        return totalRows();
    const auto [b, i] = find(line);
    const Block &block = m_blocks[b];
    return static_cast<TextPosition>(m_before[b].rows + (block.each.empty() ? i : sumOf(block.each, 0, i)));
}

TextPosition LineRows::lineAtRow(TextPosition rowNumber) const
{
    if (rowNumber < 0)
        return 0;
    const auto row = static_cast<std::uint64_t>(rowNumber);
    if (row >= m_rows)
        return m_lines == 0 ? 0 : lineCount() - 1;
    makeSums();
    const auto after = std::upper_bound(m_before.begin(), m_before.end(), row,
                                        [](std::uint64_t value, const Before &before) { return value < before.rows; });
    const auto b = static_cast<std::size_t>(after - m_before.begin()) - 1;
    const Block &block = m_blocks[b];
    std::uint64_t rest = row - m_before[b].rows;
    if (block.each.empty())
        return static_cast<TextPosition>(m_before[b].lines + rest);
    std::size_t i = 0;
    // Ends inside the block because `rest` is below the block's row total, which must therefore
    // equal the sum of its list. Lines of zero rows are passed over.
    while (rest >= block.each[i])
        rest -= block.each[i++];
    return static_cast<TextPosition>(m_before[b].lines + i);
}

// Erasing first lets both steps use the same index. Added lines start at one row each until
// setRows() is called for them.
void LineRows::replaceLines(TextPosition first, TextPosition removed, TextPosition added)
{
    if (removed > 0)
        eraseLines(static_cast<std::size_t>(first), static_cast<std::size_t>(removed));
    if (added > 0)
        insertLines(static_cast<std::size_t>(first), static_cast<std::size_t>(added));
}

// The range must lie within the existing lines, since what is left after the whole blocks is taken
// from the next one.
void LineRows::eraseLines(std::size_t first, std::size_t count)
{
    auto [b, i] = find(first);
    // `b` moves on below, while this keeps the place where the joining and the stale sums begin.
    const std::size_t changed = b;
    // The lines of the first block, from `i` on, that go.
    if (i > 0 || count < m_blocks[b].lines) {
        Block &block = m_blocks[b];
        const std::size_t take = std::min(count, block.lines - i);
        const std::uint64_t rows = block.each.empty() ? take : sumOf(block.each, i, i + take);
        if (!block.each.empty())
            block.each.erase(block.each.begin() + static_cast<std::ptrdiff_t>(i),
                             block.each.begin() + static_cast<std::ptrdiff_t>(i + take));
        block.lines -= take;
        block.rows -= rows;
        m_lines -= take;
        m_rows -= rows;
        count -= take;
        ++b;
    }
    // Whole blocks, then the first lines of the one after them.
    std::size_t whole = b;
    for (; whole < m_blocks.size() && count >= m_blocks[whole].lines; ++whole) {
        count -= m_blocks[whole].lines;
        m_lines -= m_blocks[whole].lines;
        m_rows -= m_blocks[whole].rows;
    }
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b),
                   m_blocks.begin() + static_cast<std::ptrdiff_t>(whole));
    if (count > 0) {
        Block &block = m_blocks[b];
        const std::uint64_t rows = block.each.empty() ? count : sumOf(block.each, 0, count);
        if (!block.each.empty())
            block.each.erase(block.each.begin(), block.each.begin() + static_cast<std::ptrdiff_t>(count));
        block.lines -= count;
        block.rows -= rows;
        m_lines -= count;
        m_rows -= rows;
    }
    // The block the erase began in may now be small, or empty: it joins the
    // one after it when both fit in one.
    if (changed + 1 < m_blocks.size() && m_blocks[changed].lines + m_blocks[changed + 1].lines <= blockLines) {
        Block &into = m_blocks[changed];
        Block &from = m_blocks[changed + 1];
        // Two blocks without lists join by their totals alone. If either has a list, the other's
        // implied ones are written out first, so that indexes still match lines.
        if (!into.each.empty() || !from.each.empty()) {
            if (into.each.empty())
                into.each.assign(into.lines, 1);
            if (from.each.empty())
                from.each.assign(from.lines, 1);
            into.each.insert(into.each.end(), from.each.begin(), from.each.end());
        }
        into.lines += from.lines;
        into.rows += from.rows;
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(changed + 1));
    }
    if (m_blocks.empty())
        m_blocks.push_back({});
    changedFrom(changed);
}

void LineRows::insertLines(std::size_t at, std::size_t count)
{
    const auto [b, i] = find(at);
    Block &block = m_blocks[b];
    if (!block.each.empty())
        block.each.insert(block.each.begin() + static_cast<std::ptrdiff_t>(i), count, 1);
    block.lines += count;
    block.rows += count;
    m_lines += count;
    m_rows += count;
    // Splitting replaces elements of m_blocks, so `block` must not be used after this. The first
    // part starts where the old block did, which keeps the entry for b valid.
    splitIfLong(b);
    changedFrom(b + 1);
}

void LineRows::splitIfLong(std::size_t b)
{
    if (m_blocks[b].lines <= blockLines)
        return;
    Block whole = std::move(m_blocks[b]);
    std::vector<Block> parts;
    // With blockLines at 4, a block of 10 lines becomes parts of 4, 4 and 2. Row totals are summed
    // again only where a list exists; elsewhere they equal the line count.
    for (std::size_t at = 0; at < whole.lines; at += blockLines) {
        const std::size_t count = std::min(blockLines, whole.lines - at);
        Block part{count, count, {}};
        if (!whole.each.empty()) {
            part.each.assign(whole.each.begin() + static_cast<std::ptrdiff_t>(at),
                             whole.each.begin() + static_cast<std::ptrdiff_t>(at + count));
            part.rows = sumOf(part.each, 0, count);
        }
        parts.push_back(std::move(part));
    }
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b), std::make_move_iterator(parts.begin()),
                    std::make_move_iterator(parts.end()));
}

} // namespace nolva
