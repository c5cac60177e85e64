#include "ui/editor/TextView.h"

#include "core/text/LineBreaks.h"
#include "ui/app/CoreText.h"
#include "ui/editor/SteadyScrollBar.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

using nolva::TextPosition;

namespace {

constexpr int margin = 4;      // between the frame and the text
constexpr qreal tabStop = 80;  // pixels, as Qt's text widgets have it

} // namespace

TextView::TextView(std::shared_ptr<DocumentModel> document, QWidget *parent)
    : QAbstractScrollArea(parent), m_document(std::move(document))
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_document.get(), &DocumentModel::loaded, this, &TextView::followLoad);
    connect(m_document.get(), &DocumentModel::changed, this, &TextView::followChange);
    followLoad();
}

TextView::~TextView() = default;

QString TextView::textOf(TextPosition position, TextPosition length) const
{
    QString out(length, Qt::Uninitialized);
    text().copy(position, length, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

// A line's text for its layout. A long one gets room to grow: the first
// key typed in a line of millions would otherwise copy all of it.
QString TextView::lineTextOf(TextPosition start, TextPosition length) const
{
    constexpr TextPosition longLine = 64 * 1024;
    if (length <= longLine)
        return textOf(start, length);
    QString out;
    out.reserve(length + length / 8);
    out.resize(length); // within the room: the new characters are written next
    text().copy(start, length, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

TextPosition TextView::lineOf(TextPosition position) const
{
    return text().lineOfPosition(position);
}

TextPosition TextView::startOfLine(TextPosition line) const
{
    return text().lineStart(line);
}

TextPosition TextView::endOfLine(TextPosition line) const
{
    return text().lineEnd(line);
}

TextPosition TextView::lineCount() const
{
    return text().lineCount();
}

char16_t TextView::at(TextPosition position) const
{
    return text().at(position);
}

bool TextView::hasTab(TextPosition position, TextPosition length) const
{
    bool found = false;
    text().forEachChunk(position, length, [&found](std::u16string_view chunk) {
        found = found || chunk.find(u'\t') != std::u16string_view::npos;
    });
    return found;
}

// The layouts ------------------------------------------------------------

LaidOutLine::Style TextView::style() const
{
    const QFontMetricsF metrics(font());
    LaidOutLine::Style style;
    style.font = font();
    style.wrapWidth = m_wordWrap ? std::max<qreal>(1, viewport()->width() - 2 * margin) : 0;
    style.tabStop = tabStop;
    style.rowHeight = std::ceil(metrics.lineSpacing());
    return style;
}

LaidOutLine &TextView::line(TextPosition index)
{
    auto found = m_lines.find(index);
    if (found != m_lines.end())
        return *found->second;
    const TextPosition start = startOfLine(index);
    auto laidOut = std::make_unique<LaidOutLine>(lineTextOf(start, endOfLine(index) - start), style());
    if (!m_preedit.isEmpty() && index == lineOf(m_caret))
        laidOut->setPreedit(m_caret - start, m_preedit, m_preeditFormats);
    if (!laidOut->settled())
        m_lineSettling.start(0, this); // a long line is cut while the window is idle
    return *m_lines.emplace(index, std::move(laidOut)).first->second;
}

void TextView::forgetLayouts()
{
    m_lines.clear();
}

void TextView::forgetLinesFrom(TextPosition firstLine, TextPosition removedLines, TextPosition addedLines)
{
    std::map<TextPosition, std::unique_ptr<LaidOutLine>> kept;
    for (auto &[index, laidOut] : m_lines) {
        if (index < firstLine)
            kept.emplace(index, std::move(laidOut));
        else if (index >= firstLine + removedLines)
            kept.emplace(index - removedLines + addedLines, std::move(laidOut));
    }
    m_lines = std::move(kept);
}

void TextView::measureRows(TextPosition firstLine, TextPosition lastLine)
{
    if (!m_wordWrap)
        return;
    const LaidOutLine::Style lineStyle = style();
    // A line that cannot reach the edge takes one row without a layout:
    // most lines of a big file, which makes switching word wrap on cheap.
    const qreal widest = QFontMetricsF(lineStyle.font).maxWidth();
    const qreal fitting = lineStyle.wrapWidth / std::max<qreal>(1, widest);
    const auto fitsUnlaid = static_cast<TextPosition>(std::max<qreal>(0, fitting));
    for (TextPosition index = firstLine; index <= lastLine; ++index) {
        const TextPosition start = startOfLine(index);
        const TextPosition length = endOfLine(index) - start;
        // A tab may reach further than a character.
        const bool oneRow = length <= fitsUnlaid && !hasTab(start, length);
        int rows = 1;
        if (auto found = m_lines.find(index); !oneRow && found != m_lines.end()) {
            rows = found->second->rowCount(); // settled as it is shown
        } else if (!oneRow) {
            auto unshown = std::make_unique<LaidOutLine>(lineTextOf(start, length), lineStyle);
            rows = unshown->rowCount();
            if (!unshown->settled()) {
                // A long line counts its rows as estimated until it is cut
                // whole while the window is idle: kept until then.
                m_lines.emplace(index, std::move(unshown));
                m_lineSettling.start(0, this);
            }
        }
        if (m_rows.rows(index) != rows)
            m_rows.setRows(index, rows);
    }
}

void TextView::remeasureRowsFrom(TextPosition line)
{

    m_rowsKnownTo = std::min(m_rowsKnownTo, line);
    if (m_wordWrap && m_rowsKnownTo < lineCount())
        m_rowMeasuring.start(0, this);
}

void TextView::measureRowsKeepingTheTop(TextPosition throughLine)
{
    const auto last = std::min(throughLine, lineCount() - 1);
    if (!m_wordWrap || last < m_rowsKnownTo)
        return;
    // The line at the top stays there while the rows above it change: the
    // view shows the same text, so nothing is drawn again.
    TextPosition topLine = 0;
    const TextPosition rowInLine = rowLineAndOffset(firstVisibleRow(), &topLine);
    const TextPosition caretLine = lineOf(m_caret);
    const bool caretWasEstimated = !rowsSettledThrough(caretLine);
    measureRows(m_rowsKnownTo, last);
    m_rowsKnownTo = last + 1;
    if (m_rowsKnownTo >= lineCount())
        m_rowMeasuring.stop();
    updateScrollBars();
    m_renumbering = true;
    scrollToRow(m_rows.rowsBefore(topLine) + std::min<TextPosition>(rowInLine, m_rows.rows(topLine) - 1));
    m_renumbering = false;
    if (caretWasEstimated && rowsSettledThrough(caretLine))
        emit caretRowSettled();
}

void TextView::measureLineShown(TextPosition index, LaidOutLine &laidOut)
{
    const int rows = laidOut.rowCount();
    if (!m_wordWrap || m_rows.rows(index) == rows)
        return;
    // A line above the top (the caret's, say) keeps the top where it is.
    TextPosition topLine = 0;
    const TextPosition rowInLine = rowLineAndOffset(firstVisibleRow(), &topLine);
    m_rows.setRows(index, rows);
    if (index < topLine) {
        updateScrollBars();
        m_renumbering = true;
        scrollToRow(m_rows.rowsBefore(topLine) + rowInLine);
        m_renumbering = false;
    }
}

bool TextView::rowsSettledThrough(TextPosition line) const
{
    if (!m_wordWrap)
        return true;
    if (line >= m_rowsKnownTo)
        return false;
    return std::none_of(m_lines.begin(), m_lines.upper_bound(line),
                        [](const auto &entry) { return !entry.second->settled(); });
}

void TextView::settleLines()
{
    constexpr int sliceMs = 8;
    QElapsedTimer slice;
    slice.start();
    // The text at the top stays there while rows before it are cut anew.
    const TextPosition top = rowStart(firstVisibleRow());
    bool more = false;
    for (auto &[index, laidOut] : m_lines) {
        if (laidOut->settled())
            continue;
        while (!laidOut->settled() && slice.elapsed() < sliceMs)
            laidOut->settleSome();
        measureLineShown(index, *laidOut);
        more = more || !laidOut->settled();
    }
    if (!more)
        m_lineSettling.stop();
    updateScrollBars();
    scrollToRow(rowOfPosition(top));
    viewport()->update();
    // Told once the cutting is done, whoever finished it (a paint cuts too).
    if (!more && rowsSettledThrough(lineOf(m_caret)))
        emit caretRowSettled();
}

void TextView::settleAllRows()
{
    measureRowsKeepingTheTop(lineCount() - 1);
    // The long lines, cut whole.
    for (auto &[index, laidOut] : m_lines) {
        laidOut->settleAll();
        measureLineShown(index, *laidOut);
    }
    m_lineSettling.stop();
    emit caretRowSettled();
}

namespace {
// How many lines a question measures at once before it takes the counts
// as they are: a few milliseconds of layouts.
constexpr TextPosition linesSettledAtOnce = 2048;
} // namespace

void TextView::settleRowsNear(TextPosition line)
{
    if (line - m_rowsKnownTo < linesSettledAtOnce)
        measureRowsKeepingTheTop(line);
}

void TextView::settleRowsNearRow(TextPosition row)
{
    if (!m_wordWrap || m_rowsKnownTo >= lineCount() || m_rows.rowsBefore(m_rowsKnownTo) > row)
        return;
    settleRowsNear(std::min(m_rows.lineAtRow(row), lineCount() - 1));
}

// Rows and scrolling ---------------------------------------------------------

TextPosition TextView::rowCount() const
{
    return m_wordWrap ? m_rows.totalRows() : lineCount();
}

TextPosition TextView::rowLineAndOffset(TextPosition row, TextPosition *lineIndex)
{
    row = std::min<TextPosition>(row, rowCount() - 1);
    if (!m_wordWrap) {
        *lineIndex = row;
        return 0;
    }
    *lineIndex = m_rows.lineAtRow(row);
    return row - m_rows.rowsBefore(*lineIndex);
}

TextPosition TextView::rowOfPosition(TextPosition position)
{
    const TextPosition index = lineOf(position);
    if (!m_wordWrap)
        return index;
    const TextPosition offset = std::clamp<TextPosition>(position, 0, length()) - startOfLine(index);
    LaidOutLine &laidOut = line(index);
    measureLineShown(index, laidOut); // its rows as its row numbers count them
    return m_rows.rowsBefore(index) + laidOut.rowOf(offset);
}

TextPosition TextView::rowStart(TextPosition row)
{
    TextPosition index = 0;
    const TextPosition rowInLine = rowLineAndOffset(row, &index);
    const auto start = startOfLine(index);
    return m_wordWrap ? start + line(index).row(static_cast<int>(rowInLine)).start : start;
}

TextPosition TextView::rowLength(TextPosition row)
{
    TextPosition index = 0;
    const TextPosition rowInLine = rowLineAndOffset(row, &index);
    if (m_wordWrap)
        return line(index).row(static_cast<int>(rowInLine)).length;
    return endOfLine(index) - startOfLine(index);
}

TextPosition TextView::firstVisibleRow() const
{
    return verticalScrollBar()->value();
}

void TextView::scrollToRow(TextPosition row)
{
    verticalScrollBar()->setValue(static_cast<int>(std::min<TextPosition>(row, rowCount() - 1)));
}

int TextView::visibleRows() const
{
    return std::max(1, static_cast<int>((viewport()->height() - margin) / style().rowHeight));
}

QPoint TextView::textOrigin() const
{
    return {margin - horizontalScrollBar()->value(), margin};
}

namespace {
// The scroll area lays its children out again at every change of a bar's
// range, and so draws both bars again (1.2 ms, at every key that widens
// the longest line). Its bars are always shown: a range that keeps the
// value needs no layout, and the bar draws itself if it looks otherwise.
void setMaximumInPlace(QScrollBar *bar, int maximum)
{
    const QSignalBlocker noLayout(bar->value() <= maximum ? bar : nullptr);
    bar->setRange(0, maximum);
}
} // namespace

void TextView::updateScrollBars()
{
    QScrollBar *vertical = verticalScrollBar();
    // The view goes down until the last row is at its top.
    setMaximumInPlace(vertical, static_cast<int>(std::min<TextPosition>(rowCount() - 1, INT_MAX)));
    vertical->setPageStep(visibleRows());
    vertical->setSingleStep(1);
    QScrollBar *horizontal = horizontalScrollBar();
    const int room = viewport()->width() - 2 * margin;
    setMaximumInPlace(horizontal, m_wordWrap ? 0 : std::max(0, static_cast<int>(std::ceil(m_widest)) + 2 - room));
    horizontal->setPageStep(std::max(1, room));
    horizontal->setSingleStep(20);
}

void TextView::ensureCaretVisible()
{
    // The rows far above the caret may be estimates: the measuring keeps
    // the line at the top, and so the caret, where it is. The lines that
    // will show above it are measured now, or they would push it down;
    // those measured already are not laid out again at every key.
    if (m_wordWrap) {
        const TextPosition caretLine = lineOf(m_caret);
        settleRowsNear(caretLine);
        const TextPosition firstUnknown = std::max(m_rowsKnownTo, caretLine - visibleRows());
        if (firstUnknown <= caretLine) {
            measureRows(std::max<TextPosition>(0, firstUnknown), caretLine);
            updateScrollBars();
        }
    }
    const CaretPlace place = caretPlace();
    const TextPosition first = firstVisibleRow();
    const TextPosition rows = visibleRows();
    if (place.row < first)
        scrollToRow(place.row);
    else if (place.row >= first + rows)
        scrollToRow(place.row - rows + 1);
    if (m_wordWrap)
        return;
    const TextPosition index = lineOf(m_caret);
    noteWidth(index, line(index).width());
    updateScrollBars();
    QScrollBar *horizontal = horizontalScrollBar();
    const int room = viewport()->width() - 2 * margin;
    if (place.x < horizontal->value())
        horizontal->setValue(static_cast<int>(std::max<qreal>(0, place.x - room / 4)));
    else if (place.x > horizontal->value() + room - 2)
        horizontal->setValue(static_cast<int>(place.x - room + room / 4));
}

void TextView::noteWidth(TextPosition line, qreal width)
{
    if (width > m_widest) {
        m_widest = width;
        m_widestLine = line;
    }
}

void TextView::shiftWidest(TextPosition firstLine, TextPosition lastLine, TextPosition newLastLine)
{
    if (m_widestLine > lastLine) {
        m_widestLine += newLastLine - lastLine;
    } else if (m_widestLine >= firstLine) {
        // The widest line changed or went: the widest of those laid out
        // now, and the others as they are laid out again. A few characters
        // less keep the range, so that typing and taking back at the end of
        // the longest line does not redraw the scroll bar at every key.
        constexpr qreal kept = 64;
        const qreal before = m_widest;
        m_widest = 0;
        m_widestLine = -1;
        for (auto &[index, laidOut] : m_lines)
            noteWidth(index, laidOut->width());
        if (m_widest < before && m_widest > before - kept) {
            m_widest = before;
            m_widestLine = std::clamp(m_widestLine, firstLine, newLastLine);
        }
    }
}

void TextView::scrollContentsBy(int dx, int dy)
{
    if (m_renumbering)
        return;
    // Rows scrolled up or down move as they are drawn; the rows they
    // uncover are drawn, and the rows next to those, the first and the
    // last: rows that were out of view reach into them with their glyphs,
    // or rows now out of view did.
    const QRect area = viewport()->rect();
    const int rowHeight = static_cast<int>(style().rowHeight);
    const int shift = dy * rowHeight;
    if (dx != 0 || std::abs(shift) >= area.height() - 2 * rowHeight) {
        viewport()->update();
        return;
    }
    viewport()->scroll(0, shift, area.adjusted(0, margin, 0, 0));
    const int uncovered = shift > 0 ? margin : area.height() + shift;
    viewport()->update(QRect(0, uncovered - rowHeight, area.width(), std::abs(shift) + 2 * rowHeight));
    viewport()->update(QRect(0, 0, area.width(), margin + rowHeight));
    viewport()->update(QRect(0, area.height() - 2 * rowHeight, area.width(), 2 * rowHeight));
}

void TextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_wordWrap && event->size().width() != event->oldSize().width()) {
        forgetLayouts();
        remeasureRowsFrom(0);
    }
    updateScrollBars();
}

void TextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        forgetLayouts();
        m_widest = 0;
        m_widestLine = -1;
        remeasureRowsFrom(0);
        updateScrollBars();
    }
    viewport()->update();
}

void TextView::setWordWrap(bool on)
{
    if (on == m_wordWrap)
        return;
    // The line at the top stays at the top.
    TextPosition topLine = 0;
    rowLineAndOffset(firstVisibleRow(), &topLine);
    m_wordWrap = on;
    forgetLayouts();
    remeasureRowsFrom(0);
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    scrollToRow(on ? m_rows.rowsBefore(topLine) : topLine);
    viewport()->update();
}

// Painting -------------------------------------------------------------------

std::vector<TextView::ShownLine> TextView::layOutView()
{
    const qreal rowHeight = style().rowHeight;
    const int height = viewport()->height();
    TextPosition index = 0;
    const TextPosition rowsAbove = rowLineAndOffset(firstVisibleRow(), &index);
    qreal y = textOrigin().y() - static_cast<qreal>(rowsAbove) * rowHeight;
    const TextPosition firstLine = index;
    const TextPosition lines = lineCount();
    std::vector<ShownLine> shown;
    for (; y < height && index < lines; ++index) {
        LaidOutLine &laidOut = line(index);
        shown.push_back({index, y});
        int rows = 1;
        if (m_wordWrap) {
            // A line shown is measured, whether or not the measuring has come to it.
            measureLineShown(index, laidOut);
            rows = laidOut.rowCount();
        } else {
            noteWidth(index, laidOut.width());
        }
        y += rows * rowHeight;
    }
    // Lines far from the view go: a big file keeps only what is near it.
    const TextPosition lastLine = index;
    if (m_lines.size() > static_cast<std::size_t>(4 * (lastLine - firstLine) + 64)) {
        const TextPosition caretLine = lineOf(m_caret);
        std::erase_if(m_lines, [&](const auto &entry) {
            return entry.first != caretLine && entry.second->settled() &&
                   (entry.first < firstLine - 32 || entry.first > lastLine + 32);
        });
    }
    if (!m_wordWrap && horizontalScrollBar()->maximum() !=
                           std::max(0, static_cast<int>(std::ceil(m_widest)) + 2 - (viewport()->width() - 2 * margin)))
        updateScrollBars();
    return shown;
}

void TextView::paintEvent(QPaintEvent *event)
{
    const std::vector<ShownLine> shown = layOutView();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const bool caretShown = m_caretShown && hasFocus();
    // Only the lines that meet what is to be drawn again.
    const QRect dirty = event->rect();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const qreal bottom = i + 1 < shown.size() ? shown[i + 1].y : viewport()->height();
        if (bottom >= dirty.top() && shown[i].y <= dirty.bottom() + 1)
            drawLine(painter, shown[i], caretShown);
    }
    m_caretPainted = caretArea();
    if (caretShown && m_caretAtRowEnd)
        painter.fillRect(caretRect(), palette().text());
}

void TextView::drawLine(QPainter &painter, ShownLine shown, bool caretShown)
{
    LaidOutLine &laidOut = line(shown.index);
    const qreal rowHeight = style().rowHeight;
    const QRect area = viewport()->rect();
    const QPoint origin = textOrigin();
    const TextPosition lineStart = startOfLine(shown.index);
    // The pieces before those in view are not laid out to be passed over.
    int firstPiece = 0;
    if (!m_wordWrap && laidOut.pieceCount() > 1)
        firstPiece = laidOut.pieceIndexAt(laidOut.offsetAt(horizontalScrollBar()->value()));
    else if (m_wordWrap && shown.y < 0)
        firstPiece = laidOut.pieceIndexOfRow(static_cast<int>(-shown.y / rowHeight));
    for (int i = firstPiece; i < laidOut.pieceCount(); ++i) {
        const LaidOutLine::Piece piece = laidOut.piece(i);
        const QPointF at(origin.x() + piece.x, shown.y + piece.firstRow * rowHeight);
        if (m_wordWrap ? at.y() > area.height() : at.x() > area.width())
            break;
        // A layout drawn wholly above the clip would still draw its last line.
        const QRectF own(area.x(), at.y(), area.width(), piece.rows * rowHeight - 1);
        if (m_wordWrap && own.bottom() < 0)
            continue;
        QList<QTextLayout::FormatRange> selection;
        const TextPosition from = std::max<TextPosition>(selectionStart() - lineStart - piece.start, 0);
        const TextPosition to = std::min<TextPosition>(selectionEnd() - lineStart - piece.start, piece.length);
        if (hasSelection() && from < to) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(from);
            range.length = static_cast<int>(to - from);
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
        // Only the piece's own rows: its layout may hold the next one's first.
        piece.layout->draw(&painter, at, selection, m_wordWrap ? own.intersected(area) : QRectF(area));
        const TextPosition caretOffset = m_caret - lineStart - piece.start;
        const bool lastPiece = i + 1 == laidOut.pieceCount();
        const bool caretHere =
            caretOffset >= 0 && (caretOffset < piece.length || (lastPiece && caretOffset == piece.length));
        if (caretShown && caretHere && !m_caretAtRowEnd)
            piece.layout->drawCursor(&painter, at, static_cast<int>(caretOffset) + m_preeditCursor, 1);
    }
    // A selected line break shows as a selected blank after the line, so
    // that a selection over empty lines can be seen.
    const TextPosition lineEnd = lineStart + laidOut.length();
    if (hasSelection() && selectionStart() <= lineEnd && selectionEnd() > lineEnd) {
        const qreal breakX = origin.x() + laidOut.xOf(laidOut.length());
        const qreal breakY = shown.y + laidOut.rowOf(laidOut.length()) * rowHeight;
        painter.fillRect(QRectF(breakX, breakY, QFontMetricsF(font()).horizontalAdvance(u' '), rowHeight),
                         palette().brush(QPalette::Highlight));
    }
}

// The caret and the selection -------------------------------------------

TextPosition TextView::keptPosition(TextPosition position) const
{
    position = std::clamp<TextPosition>(position, 0, length());
    // Never between the CR and the LF of a break.
    if (position > 0 && position < length() && at(position) == u'\n' && at(position - 1) == u'\r')
        --position;
    return position;
}

void TextView::setSelection(TextPosition anchor, TextPosition caret)
{
    anchor = keptPosition(anchor);
    caret = keptPosition(caret);
    if (anchor == m_anchor && caret == m_caret)
        return;
    const bool caretOnly = !hasSelection() && anchor == caret;
    m_anchor = anchor;
    m_caret = caret;
    m_wantedX = -1;
    m_caretAtRowEnd = false;
    m_document->endTyping(); // typing elsewhere is a step of its own
    restartBlink();
    if (caretOnly) {
        viewport()->update(m_caretPainted);
        viewport()->update(caretArea());
    } else {
        viewport()->update();
    }
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(m_caret));
        QAccessible::updateAccessibility(&moved);
        QAccessibleTextSelectionEvent selected(this, static_cast<int>(selectionStart()),
                                               static_cast<int>(selectionEnd()));
        QAccessible::updateAccessibility(&selected);
    }
}

QString TextView::selectedText() const
{
    return textOf(selectionStart(), selectionEnd() - selectionStart());
}

void TextView::restartBlink()
{
    m_caretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0 && hasFocus())
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

QRect TextView::characterRect(TextPosition position)
{
    position = std::clamp<TextPosition>(position, 0, length());
    const TextPosition row = rowOfPosition(position);
    TextPosition index = 0;
    const TextPosition rowInLine = rowLineAndOffset(row, &index);
    LaidOutLine &laidOut = line(index);
    const TextPosition offset = position - startOfLine(index);
    const LaidOutLine::Piece piece = laidOut.pieceAt(offset);
    const int inPiece = static_cast<int>(offset - piece.start);
    const QTextLine textLine =
        piece.layout->lineAt(std::clamp(static_cast<int>(rowInLine) - piece.firstRow, 0,
                                        std::max(0, piece.rows - 1)));
    const qreal x = piece.x + (textLine.isValid() ? textLine.cursorToX(inPiece) : 0);
    const qreal next = piece.x + (textLine.isValid() ? textLine.cursorToX(inPiece + 1) : 0);
    const QPoint origin = textOrigin();
    const qreal y = origin.y() + (static_cast<qreal>(row) - static_cast<qreal>(firstVisibleRow())) * style().rowHeight;
    return QRectF(origin.x() + x, y, std::max<qreal>(1, next - x), style().rowHeight).toAlignedRect();
}

TextView::CaretPlace TextView::caretPlace()
{
    const TextPosition index = lineOf(m_caret);
    LaidOutLine &laidOut = line(index);
    const TextPosition offset = m_caret - startOfLine(index);
    // At a wrapped row's end the caret is on that row, found from the
    // character before it.
    const TextPosition probe = m_caretAtRowEnd && offset > 0 ? offset - 1 : offset;
    const LaidOutLine::Piece piece = laidOut.pieceAt(probe);
    // What is being composed stands in the layout at the caret, and the
    // caret within it: its row may be a later one when it wraps.
    const int inLayout = static_cast<int>(offset - piece.start) + m_preeditCursor;
    QTextLine textLine = piece.layout->lineForTextPosition(static_cast<int>(probe - piece.start) + m_preeditCursor);
    if ((!textLine.isValid() || textLine.lineNumber() >= piece.rows) && piece.layout->lineCount() > 0)
        textLine = piece.layout->lineAt(std::min(piece.layout->lineCount(), piece.rows) - 1);
    TextPosition row = index;
    if (m_wordWrap) {
        measureLineShown(index, laidOut);
        const int rowInLine = piece.firstRow + (textLine.isValid() ? textLine.lineNumber() : 0);
        row = m_rows.rowsBefore(index) + rowInLine;
    }
    return {row, piece.x + (textLine.isValid() ? textLine.cursorToX(inLayout) : 0)};
}

QRect TextView::caretArea()
{
    // A layout draws the caret as tall as its row's tallest font, which a
    // fallback font makes taller than a row.
    const int rowHeight = static_cast<int>(style().rowHeight);
    return caretRect().adjusted(-2, -rowHeight, 2, rowHeight);
}

QRect TextView::caretRect()
{
    const CaretPlace place = caretPlace();
    const QPoint origin = textOrigin();
    const qreal rowHeight = style().rowHeight;
    const qreal y = origin.y() + (static_cast<qreal>(place.row) - static_cast<qreal>(firstVisibleRow())) * rowHeight;
    return QRectF(origin.x() + place.x, y, 1, rowHeight).toAlignedRect();
}

TextPosition TextView::positionInRow(TextPosition row, qreal x)
{
    TextPosition index = 0;
    const TextPosition rowInLine = rowLineAndOffset(row, &index);
    const auto lineStart = startOfLine(index);
    return keptPosition(lineStart + line(index).offsetAt(x, static_cast<int>(rowInLine)));
}

TextPosition TextView::positionAt(QPoint viewportPoint)
{
    const QPoint origin = textOrigin();
    const qreal rowsDown = std::floor((viewportPoint.y() - origin.y()) / style().rowHeight);
    const TextPosition row =
        std::clamp<TextPosition>(firstVisibleRow() + static_cast<TextPosition>(rowsDown), 0, rowCount() - 1);
    return positionInRow(row, viewportPoint.x() - origin.x());
}

// Edits ----------------------------------------------------------------------

void TextView::followLoad()
{
    m_anchor = m_caret = 0;
    m_widest = 0;
    m_widestLine = -1;
    m_lineCount = lineCount();
    m_rows.reset(m_lineCount);
    forgetLayouts();
    m_rowsKnownTo = 0;
    remeasureRowsFrom(0);
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void TextView::replace(TextPosition position, TextPosition removed, QStringView newText, Step step)
{
    position = keptPosition(position);
    removed = keptPosition(position + removed) - position;
    // Told to accessibility as a removal and an insertion, which needs the
    // text that goes.
    QString removedText;
    if (QAccessible::isActive())
        removedText = textOf(position, removed);
    m_reportingEdit = true;
    const DocumentModel::Change change = m_document->replace(position, removed, coreView(newText), step);
    m_reportingEdit = false;
    if (QAccessible::isActive()) {
        if (!removedText.isEmpty()) {
            QAccessibleTextRemoveEvent gone(this, static_cast<int>(position), removedText);
            QAccessible::updateAccessibility(&gone);
        }
        if (change.added > 0) {
            QAccessibleTextInsertEvent came(this, static_cast<int>(position), textOf(position, change.added));
            QAccessible::updateAccessibility(&came);
        }
    }
}

void TextView::replaceSelection(QStringView newText, Step step)
{
    replace(selectionStart(), selectionEnd() - selectionStart(), newText, step);
}

bool TextView::replaceRanges(const std::vector<DocumentModel::Range> &ranges, QStringView replacement)
{
    if (!m_document->replaceRanges(ranges, coreView(replacement)))
        return false;
    setSelection(0, 0);
    return true;
}

void TextView::moveSelection(TextPosition to)
{
    const TextPosition start = selectionStart();
    const TextPosition moved = selectionEnd() - start;
    to = keptPosition(to);
    if (moved == 0 || (to >= start && to <= start + moved))
        return;
    m_document->move(start, moved, to);
    ensureCaretVisible();
    const TextPosition landed = to > start ? to - moved : to;
    setSelection(landed, landed + moved);
}

void TextView::undo()
{
    m_document->undo();
    ensureCaretVisible();
}

void TextView::redo()
{
    m_document->redo();
    ensureCaretVisible();
}

void TextView::followChange(DocumentModel::Change change, const std::vector<DocumentModel::Change> &edits)
{
    const bool manyEdits = edits.size() > 1;
    const auto [position, removed, added] = change;
    const TextPosition linesBefore = m_lineCount;
    m_lineCount = lineCount();
    const TextPosition firstLine = lineOf(position);
    const TextPosition newLastLine = lineOf(position + added);
    const TextPosition lastLine = newLastLine - (m_lineCount - linesBefore);
    const TextPosition rowsOfLineBefore = m_wordWrap ? m_rows.rows(firstLine) : 1;
    const std::optional<qreal> takenEnd =
        lastLine == firstLine && newLastLine == firstLine && !manyEdits
            ? endOfTakenText(firstLine, position - startOfLine(firstLine), removed)
            : std::nullopt;
    // A selection elsewhere than what the edit took must be drawn away.
    const bool selectionElsewhere =
        hasSelection() && (selectionStart() != position || selectionEnd() != position + removed);
    // A line's rows stay with the break that starts it: the lines whose
    // breaks went give way to the new ones, one row each until measured.
    m_rows.replaceLines(firstLine + 1, lastLine - firstLine, newLastLine - firstLine);
    if (manyEdits) {
        // The widest line may be among those changed: measured again as shown.
        if (m_widestLine >= firstLine) {
            m_widest = 0;
            m_widestLine = -1;
        }
        forgetLayouts();
        // The lines between the edits count one row each until measured again.
        remeasureRowsFrom(firstLine);
    } else {
        followOneEdit(position, removed, added, firstLine, lastLine, newLastLine);
    }
    m_anchor = m_caret = keptPosition(position + added);
    m_wantedX = -1;
    if (!m_reportingEdit && QAccessible::isActive()) {
        QAccessibleTextUpdateEvent updated(this, static_cast<int>(position), QString(), textOf(position, added));
        QAccessible::updateAccessibility(&updated);
    }
    afterEdit();
    if (manyEdits || selectionElsewhere || lastLine != firstLine || newLastLine != firstLine)
        viewport()->update();
    else
        updateEditedLine(firstLine, position, added, rowsOfLineBefore, takenEnd);
}

std::optional<qreal> TextView::endOfTakenText(TextPosition index, TextPosition offset, TextPosition removed)
{
    const auto found = m_lines.find(index);
    if (found == m_lines.end() || !m_preedit.isEmpty() || (m_wordWrap && m_rows.rows(index) != 1))
        return std::nullopt;
    LaidOutLine &laidOut = *found->second;
    if (!laidOut.settled() || offset + removed > laidOut.length() || !laidOut.laysOutOneByOne(offset))
        return std::nullopt;
    return laidOut.xOf(offset + removed);
}

// Only the rows an edit within a line changed are drawn again: from the
// row before the edit's (which may take a word more) to the line's last
// row, or to the bottom when the line now takes more or fewer rows. A
// glyph from a taller fallback font reaches into the rows around its own:
// they are drawn again too. In a line of one row whose characters are laid
// out one by one, left to right, before the edit and after it, only the
// glyphs from a few characters before the edit on change: those after it
// move, or, at the line's end, those the edit took or put there.
void TextView::updateEditedLine(TextPosition index, TextPosition position, TextPosition added,
                                TextPosition rowsBefore, std::optional<qreal> takenEnd)
{
    const qreal rowHeight = style().rowHeight;
    const QRect area = viewport()->rect();
    const auto yOfRow = [&](TextPosition row) {
        const qreal rowsDown = static_cast<qreal>(row) - static_cast<qreal>(firstVisibleRow());
        return static_cast<int>(std::clamp<qreal>(textOrigin().y() + rowsDown * rowHeight, -rowHeight, area.height()));
    };
    TextPosition rows = 1;
    TextPosition lineTop = index;
    if (m_wordWrap) {
        LaidOutLine &laidOut = line(index);
        measureLineShown(index, laidOut);
        rows = m_rows.rows(index);
        lineTop = m_rows.rowsBefore(index);
    }
    const TextPosition from = std::max(lineTop, rowOfPosition(position) - 1);
    const int top = yOfRow(from - 1);
    const int bottom = rows == rowsBefore ? yOfRow(lineTop + rows + 1) : area.height();
    int left = 0;
    int right = area.width();
    // A taken end says the line had one row before the edit.
    if (takenEnd && rows == 1) {
        LaidOutLine &laidOut = line(index);
        const TextPosition offset = position - startOfLine(index);
        constexpr TextPosition ligatureReach = 8;
        const TextPosition firstChanged =
            std::max<TextPosition>(laidOut.pieceAt(offset).start, offset - ligatureReach);
        const qreal firstChangedX = laidOut.xOf(firstChanged); // lays the edited piece out, measuring it
        if (laidOut.settled() && laidOut.laysOutOneByOne(offset)) {
            // A glyph's ink may reach past its box, by less than a row's height.
            const qreal inkReach = rowHeight;
            const qreal origin = textOrigin().x();
            left = std::max(0, static_cast<int>(std::floor(origin + firstChangedX - inkReach)));
            if (offset + added == laidOut.length()) {
                const qreal end = std::max(*takenEnd, laidOut.xOf(offset + added));
                right = std::min(right, static_cast<int>(std::ceil(origin + end + inkReach)));
            }
        }
    }
    viewport()->update(QRect(left, top, std::max(0, right - left), bottom - top));
    viewport()->update(m_caretPainted);
    viewport()->update(caretArea());
}

// An edit within one line keeps that line's layout but for the piece it
// touched; any other lays out the lines it touched anew.
void TextView::followOneEdit(TextPosition position, TextPosition removed, TextPosition added, TextPosition firstLine,
                             TextPosition lastLine, TextPosition newLastLine)
{
    const auto found = m_lines.find(firstLine);
    LaidOutLine *kept = found != m_lines.end() ? found->second.get() : nullptr;
    const TextPosition lineStart = startOfLine(firstLine);
    const bool inOneLine = firstLine == lastLine && firstLine == newLastLine && kept &&
                           kept->replace(position - lineStart, removed, textOf(position, added));
    // Any other edit keeps the first line's layout before it (a line break
    // typed in a long line); what is composed is laid out anew with it.
    const bool headKept = !inOneLine && kept && m_preedit.isEmpty();
    if (headKept) {
        kept->replaceTail(position - lineStart, textOf(position, endOfLine(firstLine) - position));
        forgetLinesFrom(firstLine + 1, lastLine - firstLine, newLastLine - firstLine);
    } else if (!inOneLine) {
        forgetLinesFrom(firstLine, lastLine - firstLine + 1, newLastLine - firstLine + 1);
    }
    shiftWidest(firstLine, lastLine, newLastLine);
    if (m_wordWrap && (inOneLine || headKept) && !kept->settled())
        m_lineSettling.start(0, this);
    if (firstLine < m_rowsKnownTo) {
        measureRows(firstLine, newLastLine);
        m_rowsKnownTo = m_rowsKnownTo > lastLine ? m_rowsKnownTo + newLastLine - lastLine : newLastLine + 1;
    }
}

void TextView::afterEdit()
{
    updateScrollBars();
    restartBlink();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void TextView::deleteSelection()
{
    if (hasSelection())
        replaceSelection({});
}

void TextView::selectAll()
{
    setSelection(0, length());
    offerSelection();
}
