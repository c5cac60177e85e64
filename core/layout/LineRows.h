#pragma once

#include "core/base/TextPosition.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace nolva {

// How many display rows each line of a text takes while a view wraps its
// lines: a number per line, 1 until set. The view keeps it beside the text
// and moves it along with every edit, so that it can find the first row of
// a line and the line a row is in without measuring the lines before.
//
// Lines are kept in blocks; a block whose lines all take one row keeps no
// number per line, so a text not yet measured costs a few bytes per block.
// Each question walks a sum of the blocks before it, made again from the
// first block changed since, when asked: typing at the end of a big text
// makes again only the sums near the end.
class LineRows
{
public:
    explicit LineRows(TextPosition lines = 1) { reset(lines); }

    // `lines` lines of one row each.
    void reset(TextPosition lines);

    TextPosition lineCount() const { return static_cast<TextPosition>(m_lines); }
    TextPosition totalRows() const { return static_cast<TextPosition>(m_rows); }
    int rows(TextPosition line) const;
    void setRows(TextPosition line, int rows);
    // Lines [first, first + removed) give way to `added` lines of one row.
    void replaceLines(TextPosition first, TextPosition removed, TextPosition added);

    TextPosition rowsBefore(TextPosition line) const;
    // The line whose rows hold `row`; the last line for a row past them all.
    TextPosition lineAtRow(TextPosition row) const;

    // Lines per block at most: a block's numbers fit in a few pages.
    static constexpr std::size_t blockLines = 4096;

private:
    struct Block {
        std::size_t lines = 0;
        std::uint64_t rows = 0;
        std::vector<std::uint32_t> each; // empty: one row per line
    };
    // Sums of the blocks before each block, good for blocks before m_sumsValid.
    struct Before {
        std::size_t lines = 0;
        std::uint64_t rows = 0;
    };

    // The block holding `line` (the last block for the line count itself)
    // and the line's index in it.
    std::pair<std::size_t, std::size_t> find(std::size_t line) const;
    void makeSums() const;
    void changedFrom(std::size_t block) { m_sumsValid = std::min(m_sumsValid, block); }
    void eraseLines(std::size_t first, std::size_t count);
    void insertLines(std::size_t at, std::size_t count);
    void splitIfLong(std::size_t block);

    std::vector<Block> m_blocks;
    std::size_t m_lines = 0;
    std::uint64_t m_rows = 0;
    mutable std::vector<Before> m_before;
    mutable std::size_t m_sumsValid = 0;
};

} // namespace nolva
