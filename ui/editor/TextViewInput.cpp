// What the view does with the keyboard, the mouse, the clipboard, drag and
// drop, and an input method.
#include "ui/editor/TextView.h"
#include "ui/editor/SteadyScrollBar.h"

#include "core/text/TextBoundaries.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextCharFormat>

#include <algorithm>

using nolva::TextPosition;

namespace {

constexpr int autoScrollInterval = 50; // ms between steps while a drag selects past an edge

// The keys the view acts on itself, which no shortcut may take from it.
bool isEditingKey(const QKeyEvent &event)
{
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
        QKeySequence::Delete, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
        QKeySequence::SelectAll, QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord, QKeySequence::MoveToNextLine,
        QKeySequence::MoveToPreviousLine, QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument, QKeySequence::MoveToNextPage,
        QKeySequence::MoveToPreviousPage, QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord, QKeySequence::SelectNextLine,
        QKeySequence::SelectPreviousLine, QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument, QKeySequence::SelectNextPage,
        QKeySequence::SelectPreviousPage, QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator};
    for (QKeySequence::StandardKey key : keys) {
        if (event.matches(key))
            return true;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return modifiers == Qt::NoModifier && !event.text().isEmpty() && event.text().front().isPrint();
}

bool breaksTheLine(const QKeyEvent &event)
{
    // Every Enter inserts a line break, whatever modifier is held with it.
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

bool TextView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEditingKey(*key) || breaksTheLine(*key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Moving the caret ----------------------------------------------------------

bool TextView::focusNextPrevChild(bool)
{
    // Tab types a tab: it never takes the focus to the next control.
    return false;
}

namespace {

// How far around the caret a boundary question reads: a character of more
// code units than this is cut, a run of blanks longer is crossed in steps.
constexpr TextPosition characterReach = 256;
constexpr TextPosition wordReach = 1024;

bool breakAt(const nolva::TextTree &text, TextPosition position)
{
    return position >= 0 && position + 1 < text.length() && text.at(position) == u'\r' &&
           text.at(position + 1) == u'\n';
}

} // namespace

TextView::Stretch TextView::around(TextPosition position, TextPosition reach) const
{
    const TextPosition index = lineOf(position);
    const TextPosition lineStart = startOfLine(index);
    const TextPosition lineEnd = endOfLine(index);
    // A short line is read whole, so that its characters are cut as they
    // are from its start (a run of flags pairs from there).
    const bool whole = lineEnd - lineStart <= 4 * reach;
    const TextPosition start = whole ? lineStart : std::max(lineStart, position - reach);
    const TextPosition end = whole ? lineEnd : std::min(lineEnd, position + reach);
    return {start, text().text(start, end - start)};
}

TextPosition TextView::askAround(TextPosition position, TextPosition reach, BoundaryQuestion question) const
{
    const Stretch stretch = around(position, reach);
    return stretch.start +
           static_cast<TextPosition>(question(stretch.text, static_cast<std::size_t>(position - stretch.start)));
}

TextPosition TextView::nextCharacter(TextPosition position) const
{
    if (position >= length())
        return length();
    if (breakAt(text(), position))
        return position + 2;
    return askAround(position, characterReach, nolva::nextCharacterBoundary);
}

TextPosition TextView::previousCharacter(TextPosition position) const
{
    if (position <= 0)
        return 0;
    if (breakAt(text(), position - 2))
        return position - 2;
    return askAround(position, characterReach, nolva::previousCharacterBoundary);
}

TextPosition TextView::previousCodePoint(TextPosition position) const
{
    if (position <= 0)
        return 0;
    if (breakAt(text(), position - 2))
        return position - 2;
    const bool pair = position >= 2 && QChar::isLowSurrogate(at(position - 1)) && QChar::isHighSurrogate(at(position - 2));
    return position - (pair ? 2 : 1);
}

TextPosition TextView::nextWord(TextPosition position) const
{
    if (position >= endOfLine(lineOf(position)))
        return nextCharacter(position);
    return askAround(position, wordReach, nolva::nextWordStart);
}

TextPosition TextView::previousWord(TextPosition position) const
{
    if (position <= startOfLine(lineOf(position)))
        return previousCharacter(position);
    return askAround(position, wordReach, nolva::previousWordStart);
}

std::pair<TextPosition, TextPosition> TextView::wordAt(TextPosition position) const
{
    const Stretch stretch = around(position, wordReach);
    const nolva::WordPiece piece = nolva::wordPieceAt(stretch.text, static_cast<std::size_t>(position - stretch.start));
    return {stretch.start + static_cast<TextPosition>(piece.start), stretch.start + static_cast<TextPosition>(piece.end)};
}

TextPosition TextView::characterUnder(QPoint viewportPoint)
{
    // The nearest caret place may be after the character the pointer is on.
    const TextPosition at = positionAt(viewportPoint);
    if (at > startOfLine(lineOf(at)) && viewportPoint.x() < characterRect(at).left())
        return previousCharacter(at);
    return at;
}

bool TextView::rightToLeft(TextPosition line) const
{
    // A line takes the direction of its first strong character, as a
    // layout of it does.
    constexpr TextPosition looked = 4096;
    const TextPosition start = startOfLine(line);
    const TextPosition shown = std::min(endOfLine(line) - start, looked);
    return textOf(start, shown).isRightToLeft();
}

TextPosition TextView::rowEnd(TextPosition row)
{
    const TextPosition start = rowStart(row);
    const TextPosition end = start + rowLength(row);
    // A row that wraps at a blank ends before the blank, as in Qt's and
    // KDE's text areas: what is typed there goes on at the row's last word.
    if (end > start && end < endOfLine(lineOf(start)) && QChar::isSpace(at(end - 1)))
        return end - 1;
    return keptPosition(end);
}

bool TextView::startsAWrappedRow(TextPosition position)
{
    if (!m_wordWrap)
        return false;
    const TextPosition index = lineOf(position);
    const TextPosition offset = position - startOfLine(index);
    LaidOutLine &laidOut = line(index);
    return offset > 0 && offset < laidOut.length() && laidOut.row(laidOut.rowOf(offset)).start == offset;
}

void TextView::moveCaret(TextPosition position, bool select, bool toRowEnd)
{
    const qreal wantedX = m_wantedX;
    setSelection(select ? m_anchor : position, position);
    m_wantedX = wantedX;
    // The end of a wrapped row is also the start of the next: after End the
    // caret stays at the end of its row, as in Qt's own text widgets.
    m_caretAtRowEnd = toRowEnd && startsAWrappedRow(position);
    if (m_caretAtRowEnd)
        viewport()->update(caretArea());
    ensureCaretVisible();
    if (select)
        offerSelection();
}

// The keyboard ----------------------------------------------------------------

namespace {

// Typing joins one step until a pause this long.
constexpr TextPosition typingPauseMs = 2000;

// Backspace takes a character only by itself or with Shift: with Alt or
// Ctrl it is another command, or none.
bool plainBackspace(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Backspace &&
           !(event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

} // namespace

void TextView::keyPressEvent(QKeyEvent *event)
{
    const SteadyScrollBar::Hold horizontal(horizontalScrollBar());
    const SteadyScrollBar::Hold vertical(verticalScrollBar());
    if (runCommandKey(*event) || moveByKey(*event))
        return;
    // A pause ends the step that typing and deleting join. The time is the
    // event's, so that a key that waited in a busy queue counts as typed
    // when it was.
    const TextPosition typedAt = event->timestamp();
    if (m_lastTypedAt && typedAt - *m_lastTypedAt > typingPauseMs)
        m_document->endTyping();
    m_lastTypedAt = typedAt;
    if (deleteByKey(*event) || typeByKey(*event))
        return;
    event->ignore();
}

bool TextView::runCommandKey(const QKeyEvent &event)
{
    static constexpr struct {
        QKeySequence::StandardKey key;
        void (*run)(TextView &);
    } commands[] = {
        {QKeySequence::Undo, [](TextView &view) { view.undo(); }},
        {QKeySequence::Redo, [](TextView &view) { view.redo(); }},
        {QKeySequence::Cut, [](TextView &view) { view.cut(); }},
        {QKeySequence::Copy, [](TextView &view) { view.copy(); }},
        {QKeySequence::Paste, [](TextView &view) { view.paste(); }},
        {QKeySequence::SelectAll, [](TextView &view) { view.selectAll(); }},
    };
    for (const auto &command : commands) {
        if (event.matches(command.key)) {
            command.run(*this);
            return true;
        }
    }
    return false;
}

bool TextView::moveByKey(const QKeyEvent &event)
{
    using Key = QKeySequence::StandardKey;
    static constexpr struct {
        Key move;
        Key select;
        Move to;
    } moves[] = {
        {Key::MoveToNextChar, Key::SelectNextChar, Move::NextCharacter},
        {Key::MoveToPreviousChar, Key::SelectPreviousChar, Move::PreviousCharacter},
        {Key::MoveToNextWord, Key::SelectNextWord, Move::NextWord},
        {Key::MoveToPreviousWord, Key::SelectPreviousWord, Move::PreviousWord},
        {Key::MoveToNextLine, Key::SelectNextLine, Move::RowBelow},
        {Key::MoveToPreviousLine, Key::SelectPreviousLine, Move::RowAbove},
        {Key::MoveToStartOfLine, Key::SelectStartOfLine, Move::RowStart},
        {Key::MoveToEndOfLine, Key::SelectEndOfLine, Move::RowEnd},
        {Key::MoveToStartOfDocument, Key::SelectStartOfDocument, Move::TextStart},
        {Key::MoveToEndOfDocument, Key::SelectEndOfDocument, Move::TextEnd},
        {Key::MoveToNextPage, Key::SelectNextPage, Move::PageDown},
        {Key::MoveToPreviousPage, Key::SelectPreviousPage, Move::PageUp},
    };
    for (const auto &move : moves) {
        const bool select = event.matches(move.select);
        if (select || event.matches(move.move)) {
            moveCaretBy(move.to, select);
            return true;
        }
    }
    return false;
}

void TextView::moveCaretBy(Move move, bool select)
{
    const bool byCharacter = move == Move::NextCharacter || move == Move::PreviousCharacter;
    const bool byWord = move == Move::NextWord || move == Move::PreviousWord;
    // In a line that runs right to left, Left goes on in the text. Asked
    // only for the keys that go left or right, not for every key typed.
    const bool reversed = (byCharacter || byWord) && rightToLeft(lineOf(m_caret));
    const bool onwards = (move == Move::NextCharacter || move == Move::NextWord) != reversed;
    // Left and Right with a selection go to its edge.
    if (byCharacter && !select && hasSelection())
        return moveCaret(onwards ? selectionEnd() : selectionStart(), false);
    // Up and Down, and the page keys, keep the column the caret started from.
    const bool keepsColumn =
        move == Move::RowBelow || move == Move::RowAbove || move == Move::PageDown || move == Move::PageUp;
    if (!keepsColumn)
        m_wantedX = -1;
    TextPosition to = 0;
    switch (move) {
    case Move::NextCharacter:
    case Move::PreviousCharacter:
        to = onwards ? nextCharacter(m_caret) : previousCharacter(m_caret);
        break;
    case Move::NextWord:
    case Move::PreviousWord:
        to = onwards ? nextWord(m_caret) : previousWord(m_caret);
        break;
    case Move::RowBelow:
        to = positionRowsAway(1);
        break;
    case Move::RowAbove:
        to = positionRowsAway(-1);
        break;
    case Move::RowStart:
        to = rowStart(caretPlace().row);
        break;
    case Move::RowEnd:
        to = rowEnd(caretPlace().row);
        break;
    case Move::TextStart:
        to = 0;
        break;
    case Move::TextEnd:
        to = length();
        break;
    case Move::PageDown:
        scrollToRow(firstVisibleRow() + visibleRows());
        to = positionRowsAway(visibleRows());
        break;
    case Move::PageUp:
        scrollToRow(firstVisibleRow() - std::min<TextPosition>(firstVisibleRow(), visibleRows()));
        to = positionRowsAway(-visibleRows());
        break;
    }
    moveCaret(to, select, move == Move::RowEnd);
}

TextPosition TextView::positionRowsAway(TextPosition rows)
{
    const CaretPlace place = caretPlace();
    if (m_wantedX < 0)
        m_wantedX = place.x;
    // Past the first or the last row: the start or the end of the text.
    const TextPosition target = place.row + rows;
    if (target < 0)
        return 0;
    if (target >= rowCount())
        return length();
    return positionInRow(target, m_wantedX);
}

bool TextView::deleteByKey(const QKeyEvent &event)
{
    using Key = QKeySequence::StandardKey;
    const auto matches = [&event](Key key) { return event.matches(key); };
    const bool deleting = plainBackspace(event) || matches(Key::Delete) || matches(Key::DeleteStartOfWord) ||
                          matches(Key::DeleteEndOfWord) || matches(Key::DeleteEndOfLine) ||
                          matches(Key::DeleteCompleteLine);
    if (!deleting)
        return false;
    // A selection goes whole; else a word, the rest of the line or its
    // break, a whole character forwards, a code point back.
    const TextPosition lineStart = startOfLine(lineOf(m_caret));
    const TextPosition lineEnd = endOfLine(lineOf(m_caret));
    if (hasSelection())
        replaceSelection({});
    else if (matches(Key::DeleteStartOfWord))
        replace(previousWord(m_caret), m_caret - previousWord(m_caret), {});
    else if (matches(Key::DeleteEndOfWord))
        replace(m_caret, nextWord(m_caret) - m_caret, {});
    else if (matches(Key::DeleteEndOfLine))
        replace(m_caret, (m_caret < lineEnd ? lineEnd : nextCharacter(m_caret)) - m_caret, {});
    else if (matches(Key::DeleteCompleteLine))
        replace(lineStart, lineEnd - lineStart, {});
    else if (plainBackspace(event))
        replace(previousCodePoint(m_caret), m_caret - previousCodePoint(m_caret), {}, Step::Typed);
    else
        replace(m_caret, nextCharacter(m_caret) - m_caret, {}, Step::Typed);
    ensureCaretVisible();
    return true;
}

namespace {
// Whether a key's text is typed, as Qt's own text widgets take it: a
// character that prints, of any plane (the first of a surrogate pair does
// not print on its own), one for private use, or a joiner or a direction
// mark.
bool typesText(const QString &text)
{
    if (text.isEmpty())
        return false;
    const bool pair = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
    const char32_t c = pair ? QChar::surrogateToUcs4(text[0], text[1]) : text[0].unicode();
    const QChar::Category category = QChar::category(c);
    return QChar::isPrint(c) || category == QChar::Other_PrivateUse || category == QChar::Other_Format;
}
} // namespace

bool TextView::typeByKey(const QKeyEvent &event)
{
    QString typed;
    if (breaksTheLine(event)) {
        emit characterTyped(u'\r');
        typed = QStringLiteral("\r\n");
    } else if (event.key() == Qt::Key_Tab && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit characterTyped(u'\t');
        typed = QStringLiteral("\t");
    } else {
        const QString eventText = event.text();
        const Qt::KeyboardModifiers held = event.modifiers();
        const bool command = (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                             !(held & Qt::GroupSwitchModifier);
        if (command || !typesText(eventText))
            return false;
        emit characterTyped(eventText.front());
        typed = eventText;
    }
    // A line break is a step of its own.
    const bool lineBreak = typed == QStringLiteral("\r\n");
    if (lineBreak)
        m_document->endTyping();
    replaceSelection(typed, Step::Typed);
    if (lineBreak)
        m_document->endTyping();
    ensureCaretVisible();
    return true;
}

void TextView::keyReleaseEvent(QKeyEvent *event)
{
    QAbstractScrollArea::keyReleaseEvent(event);
    // X11 reports a held key as release and press pairs; only the last
    // release is the user letting go.
    if (!event->isAutoRepeat())
        emit keyReleased(event->key());
}

// The clipboard ---------------------------------------------------------------

QString TextView::clipboardText() const
{
    // Other programs on Linux break lines with LF; a paste here makes
    // them CR LF again.
    QString text = selectedText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void TextView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(clipboardText());
}

void TextView::cut()
{
    if (!hasSelection())
        return;
    copy();
    replaceSelection({});
    ensureCaretVisible();
}

void TextView::pasteFrom(const QMimeData *source)
{
    // Only text is ever pasted, as the plain text it is; an empty clipboard
    // or one without text pastes nothing.
    if (!source || !source->hasText())
        return;
    replaceSelection(source->text());
    ensureCaretVisible();
}

void TextView::paste()
{
    pasteFrom(QGuiApplication::clipboard()->mimeData());
}

void TextView::offerSelection() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(clipboardText(), QClipboard::Selection);
}

// The mouse ---------------------------------------------------------------------

void TextView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            return;
        const TextPosition at = positionAt(point);
        setSelection(at, at);
        pasteFrom(clipboard->mimeData(QClipboard::Selection));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_leftPressedHere = true;
    m_pressPoint = point;
    const bool tripleClick = m_sinceDoubleClick.isValid() &&
                             m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                             (point - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    m_sinceDoubleClick.invalidate();
    if (tripleClick) {
        // The line with its break.
        const TextPosition line = lineOf(positionAt(point));
        const TextPosition end = line + 1 < lineCount() ? startOfLine(line + 1) : length();
        m_selecting = false;
        setSelection(startOfLine(line), end);
        offerSelection();
        return;
    }
    const TextPosition at = positionAt(point);
    if (hasSelection() && at >= selectionStart() && at < selectionEnd() && !(event->modifiers() & Qt::ShiftModifier)) {
        m_dragPending = true; // a drag carries the selection; a click puts the caret
        return;
    }
    m_selecting = true;
    m_selectingWords = false;
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : at, at);
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    m_leftPressedHere = true;
    const QPoint point = event->position().toPoint();
    m_sinceDoubleClick.start();
    m_doubleClickPoint = point;
    // The word, the run of blanks or the mark under the pointer; never a
    // line break, so an empty line selects nothing.
    const auto [start, end] = wordAt(characterUnder(point));
    m_wordAnchorStart = start;
    m_wordAnchorEnd = end;
    m_selecting = true;
    m_selectingWords = true;
    setSelection(start, end);
    offerSelection();
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    if (m_dragPending) {
        if ((point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragPending = false;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setText(clipboardText());
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        // A move into another program takes the text away from here.
        if (done == Qt::MoveAction && drag->target() != viewport() && drag->target() != this)
            deleteSelection();
        return;
    }
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    TextPosition at = positionAt(point);
    if (m_selectingWords) {
        // A drag after a double click selects whole words.
        const auto [start, end] = wordAt(characterUnder(point));
        if (at < m_wordAnchorStart)
            setSelection(m_wordAnchorEnd, start);
        else
            setSelection(m_wordAnchorStart, std::max(end, m_wordAnchorEnd));
    } else {
        setSelection(m_anchor, at);
    }
    ensureCaretVisible();
    // Past an edge the view goes on scrolling while the button is held.
    if (viewport()->rect().contains(point))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(autoScrollInterval, this);
}

void TextView::mouseReleaseEvent(QMouseEvent *event)
{
    m_autoScroll.stop();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (m_dragPending) {
        m_dragPending = false;
        const TextPosition at = positionAt(point);
        setSelection(at, at);
    }
    if (m_selecting)
        offerSelection();
    m_selecting = false;
    const bool clickedHere = m_leftPressedHere && viewport()->rect().contains(point);
    m_leftPressedHere = false;
    if (clickedHere)
        emit clicked();
}

void TextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_rowMeasuring.timerId()) {
        // A slice of the measuring at a time, so that the window keeps answering.
        constexpr TextPosition linesAtATime = 256;
        constexpr int sliceMs = 8;
        QElapsedTimer slice;
        slice.start();
        while (m_rowMeasuring.isActive() && slice.elapsed() < sliceMs)
            measureRowsKeepingTheTop(m_rowsKnownTo + linesAtATime - 1);
    } else if (event->timerId() == m_lineSettling.timerId()) {
        settleLines();
    } else if (event->timerId() == m_blink.timerId()) {
        m_caretShown = !m_caretShown;
        viewport()->update(caretArea());
    } else if (event->timerId() == m_autoScroll.timerId()) {
        const QRect area = viewport()->rect();
        const QPoint point = m_lastMousePoint;
        if (point.y() < area.top())
            scrollToRow(firstVisibleRow() - std::min<TextPosition>(firstVisibleRow(), 1));
        else if (point.y() > area.bottom())
            scrollToRow(firstVisibleRow() + 1);
        QScrollBar *horizontal = horizontalScrollBar();
        if (point.x() < area.left())
            horizontal->setValue(horizontal->value() - horizontal->singleStep());
        else if (point.x() > area.right())
            horizontal->setValue(horizontal->value() + horizontal->singleStep());
        setSelection(m_anchor, positionAt(QPoint(std::clamp(point.x(), area.left(), area.right()),
                                                 std::clamp(point.y(), area.top(), area.bottom()))));
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

// The context menu, in the words of Qt's own text widgets (so translated with them).

QMenu *TextView::contextMenu()
{
    auto *menu = new QMenu(this);
    const auto add = [this, menu](const char *text, QKeySequence::StandardKey key, bool enabled, auto act) {
        QAction *action = menu->addAction(QCoreApplication::translate("QWidgetTextControl", text), this, act);
        action->setShortcut(QKeySequence(key));
        action->setEnabled(enabled);
        action->setObjectName(QString::fromLatin1(text).remove(u'&'));
    };
    const bool clipboardHasText = QGuiApplication::clipboard()->mimeData() &&
                                  QGuiApplication::clipboard()->mimeData()->hasText();
    add("&Undo", QKeySequence::Undo, canUndo(), [this] { undo(); });
    add("&Redo", QKeySequence::Redo, canRedo(), [this] { redo(); });
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, hasSelection(), [this] { cut(); });
    add("&Copy", QKeySequence::Copy, hasSelection(), [this] { copy(); });
    add("&Paste", QKeySequence::Paste, clipboardHasText, [this] { paste(); });
    QAction *remove = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Delete"), this,
                                      [this] { deleteSelection(); });
    remove->setEnabled(hasSelection());
    remove->setObjectName(QStringLiteral("Delete"));
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, length() > 0, [this] { selectAll(); });
    return menu;
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = contextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Drag and drop -------------------------------------------------------------

void TextView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TextView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasText())
        return event->ignore();
    event->acceptProposedAction();
}

void TextView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText())
        return event->ignore();
    const TextPosition at = positionAt(event->position().toPoint());
    const bool fromHere = event->source() == this || event->source() == viewport();
    if (fromHere && event->dropAction() == Qt::MoveAction) {
        if (at >= selectionStart() && at <= selectionEnd())
            return event->ignore(); // onto itself: nothing moves
        moveSelection(at);
        event->setDropAction(Qt::CopyAction); // the text has moved; the source must not take it again
        event->accept();
        setFocus();
        return;
    }
    setSelection(at, at);
    pasteFrom(event->mimeData());
    event->accept();
    setFocus();
}

// Input methods ----------------------------------------------------------------

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    // The caret's line is laid out again, before and after a commit.
    m_lines.erase(lineOf(m_caret));
    const bool composing = !event->preeditString().isEmpty();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0 || (composing && hasSelection())) {
        if (event->replacementLength() > 0 && !hasSelection()) {
            const TextPosition from = std::clamp<TextPosition>(m_caret + event->replacementStart(), 0, length());
            setSelection(from, std::min(length(), from + event->replacementLength()));
        }
        // What is composed takes the selection's place at once, as in
        // Qt's own text widgets: the old text is not shown beside it.
        m_preedit.clear();
        replaceSelection(event->commitString());
    }
    m_preedit = event->preeditString();
    m_preeditFormats.clear();
    m_preeditCursor = 0;
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
            if (format.isValid())
                m_preeditFormats.append({attribute.start,
                                         attribute.length, format});
        }
    }
    if (m_preedit.isEmpty())
        m_preeditCursor = 0;
    m_lines.erase(lineOf(m_caret));
    // The caret moves with the composing: the view follows it, and so does
    // the candidate window.
    line(lineOf(m_caret));
    if (m_wordWrap)
        measureRows(lineOf(m_caret), lineOf(m_caret));
    ensureCaretVisible();
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    viewport()->update();
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<TextView *>(this); // a layout may be made for the answer
    // Around the caret: its line, or a stretch of a long one.
    constexpr TextPosition around = 1024;
    const TextPosition index = lineOf(m_caret);
    const TextPosition from = std::max(startOfLine(index), m_caret - around);
    const TextPosition to = std::min(endOfLine(index), m_caret + around);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(self->caretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(m_caret - from);
    case Qt::ImAnchorPosition:
        return static_cast<int>(std::clamp(m_anchor, from, to) - from);
    case Qt::ImSurroundingText:
        return textOf(from, to - from);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(m_caret);
    case Qt::ImTextBeforeCursor:
        return textOf(from, m_caret - from);
    case Qt::ImTextAfterCursor:
        return textOf(m_caret, to - m_caret);
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
