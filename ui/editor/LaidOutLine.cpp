#include "ui/editor/LaidOutLine.h"

#include <QTextOption>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// A line longer than this is laid out in pieces of about pieceLength: a
// layout costs time and memory in proportion to its text, and only the
// pieces in view are needed.
constexpr qsizetype longestSinglePiece = 4096;
constexpr qsizetype pieceLength = 1024;
// With word wrap a piece is cut from a layout of this much text: the rows
// that end before it runs out are whole.
constexpr qsizetype wrapWindow = pieceLength * 3 / 4;
// How many pieces an edit cuts again before the old ones stand in for the
// rest; rows after an edit mostly meet the old ones within a piece or two.
// The rest is cut a few pieces at a time while the window is idle.
constexpr int cutsPerEdit = 1;
constexpr int cutsPerSettle = 1;
// How many pieces a long line cuts when it is laid out, and where a row
// inside a stretch not cut yet is asked for: enough for a screen of rows.
// The rest of the line counts rows at the rate of the last piece cut.
constexpr int cutsAtFirst = 3;
constexpr int cutsPerLook = 3;
// How many layouts a line keeps, those used last: a screen shows a few
// pieces; a line of millions of characters would otherwise keep a layout
// for every piece it was ever scrolled or searched through.
constexpr int layoutsKept = 32;
// No text is wider than this many pixels; the layout's own limit is far off.
constexpr qreal unboundedWidth = 1e7;

// Where to cut a long line at about `from`: never inside a surrogate pair,
// nor before a combining mark, so that a character is never split.
qsizetype cutNear(const QString &text, qsizetype from)
{
    qsizetype cut = from;
    while (cut > 1 && (text[cut].isLowSurrogate() || text[cut].isMark()))
        --cut;
    return cut > 1 ? cut : from;
}

// What shownAs() changes, asked quickly of every character of a line.
bool shownOtherwise(char16_t u)
{
    if (u < 0x20)
        return u != u'\t';
    if (u < 0x7F)
        return false;
    return u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

// A character every font lays out on its own, left to right, without
// marks, joining or reordering that reach back over the characters
// before it: Latin, Greek and Cyrillic letters, punctuation but the
// direction and joining controls, kana, kanji, full and half widths,
// and what control characters are shown as.
bool laidOutOnItsOwn(QChar c)
{
    const char16_t u = c.unicode();
    const auto within = [u](char16_t first, char16_t last) { return u >= first && u <= last; };
    const bool known = u == u'\t' || within(0x20, 0x7E) || within(0xA0, 0x24F) || within(0x370, 0x4FF) ||
                       within(0x2010, 0x2027) || within(0x2030, 0x205E) || within(0x2190, 0x21FF) ||
                       within(0x2400, 0x243F) || within(0x3000, 0x30FF) || within(0x3400, 0x4DBF) ||
                       within(0x4E00, 0x9FFF) || within(0xFF01, 0xFFEF);
    return known && !c.isMark();
}

} // namespace

void LaidOutLine::showFrom(qsizetype from)
{
    // Read without writing, so that a line with nothing to show otherwise
    // costs one pass.
    const QChar *text = std::as_const(m_text).constData();
    for (qsizetype i = from; i < m_text.size(); ++i) {
        if (shownOtherwise(text[i].unicode()))
            m_text[i] = shownAs(text[i]);
    }
}

QChar LaidOutLine::shownAs(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t')
        return QChar(0x2400 + u); // the control pictures: ␀ ␁ … ␟
    switch (u) {
    case 0x7F:
        return QChar(0x2421); // ␡
    case 0x85:
    case 0x2028:
    case 0x2029:
        return QChar(0x21B5); // ↵
    case 0xFDD0:
    case 0xFDD1:
        return QChar(0xFFFD);
    default:
        return c;
    }
}

LaidOutLine::LaidOutLine(QString text, const Style &style) : m_text(std::move(text)), m_style(style)
{
    showFrom(0);
    cutFrom(0);
}

void LaidOutLine::cutFrom(qsizetype start)
{
    if (m_text.size() <= longestSinglePiece) {
        m_pieces.clear();
        m_pieces.push_back({0, m_text.size(), nullptr});
        m_provisionalFrom = INT_MAX;
        return;
    }
    if (wraps()) {
        cutWrappedFrom(start, {}, cutsAtFirst);
        return;
    }
    for (; start < m_text.size();) {
        const qsizetype end =
            m_text.size() - start <= pieceLength * 3 / 2 ? m_text.size() : cutNear(m_text, start + pieceLength);
        m_pieces.push_back({start, end - start, nullptr});
        start = end;
    }
}

void LaidOutLine::replaceTail(qsizetype offset, QStringView tail)
{
    int firstCut = 0;
    qsizetype start = 0;
    if (m_text.size() > longestSinglePiece && offset + tail.size() > longestSinglePiece) {
        const int index = settledPieceIndexAt(offset);
        const Part &part = m_pieces[static_cast<std::size_t>(index)];
        // As in replace(): the row before may take a word more.
        const bool inFirstRow = !part.layout || part.layout->lineCount() == 0 ||
                                offset - part.start <= part.layout->lineAt(0).textLength();
        firstCut = wraps() && index > 0 && inFirstRow ? index - 1 : index;
        start = m_pieces[static_cast<std::size_t>(firstCut)].start;
    }
    m_text.truncate(offset);
    m_text += tail;
    showFrom(offset);
    m_pieces.erase(m_pieces.begin() + firstCut, m_pieces.end());
    m_sumsKnownTo = std::min(m_sumsKnownTo, std::max(0, firstCut - 1));
    if (m_provisionalFrom >= firstCut)
        m_provisionalFrom = INT_MAX;
    cutFrom(start);
}

std::unique_ptr<QTextLayout> LaidOutLine::layoutOf(qsizetype start, qsizetype length) const
{
    auto layout = std::make_unique<QTextLayout>(m_text.mid(start, length), m_style.font);
    QTextOption option;
    option.setTabStopDistance(m_style.tabStop);
    option.setWrapMode(wraps() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    return layout;
}

QTextLayout *LaidOutLine::laidOut(int index)
{
    Part &part = m_pieces[static_cast<std::size_t>(index)];
    part.used = ++m_uses;
    if (!part.layout) {
        // A piece cut at a row's start wraps on its own text as it did with
        // the text after it: the same rows.
        part.layout = layoutOf(part.start, part.length);
        layOutRows(part);
        ++m_layoutsMade;
    }
    // Here, where the piece asked for is the one used last; the others'
    // layouts are not in use between two calls.
    if (m_layoutsMade > layoutsKept)
        letOldLayoutsGo();
    return part.layout.get();
}

void LaidOutLine::letOldLayoutsGo()
{
    m_layoutsMade = 0;
    std::vector<std::uint64_t> uses;
    for (const Part &part : m_pieces) {
        if (part.layout)
            uses.push_back(part.used);
    }
    if (uses.size() <= static_cast<std::size_t>(layoutsKept))
        return;
    const auto oldestKept = uses.end() - layoutsKept;
    std::nth_element(uses.begin(), oldestKept, uses.end());
    for (Part &part : m_pieces) {
        // What is being composed lives in its piece's layout alone.
        if (part.layout && part.used < *oldestKept && part.layout->preeditAreaText().isEmpty())
            part.layout.reset();
    }
}

int LaidOutLine::layoutsHeld() const
{
    return static_cast<int>(std::count_if(m_pieces.begin(), m_pieces.end(), [](const Part &part) {
        return part.layout != nullptr;
    }));
}

void LaidOutLine::cutWrappedFrom(qsizetype start, std::vector<Part> later, int budget, Layouts layouts)
{
    const auto firstCut = static_cast<int>(m_pieces.size());
    std::size_t met = 0; // the first of `later` that may still be met
    for (int cut = 0; start < m_text.size(); ++cut) {
        if (budget >= 0 && cut >= budget && met == later.size() && !m_pieces.empty()) {
            // Out of time with nothing cut before: the rest of the line is
            // one stretch, its rows counted at the last piece's rate.
            const Part &last = m_pieces.back();
            const qsizetype rest = m_text.size() - start;
            Part stretch{start, rest, nullptr};
            stretch.rows = std::max(1, static_cast<int>(static_cast<qreal>(last.rows) * static_cast<qreal>(rest) /
                                                        static_cast<qreal>(std::max<qsizetype>(1, last.length))));
            stretch.provisional = true;
            m_pieces.push_back(std::move(stretch));
            break;
        }
        if (budget >= 0 && cut >= budget && met < later.size()) {
            // Out of time: the pieces cut before stand in for the rest,
            // the first of them reaching back to where the cutting
            // stopped, its rows counted at its rows per character.
            Part &first = later[met];
            const qsizetype added = first.start - start;
            first.rows += static_cast<int>(static_cast<qreal>(first.rows) * static_cast<qreal>(added) /
                                           static_cast<qreal>(std::max<qsizetype>(1, first.length)));
            first.length += added;
            first.start = start;
            first.layout.reset();
            first.provisional = true;
            break;
        }
        // Past the next piece cut before, when it is near, so that rows can
        // be seen to meet it.
        const qsizetype reach = met < later.size() ? later[met].start - start + wrapWindow / 4 : 0;
        qsizetype window = std::min(reach <= 2 * wrapWindow ? std::max(wrapWindow, reach) : wrapWindow,
                                    m_text.size() - start);
        Part part{start, window, layoutOf(start, window)};
        layOutRows(part);
        // A whole row and the start of the next, or the line's end: a row of
        // narrow letters in a wide window may hold more than the window.
        while (part.layout->lineCount() < 2 && start + window < m_text.size()) {
            window = std::min(2 * window, m_text.size() - start);
            part.length = window;
            part.layout = layoutOf(start, window);
            layOutRows(part);
        }
        QTextLayout &layout = *part.layout;
        if (start + window < m_text.size()) {
            // The last row may run on past the window: the piece ends
            // where it starts, or where a piece cut before the edit starts.
            int kept = std::max(1, layout.lineCount() - 1);
            for (int row = 1; row < layout.lineCount() - 1; ++row) {
                const qsizetype rowStart = start + layout.lineAt(row).textStart();
                while (met < later.size() && later[met].start < rowStart)
                    ++met;
                if (met < later.size() && later[met].start == rowStart) {
                    kept = row;
                    break;
                }
            }
            part.length = kept < layout.lineCount() ? layout.lineAt(kept).textStart() : window;
            part.rows = kept; // the layout keeps a row more, which only the next piece shows
        }
        if (layouts == Layouts::LetGo)
            part.layout.reset();
        else
            ++m_layoutsMade;
        start += part.length;
        m_pieces.push_back(std::move(part));
        while (met < later.size() && later[met].start < start)
            ++met;
        if (met < later.size() && later[met].start == start)
            break; // the rows meet those cut before: the rest stays
    }
    for (; met < later.size(); ++met)
        m_pieces.push_back(std::move(later[met]));
    // None before the first not cut yet changed, nor any before the cut.
    m_provisionalFrom = firstProvisional(std::min(m_provisionalFrom, firstCut));
}

void LaidOutLine::cutInto(int index, qsizetype offset)
{
    Part &stretch = m_pieces[static_cast<std::size_t>(index)];
    // The cutting starts a window before the offset, so that the rows
    // around it are whole, where a row would start if the rows before it
    // went on as they are counted: in even text, where it will start once
    // the line is cut from its start.
    qsizetype from = stretch.start;
    if (offset - stretch.start > 2 * wrapWindow) {
        const qreal unitsPerRow = static_cast<qreal>(stretch.length) / static_cast<qreal>(std::max(1, stretch.rows));
        const qreal rowsBack = std::floor(static_cast<qreal>(offset - wrapWindow - stretch.start) / unitsPerRow);
        from = cutNear(m_text, stretch.start + static_cast<qsizetype>(rowsBack * unitsPerRow));
    }
    std::vector<Part> later(std::make_move_iterator(m_pieces.begin() + index + 1),
                            std::make_move_iterator(m_pieces.end()));
    Part before = std::move(stretch);
    m_pieces.erase(m_pieces.begin() + index, m_pieces.end());
    if (from > before.start) {
        const qsizetype kept = from - before.start;
        before.rows = std::max(1, static_cast<int>(static_cast<qreal>(before.rows) * static_cast<qreal>(kept) /
                                                   static_cast<qreal>(std::max<qsizetype>(1, before.length))));
        before.length = kept;
        m_pieces.push_back(std::move(before));
    }
    cutWrappedFrom(from, std::move(later), cutsPerLook);
    m_sumsKnownTo = std::min(m_sumsKnownTo, std::max(0, index - 1));
}

int LaidOutLine::firstProvisional(int from) const
{
    for (int i = std::max(0, from); i < pieceCount(); ++i) {
        if (m_pieces[static_cast<std::size_t>(i)].provisional)
            return i;
    }
    return INT_MAX;
}

void LaidOutLine::layOutRows(Part &part)
{
    // Rows of one height each, whatever fonts their characters come from.
    part.layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = part.layout->createLine(); line.isValid(); line = part.layout->createLine()) {
        line.setLineWidth(m_style.wrapWidth > 0 ? m_style.wrapWidth : unboundedWidth);
        line.setPosition(QPointF(0, y));
        y += m_style.rowHeight;
    }
    part.layout->endLayout();
    part.rows = std::max(1, part.layout->lineCount());
    part.width = part.layout->lineCount() ? part.layout->lineAt(0).naturalTextWidth() : 0;
    part.widthKnown = true;
}

void LaidOutLine::settleSome()
{
    if (settled())
        return;
    const int from = m_provisionalFrom;
    const auto first = m_pieces.begin() + from;
    std::vector<Part> later(std::make_move_iterator(first), std::make_move_iterator(m_pieces.end()));
    const qsizetype start = later.front().start;
    // The first stands in from where the cutting stopped: no row start of
    // its own to meet.
    later.erase(later.begin());
    m_pieces.erase(first, m_pieces.end());
    cutWrappedFrom(start, std::move(later), cutsPerSettle, Layouts::LetGo);
    m_sumsKnownTo = std::min(m_sumsKnownTo, std::max(0, from - 1));
}

int LaidOutLine::settledPieceIndexAt(qsizetype offset)
{
    int index = pieceIndexAt(offset);
    while (m_pieces[static_cast<std::size_t>(index)].provisional) {
        cutInto(index, offset);
        index = pieceIndexAt(offset);
    }
    return index;
}

bool LaidOutLine::replace(qsizetype offset, qsizetype removed, QStringView added)
{
    const int index = settledPieceIndexAt(offset);
    Part &part = m_pieces[static_cast<std::size_t>(index)];
    if (offset + removed > part.start + part.length)
        return false;
    // An edit in a piece's first row may let the row before it, the last
    // of the piece before, take a word more: that piece is cut again too.
    const bool inFirstRow = !part.layout || part.layout->lineCount() == 0 ||
                            offset - part.start <= part.layout->lineAt(0).textLength();
    const int firstCut = wraps() && index > 0 && inFirstRow ? index - 1 : index;
    QString shown = added.toString();
    for (QChar &c : shown)
        c = shownAs(c);
    m_text.replace(offset, removed, shown);
    const qsizetype change = shown.size() - removed;
    part.length += change;
    part.layout.reset();
    part.rows = 0; // until it is laid out again
    part.widthKnown = false;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < m_pieces.size(); ++i)
        m_pieces[i].start += change;
    m_sumsKnownTo = std::min(m_sumsKnownTo, index);
    if (wraps() && m_pieces.size() > 1) {
        // The edited piece's rows change, and may push into the next ones.
        const auto first = m_pieces.begin() + firstCut;
        std::vector<Part> later(std::make_move_iterator(m_pieces.begin() + index + 1),
                                std::make_move_iterator(m_pieces.end()));
        const qsizetype start = first->start;
        m_pieces.erase(first, m_pieces.end());
        cutWrappedFrom(start, std::move(later), cutsPerEdit + index - firstCut);
        // The new pieces have no sums yet.
        m_sumsKnownTo = std::min(m_sumsKnownTo, std::max(0, firstCut - 1));
    }
    return true;
}

void LaidOutLine::setPreedit(qsizetype offset, const QString &text, const QList<QTextLayout::FormatRange> &formats)
{
    const int index = settledPieceIndexAt(offset);
    Part &part = m_pieces[static_cast<std::size_t>(index)];
    // The layout is made again on the piece's own text with the text
    // composed in it, which may take rows more.
    part.layout = layoutOf(part.start, part.length);
    part.layout->setPreeditArea(static_cast<int>(offset - part.start), text);
    QList<QTextLayout::FormatRange> shifted = formats;
    for (QTextLayout::FormatRange &range : shifted)
        range.start += static_cast<int>(offset - part.start);
    part.layout->setFormats(shifted);
    layOutRows(part);
    m_sumsKnownTo = std::min(m_sumsKnownTo, index);
}

bool LaidOutLine::laysOutOneByOne(qsizetype offset) const
{
    const Part &part = m_pieces[static_cast<std::size_t>(pieceIndexAt(offset))];
    const auto first = m_text.cbegin() + part.start;
    return std::all_of(first, first + part.length, laidOutOnItsOwn);
}

int LaidOutLine::pieceIndexAt(qsizetype offset) const
{
    const auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                                        [](qsizetype o, const Part &part) { return o < part.start; });
    return static_cast<int>(std::max<std::ptrdiff_t>(0, after - m_pieces.begin() - 1));
}

void LaidOutLine::sumThrough(int index)
{
    // Each piece's sums once, from the one before it: a long line asks for
    // them at every key. Without word wrap, only through the pieces
    // measured: measuring the rest at once would hold up the window.
    for (; m_sumsKnownTo < index; ++m_sumsKnownTo) {
        const Part &before = m_pieces[static_cast<std::size_t>(m_sumsKnownTo)];
        if (!wraps() && !before.widthKnown)
            return;
        Part &part = m_pieces[static_cast<std::size_t>(m_sumsKnownTo) + 1];
        part.left = before.left + before.width;
        part.firstRow = before.firstRow + before.rows;
    }
}

qreal LaidOutLine::widthPerUnit()
{
    // The pieces measured from the start of the line, the first at least.
    if (!m_pieces.front().widthKnown)
        laidOut(0);
    sumThrough(pieceCount() - 1);
    const Part &last = m_pieces[static_cast<std::size_t>(m_sumsKnownTo)];
    const bool lastKnown = last.widthKnown;
    const qreal width = last.left + (lastKnown ? last.width : 0);
    const qsizetype units = last.start + (lastKnown ? last.length : 0);
    return width / static_cast<qreal>(std::max<qsizetype>(1, units));
}

qreal LaidOutLine::widthOf(const Part &part, qreal perUnit)
{
    return part.widthKnown ? part.width : perUnit * static_cast<qreal>(part.length);
}

qreal LaidOutLine::widthOf(int index)
{
    const Part &part = m_pieces[static_cast<std::size_t>(index)];
    if (part.widthKnown || wraps())
        return part.width;
    return widthOf(part, widthPerUnit());
}

qreal LaidOutLine::leftOf(int index)
{
    sumThrough(index);
    if (wraps() || index <= m_sumsKnownTo)
        return m_pieces[static_cast<std::size_t>(index)].left;
    // Past those measured from the start: each piece at its width as
    // measured or estimated, in the order offsetAt() walks them.
    const qreal perUnit = widthPerUnit();
    qreal left = m_pieces[static_cast<std::size_t>(m_sumsKnownTo)].left;
    for (int i = m_sumsKnownTo; i < index; ++i)
        left += widthOf(m_pieces[static_cast<std::size_t>(i)], perUnit);
    return left;
}

LaidOutLine::Piece LaidOutLine::piece(int index)
{
    if (m_pieces[static_cast<std::size_t>(index)].provisional)
        cutInto(index, m_pieces[static_cast<std::size_t>(index)].start);
    QTextLayout *layout = laidOut(index);
    const bool wraps = m_style.wrapWidth > 0;
    sumThrough(index);
    const Part &part = m_pieces[static_cast<std::size_t>(index)];
    return {part.start, part.length, layout, wraps ? 0 : leftOf(index), wraps ? part.firstRow : 0, part.rows};
}

LaidOutLine::Piece LaidOutLine::pieceAt(qsizetype offset)
{
    return piece(settledPieceIndexAt(offset));
}

int LaidOutLine::pieceIndexOfRow(int row)
{
    for (int i = 0; i < pieceCount(); ++i) {
        if (m_pieces[static_cast<std::size_t>(i)].rows == 0)
            laidOut(i);
        sumThrough(i);
        const Part &part = m_pieces[static_cast<std::size_t>(i)];
        if (row >= part.firstRow + part.rows)
            continue;
        if (!part.provisional)
            return i;
        // A row in a stretch not cut yet: cut it where its rows put the row.
        const qsizetype offset = part.start + (row - part.firstRow) * part.length / std::max(1, part.rows);
        cutInto(i, offset);
        --i; // the same piece again, cut now or shorter
    }
    return pieceCount() - 1;
}

LaidOutLine::Piece LaidOutLine::pieceOfRow(int row)
{
    return piece(m_style.wrapWidth > 0 ? pieceIndexOfRow(row) : 0);
}

int LaidOutLine::rowCount()
{
    if (m_style.wrapWidth <= 0)
        return 1;
    const int last = pieceCount() - 1;
    sumThrough(last);
    if (m_pieces[static_cast<std::size_t>(last)].rows == 0)
        laidOut(last);
    const Part &part = m_pieces[static_cast<std::size_t>(last)];
    return part.firstRow + part.rows;
}

LaidOutLine::Row LaidOutLine::row(int index)
{
    if (m_style.wrapWidth <= 0)
        return {0, length()};
    const Piece p = pieceOfRow(index);
    const QTextLine line = p.layout->lineAt(std::clamp(index - p.firstRow, 0, p.rows - 1));
    if (!line.isValid())
        return {p.start, 0};
    return {p.start + line.textStart(), line.textLength()};
}

int LaidOutLine::rowOf(qsizetype offset)
{
    if (m_style.wrapWidth <= 0)
        return 0;
    const Piece p = pieceAt(offset);
    const QTextLine line = p.layout->lineForTextPosition(static_cast<int>(offset - p.start));
    // The end of a wrapped row is also the start of the next: it belongs there.
    return p.firstRow + (line.isValid() ? std::min(line.lineNumber(), p.rows - 1) : p.rows - 1);
}

qreal LaidOutLine::xOf(qsizetype offset)
{
    const Piece p = pieceAt(offset);
    const int rowInPiece = m_style.wrapWidth > 0 ? rowOf(offset) - p.firstRow : 0;
    const QTextLine line = p.layout->lineAt(std::max(0, rowInPiece));
    return p.x + (line.isValid() ? line.cursorToX(static_cast<int>(offset - p.start)) : 0);
}

qsizetype LaidOutLine::offsetAt(qreal x, int row)
{
    if (m_style.wrapWidth > 0) {
        const Piece p = pieceOfRow(row);
        const QTextLine line = p.layout->lineAt(std::clamp(row - p.firstRow, 0, p.rows - 1));
        return p.start + (line.isValid() ? line.xToCursor(x) : 0);
    }
    // The pieces where leftOf() puts them, without laying them out.
    sumThrough(pieceCount() - 1);
    const qreal perUnit = widthPerUnit();
    int index = 0;
    qreal left = 0;
    while (index + 1 < pieceCount()) {
        const qreal right = left + widthOf(m_pieces[static_cast<std::size_t>(index)], perUnit);
        if (x < right)
            break;
        left = right;
        ++index;
    }
    const QTextLine line = laidOut(index)->lineAt(0);
    return m_pieces[static_cast<std::size_t>(index)].start + (line.isValid() ? line.xToCursor(x - left) : 0);
}

qreal LaidOutLine::width()
{
    // The pieces measured so far, and the rest as estimated.
    const int last = pieceCount() - 1;
    return leftOf(last) + widthOf(last);
}
