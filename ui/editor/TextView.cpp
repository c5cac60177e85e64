#include "ui/editor/TextView.h"

#include "core/text/LineBreaks.h"
#include "ui/app/CoreText.h"
#include "ui/editor/TextViewAccessible.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>

namespace {

constexpr int margin = 4;      // between the frame and the text
constexpr qreal tabStop = 80;  // pixels, as Qt's text widgets have it

} // namespace

TextView::TextView(std::shared_ptr<DocumentModel> document, QWidget *parent)
    : QAbstractScrollArea(parent), m_document(std::move(document))
{
    installTextViewAccessibility();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_document.get(), &DocumentModel::loaded, this, &TextView::followLoad);
    connect(m_document.get(), &DocumentModel::changed, this, &TextView::followChange);
    followLoad();
}

TextView::~TextView() = default;

QString TextView::textOf(qsizetype position, qsizetype length) const
{
    QString out(length, Qt::Uninitialized);
    text().copy(static_cast<std::size_t>(position), static_cast<std::size_t>(length),
                reinterpret_cast<char16_t *>(out.data()));
    return out;
}

qsizetype TextView::lineOf(qsizetype position) const
{
    const auto at = static_cast<std::size_t>(std::clamp<qsizetype>(position, 0, length()));
    return static_cast<qsizetype>(text().lineOfPosition(at));
}

qsizetype TextView::startOfLine(qsizetype line) const
{
    return static_cast<qsizetype>(text().lineStart(static_cast<std::size_t>(line)));
}

qsizetype TextView::endOfLine(qsizetype line) const
{
    return static_cast<qsizetype>(text().lineEnd(static_cast<std::size_t>(line)));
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

LaidOutLine &TextView::line(qsizetype index)
{
    auto found = m_lines.find(index);
    if (found != m_lines.end())
        return *found->second;
    const qsizetype start = startOfLine(index);
    auto laidOut = std::make_unique<LaidOutLine>(textOf(start, endOfLine(index) - start), style());
    if (!m_preedit.isEmpty() && index == lineOf(m_caret))
        laidOut->setPreedit(m_caret - start, m_preedit, m_preeditFormats);
    return *m_lines.emplace(index, std::move(laidOut)).first->second;
}

void TextView::forgetLayouts()
{
    m_lines.clear();
}

void TextView::forgetLinesFrom(qsizetype firstLine, qsizetype removedLines, qsizetype addedLines)
{
    std::map<qsizetype, std::unique_ptr<LaidOutLine>> kept;
    for (auto &[index, laidOut] : m_lines) {
        if (index < firstLine)
            kept.emplace(index, std::move(laidOut));
        else if (index >= firstLine + removedLines)
            kept.emplace(index - removedLines + addedLines, std::move(laidOut));
    }
    m_lines = std::move(kept);
}

void TextView::measureRows(qsizetype firstLine, qsizetype lastLine)
{
    if (!m_wordWrap)
        return;
    const LaidOutLine::Style lineStyle = style();
    // A line that cannot reach the edge takes one row without a layout:
    // most lines of a big file, which makes switching word wrap on cheap.
    const qreal widest = QFontMetricsF(lineStyle.font).maxWidth();
    const qreal fitting = lineStyle.wrapWidth / std::max<qreal>(1, widest);
    const auto fitsUnlaid = static_cast<std::size_t>(std::max<qreal>(0, fitting));
    const nolva::TextTree &tree = text();
    for (qsizetype index = firstLine; index <= lastLine; ++index) {
        const auto i = static_cast<std::size_t>(index);
        const std::size_t start = tree.lineStart(i);
        const std::size_t length = tree.lineEnd(i) - start;
        bool oneRow = length <= fitsUnlaid;
        if (oneRow) {
            tree.forEachChunk(start, length, [&oneRow](std::u16string_view chunk) {
                if (chunk.find(u'\t') != std::u16string_view::npos)
                    oneRow = false; // a tab may reach further than a character
            });
        }
        std::uint32_t rows = 1;
        if (!oneRow) {
            auto found = m_lines.find(index);
            rows = static_cast<std::uint32_t>(found != m_lines.end()
                                                  ? found->second->rowCount()
                                                  : LaidOutLine(textOf(static_cast<qsizetype>(start),
                                                                       static_cast<qsizetype>(length)),
                                                                lineStyle)
                                                        .rowCount());
        }
        if (m_rows.rows(i) != rows)
            m_rows.setRows(i, rows);
    }
}

void TextView::remeasureRowsFrom(qsizetype line)
{
    m_rowsKnownTo = std::min(m_rowsKnownTo, line);
    if (m_wordWrap && m_rowsKnownTo < static_cast<qsizetype>(text().lineCount()))
        m_rowMeasuring.start(0, this);
}

void TextView::measureRowsKeepingTheTop(qsizetype throughLine)
{
    const auto last = std::min(throughLine, static_cast<qsizetype>(text().lineCount()) - 1);
    if (!m_wordWrap || last < m_rowsKnownTo)
        return;
    // The line at the top stays there while the rows above it change.
    qsizetype topLine = 0;
    const qsizetype rowInLine = rowLineAndOffset(firstVisibleRow(), &topLine);
    measureRows(m_rowsKnownTo, last);
    m_rowsKnownTo = last + 1;
    if (m_rowsKnownTo >= static_cast<qsizetype>(text().lineCount()))
        m_rowMeasuring.stop();
    updateScrollBars();
    const auto top = static_cast<std::size_t>(topLine);
    scrollToRow(m_rows.rowsBefore(top) + std::min<quint64>(static_cast<quint64>(rowInLine), m_rows.rows(top) - 1));
}

void TextView::settleLines()
{
    constexpr int sliceMs = 8;
    QElapsedTimer slice;
    slice.start();
    bool more = false;
    for (auto &[index, laidOut] : m_lines) {
        if (laidOut->settled())
            continue;
        while (!laidOut->settled() && slice.elapsed() < sliceMs)
            laidOut->settleSome();
        if (index < m_rowsKnownTo)
            measureRows(index, index);
        more = more || !laidOut->settled();
    }
    if (!more)
        m_lineSettling.stop();
    updateScrollBars();
    viewport()->update();
}

void TextView::settleRowsThrough(qsizetype line)
{
    measureRowsKeepingTheTop(line);
}

void TextView::settleRowsThroughRow(quint64 row)
{
    constexpr qsizetype linesAtATime = 1024;
    while (m_wordWrap && m_rowsKnownTo < static_cast<qsizetype>(text().lineCount()) &&
           m_rows.rowsBefore(static_cast<std::size_t>(m_rowsKnownTo)) <= row)
        measureRowsKeepingTheTop(m_rowsKnownTo + linesAtATime - 1);
}

// Rows and scrolling ---------------------------------------------------------

quint64 TextView::rowCount() const
{
    return m_wordWrap ? m_rows.totalRows() : text().lineCount();
}

qsizetype TextView::rowLineAndOffset(quint64 row, qsizetype *lineIndex)
{
    row = std::min<quint64>(row, rowCount() - 1);
    if (!m_wordWrap) {
        *lineIndex = static_cast<qsizetype>(row);
        return 0;
    }
    const std::size_t index = m_rows.lineAtRow(row);
    *lineIndex = static_cast<qsizetype>(index);
    return static_cast<qsizetype>(row - m_rows.rowsBefore(index));
}

quint64 TextView::rowOfPosition(qsizetype position)
{
    const qsizetype index = lineOf(position);
    if (!m_wordWrap)
        return static_cast<quint64>(index);
    const qsizetype offset = std::clamp<qsizetype>(position, 0, length()) - startOfLine(index);
    return m_rows.rowsBefore(static_cast<std::size_t>(index)) + static_cast<quint64>(line(index).rowOf(offset));
}

qsizetype TextView::rowStart(quint64 row)
{
    qsizetype index = 0;
    const qsizetype rowInLine = rowLineAndOffset(row, &index);
    const auto start = startOfLine(index);
    return m_wordWrap ? start + line(index).row(static_cast<int>(rowInLine)).start : start;
}

qsizetype TextView::rowLength(quint64 row)
{
    qsizetype index = 0;
    const qsizetype rowInLine = rowLineAndOffset(row, &index);
    if (m_wordWrap)
        return line(index).row(static_cast<int>(rowInLine)).length;
    const auto i = static_cast<std::size_t>(index);
    return static_cast<qsizetype>(text().lineEnd(i) - text().lineStart(i));
}

quint64 TextView::firstVisibleRow() const
{
    return static_cast<quint64>(verticalScrollBar()->value());
}

void TextView::scrollToRow(quint64 row)
{
    verticalScrollBar()->setValue(static_cast<int>(std::min<quint64>(row, rowCount() - 1)));
}

int TextView::visibleRows() const
{
    return std::max(1, static_cast<int>((viewport()->height() - margin) / style().rowHeight));
}

QPoint TextView::textOrigin() const
{
    return {margin - horizontalScrollBar()->value(), margin};
}

void TextView::updateScrollBars()
{
    QScrollBar *vertical = verticalScrollBar();
    // The view goes down until the last row is at its top.
    vertical->setRange(0, static_cast<int>(std::min<quint64>(rowCount() - 1, INT_MAX)));
    vertical->setPageStep(visibleRows());
    vertical->setSingleStep(1);
    QScrollBar *horizontal = horizontalScrollBar();
    const int room = viewport()->width() - 2 * margin;
    horizontal->setRange(0, m_wordWrap ? 0 : std::max(0, static_cast<int>(std::ceil(m_widest)) + 2 - room));
    horizontal->setPageStep(std::max(1, room));
    horizontal->setSingleStep(20);
}

void TextView::ensureCaretVisible()
{
    // The rows above the caret are settled first: an estimate would let
    // the measuring push the caret out of view later.
    if (m_wordWrap)
        settleRowsThrough(lineOf(m_caret));
    const CaretPlace place = caretPlace();
    const quint64 first = firstVisibleRow();
    const auto rows = static_cast<quint64>(visibleRows());
    if (place.row < first)
        scrollToRow(place.row);
    else if (place.row >= first + rows)
        scrollToRow(place.row - rows + 1);
    if (m_wordWrap)
        return;
    const qsizetype index = lineOf(m_caret);
    noteWidth(index, line(index).width());
    updateScrollBars();
    QScrollBar *horizontal = horizontalScrollBar();
    const int room = viewport()->width() - 2 * margin;
    if (place.x < horizontal->value())
        horizontal->setValue(static_cast<int>(std::max<qreal>(0, place.x - room / 4)));
    else if (place.x > horizontal->value() + room - 2)
        horizontal->setValue(static_cast<int>(place.x - room + room / 4));
}

void TextView::noteWidth(qsizetype line, qreal width)
{
    if (width > m_widest) {
        m_widest = width;
        m_widestLine = line;
    }
}

void TextView::shiftWidest(qsizetype firstLine, qsizetype lastLine, qsizetype newLastLine)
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

void TextView::scrollContentsBy(int, int)
{
    viewport()->update();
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
    qsizetype topLine = 0;
    rowLineAndOffset(firstVisibleRow(), &topLine);
    m_wordWrap = on;
    forgetLayouts();
    remeasureRowsFrom(0);
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    scrollToRow(on ? m_rows.rowsBefore(static_cast<std::size_t>(topLine)) : static_cast<quint64>(topLine));
    viewport()->update();
}

// Painting -------------------------------------------------------------------

std::vector<TextView::ShownLine> TextView::layOutView()
{
    const qreal rowHeight = style().rowHeight;
    const int height = viewport()->height();
    qsizetype index = 0;
    const qsizetype rowsAbove = rowLineAndOffset(firstVisibleRow(), &index);
    qreal y = textOrigin().y() - static_cast<qreal>(rowsAbove) * rowHeight;
    const qsizetype firstLine = index;
    const auto lineCount = static_cast<qsizetype>(text().lineCount());
    std::vector<ShownLine> shown;
    for (; y < height && index < lineCount; ++index) {
        LaidOutLine &laidOut = line(index);
        shown.push_back({index, y});
        int rows = 1;
        if (m_wordWrap) {
            // A line shown is measured, whether or not the measuring has come to it.
            rows = laidOut.rowCount();
            if (m_rows.rows(static_cast<std::size_t>(index)) != static_cast<std::uint32_t>(rows))
                m_rows.setRows(static_cast<std::size_t>(index), static_cast<std::uint32_t>(rows));
        } else {
            noteWidth(index, laidOut.width());
        }
        y += rows * rowHeight;
    }
    // Lines far from the view go: a big file keeps only what is near it.
    const qsizetype lastLine = index;
    if (m_lines.size() > static_cast<std::size_t>(4 * (lastLine - firstLine) + 64)) {
        const qsizetype caretLine = lineOf(m_caret);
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

void TextView::paintEvent(QPaintEvent *)
{
    const std::vector<ShownLine> shown = layOutView();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const bool caretShown = m_caretShown && hasFocus();
    for (const ShownLine &shownLine : shown)
        drawLine(painter, shownLine, caretShown);
    if (caretShown && m_caretAtRowEnd)
        painter.fillRect(caretRect(), palette().text());
}

void TextView::drawLine(QPainter &painter, ShownLine shown, bool caretShown)
{
    LaidOutLine &laidOut = line(shown.index);
    const qreal rowHeight = style().rowHeight;
    const QRect area = viewport()->rect();
    const QPoint origin = textOrigin();
    const qsizetype lineStart = startOfLine(shown.index);
    int firstPiece = 0;
    if (!m_wordWrap && laidOut.pieceCount() > 1)
        firstPiece = laidOut.pieceIndexAt(laidOut.offsetAt(horizontalScrollBar()->value()));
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
        const qsizetype from = std::max<qsizetype>(selectionStart() - lineStart - piece.start, 0);
        const qsizetype to = std::min<qsizetype>(selectionEnd() - lineStart - piece.start, piece.length);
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
        const qsizetype caretOffset = m_caret - lineStart - piece.start;
        const bool lastPiece = i + 1 == laidOut.pieceCount();
        const bool caretHere =
            caretOffset >= 0 && (caretOffset < piece.length || (lastPiece && caretOffset == piece.length));
        if (caretShown && caretHere && !m_caretAtRowEnd)
            piece.layout->drawCursor(&painter, at, static_cast<int>(caretOffset) + m_preeditCursor, 1);
    }
    // A selected line break shows as a selected blank after the line, so
    // that a selection over empty lines can be seen.
    const qsizetype lineEnd = lineStart + laidOut.length();
    if (hasSelection() && selectionStart() <= lineEnd && selectionEnd() > lineEnd) {
        const qreal breakX = origin.x() + laidOut.xOf(laidOut.length());
        const qreal breakY = shown.y + laidOut.rowOf(laidOut.length()) * rowHeight;
        painter.fillRect(QRectF(breakX, breakY, QFontMetricsF(font()).horizontalAdvance(u' '), rowHeight),
                         palette().brush(QPalette::Highlight));
    }
}

// The caret and the selection -------------------------------------------

qsizetype TextView::keptPosition(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, length());
    // Never between the CR and the LF of a break.
    if (position > 0 && position < length() && text().at(static_cast<std::size_t>(position)) == u'\n' &&
        text().at(static_cast<std::size_t>(position - 1)) == u'\r')
        --position;
    return position;
}

void TextView::setSelection(qsizetype anchor, qsizetype caret)
{
    anchor = keptPosition(anchor);
    caret = keptPosition(caret);
    if (anchor == m_anchor && caret == m_caret)
        return;
    m_anchor = anchor;
    m_caret = caret;
    m_wantedX = -1;
    m_caretAtRowEnd = false;
    m_document->endTyping(); // typing elsewhere is a step of its own
    restartBlink();
    viewport()->update();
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

QRect TextView::characterRect(qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, length());
    const quint64 row = rowOfPosition(position);
    qsizetype index = 0;
    const qsizetype rowInLine = rowLineAndOffset(row, &index);
    LaidOutLine &laidOut = line(index);
    const qsizetype offset = position - startOfLine(index);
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
    const qsizetype index = lineOf(m_caret);
    LaidOutLine &laidOut = line(index);
    const qsizetype offset = m_caret - startOfLine(index);
    // At a wrapped row's end the caret is on that row, found from the
    // character before it.
    const qsizetype probe = m_caretAtRowEnd && offset > 0 ? offset - 1 : offset;
    const LaidOutLine::Piece piece = laidOut.pieceAt(probe);
    // What is being composed stands in the layout at the caret, and the
    // caret within it: its row may be a later one when it wraps.
    const int inLayout = static_cast<int>(offset - piece.start) + m_preeditCursor;
    QTextLine textLine = piece.layout->lineForTextPosition(static_cast<int>(probe - piece.start) + m_preeditCursor);
    if ((!textLine.isValid() || textLine.lineNumber() >= piece.rows) && piece.layout->lineCount() > 0)
        textLine = piece.layout->lineAt(std::min(piece.layout->lineCount(), piece.rows) - 1);
    quint64 row = static_cast<quint64>(index);
    if (m_wordWrap) {
        const int rowInLine = piece.firstRow + (textLine.isValid() ? textLine.lineNumber() : 0);
        row = m_rows.rowsBefore(static_cast<std::size_t>(index)) + static_cast<quint64>(rowInLine);
    }
    return {row, piece.x + (textLine.isValid() ? textLine.cursorToX(inLayout) : 0)};
}

QRect TextView::caretRect()
{
    const CaretPlace place = caretPlace();
    const QPoint origin = textOrigin();
    const qreal rowHeight = style().rowHeight;
    const qreal y = origin.y() + (static_cast<qreal>(place.row) - static_cast<qreal>(firstVisibleRow())) * rowHeight;
    return QRectF(origin.x() + place.x, y, 1, rowHeight).toAlignedRect();
}

qsizetype TextView::positionInRow(quint64 row, qreal x)
{
    qsizetype index = 0;
    const qsizetype rowInLine = rowLineAndOffset(row, &index);
    const auto lineStart = startOfLine(index);
    return keptPosition(lineStart + line(index).offsetAt(x, static_cast<int>(rowInLine)));
}

qsizetype TextView::positionAt(QPoint viewportPoint)
{
    const QPoint origin = textOrigin();
    const qreal rowsDown = std::floor((viewportPoint.y() - origin.y()) / style().rowHeight);
    const qint64 row = std::clamp<qint64>(static_cast<qint64>(firstVisibleRow()) + static_cast<qint64>(rowsDown), 0,
                                          static_cast<qint64>(rowCount()) - 1);
    return positionInRow(static_cast<quint64>(row), viewportPoint.x() - origin.x());
}

// Edits ----------------------------------------------------------------------

void TextView::followLoad()
{
    m_anchor = m_caret = 0;
    m_widest = 0;
    m_widestLine = -1;
    m_lineCount = static_cast<qsizetype>(text().lineCount());
    m_rows.reset(text().lineCount());
    forgetLayouts();
    m_rowsKnownTo = 0;
    remeasureRowsFrom(0);
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void TextView::replace(qsizetype position, qsizetype removed, QStringView newText, Step step)
{
    position = keptPosition(position);
    removed = keptPosition(position + removed) - position;
    // Told to accessibility as a removal and an insertion, which needs the
    // text that goes.
    QString removedText;
    if (QAccessible::isActive())
        removedText = textOf(position, removed);
    m_reportingEdit = true;
    const nolva::TextChange change = m_document->replace(static_cast<std::size_t>(position),
                                                         static_cast<std::size_t>(removed), coreView(newText), step);
    m_reportingEdit = false;
    if (QAccessible::isActive()) {
        if (!removedText.isEmpty()) {
            QAccessibleTextRemoveEvent gone(this, static_cast<int>(position), removedText);
            QAccessible::updateAccessibility(&gone);
        }
        if (change.added > 0) {
            QAccessibleTextInsertEvent came(this, static_cast<int>(position),
                                            textOf(position, static_cast<qsizetype>(change.added)));
            QAccessible::updateAccessibility(&came);
        }
    }
}

void TextView::replaceSelection(QStringView newText, Step step)
{
    replace(selectionStart(), selectionEnd() - selectionStart(), newText, step);
}

bool TextView::replaceRanges(const std::vector<nolva::TextDocument::Range> &ranges, QStringView replacement)
{
    if (!m_document->replaceRanges(ranges, coreView(replacement)))
        return false;
    setSelection(0, 0);
    return true;
}

void TextView::moveSelection(qsizetype to)
{
    const qsizetype start = selectionStart();
    const qsizetype moved = selectionEnd() - start;
    to = keptPosition(to);
    if (moved == 0 || (to >= start && to <= start + moved))
        return;
    m_document->move(static_cast<std::size_t>(start), static_cast<std::size_t>(moved), static_cast<std::size_t>(to));
    ensureCaretVisible();
    const qsizetype landed = to > start ? to - moved : to;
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

void TextView::followChange(nolva::TextChange change, bool manyEdits)
{
    const auto position = static_cast<qsizetype>(change.position);
    const auto removed = static_cast<qsizetype>(change.removed);
    const auto added = static_cast<qsizetype>(change.added);
    const qsizetype linesBefore = m_lineCount;
    m_lineCount = static_cast<qsizetype>(text().lineCount());
    const qsizetype firstLine = lineOf(position);
    const qsizetype newLastLine = lineOf(position + added);
    const qsizetype lastLine = newLastLine - (m_lineCount - linesBefore);
    // A line's rows stay with the break that starts it: the lines whose
    // breaks went give way to the new ones, one row each until measured.
    m_rows.replaceLines(static_cast<std::size_t>(firstLine) + 1, static_cast<std::size_t>(lastLine - firstLine),
                        static_cast<std::size_t>(newLastLine - firstLine));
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
}

// An edit within one line keeps that line's layout but for the piece it
// touched; any other lays out the lines it touched anew.
void TextView::followOneEdit(qsizetype position, qsizetype removed, qsizetype added, qsizetype firstLine,
                             qsizetype lastLine, qsizetype newLastLine)
{
    const auto kept = m_lines.find(firstLine);
    const bool inOneLine = firstLine == lastLine && firstLine == newLastLine && kept != m_lines.end() &&
                           kept->second->replace(position - startOfLine(firstLine), removed, textOf(position, added));
    if (!inOneLine)
        forgetLinesFrom(firstLine, lastLine - firstLine + 1, newLastLine - firstLine + 1);
    shiftWidest(firstLine, lastLine, newLastLine);
    if (m_wordWrap && inOneLine && !kept->second->settled())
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
    viewport()->update();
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
