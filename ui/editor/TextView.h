#pragma once

#include "core/layout/LineRows.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/LaidOutLine.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMimeData;
class QMenu;
class QPainter;

// The text area of a document slot: shows a document and edits it as the
// user types, clicks and drags, and follows every change of it, whoever
// made it. Only the lines in view are laid out.
// Positions are the document's: UTF-16 code units, a line break the two
// characters CR LF. While word wrap is on, a line takes as many display
// rows as it wraps into; without it, one.
class TextView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using TextPosition = nolva::TextPosition;

    // The view shares the document, so that it never shows one that is gone.
    explicit TextView(std::shared_ptr<DocumentModel> document, QWidget *parent = nullptr);
    ~TextView() override;

    DocumentModel &document() const { return *m_document; }
    std::shared_ptr<DocumentModel> sharedDocument() const { return m_document; }
    const nolva::TextTree &text() const { return m_document->text(); }
    TextPosition length() const { return text().length(); }
    QString textOf(TextPosition position, TextPosition length) const;

    using Step = DocumentModel::Step;
    // [position, position + removed) becomes `text` with its line breaks
    // made CR LF; the caret ends after it.
    void replace(TextPosition position, TextPosition removed, QStringView text, Step step = Step::Own);
    void replaceSelection(QStringView text, Step step = Step::Own);
    bool replaceRanges(const std::vector<DocumentModel::Range> &ranges, QStringView replacement);
    bool canUndo() const { return m_document->canUndo(); }
    bool canRedo() const { return m_document->canRedo(); }
    void undo();
    void redo();

    TextPosition caret() const { return m_caret; }
    TextPosition anchor() const { return m_anchor; }
    TextPosition selectionStart() const { return std::min(m_anchor, m_caret); }
    TextPosition selectionEnd() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }
    QString selectedText() const;
    // Both ends kept in the text and out of a CR LF; scrolls nothing.
    void setSelection(TextPosition anchor, TextPosition caret);

    // A selected stretch moves to `to` (outside it) as one step, and stays selected.
    void moveSelection(TextPosition to);

    void cut();
    void copy() const;
    void paste();
    void selectAll();
    void deleteSelection();

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);

    // Display rows: lines without word wrap. While word wrap is on, a line
    // counts the rows it last measured (one at first) until the view,
    // measuring while the window is idle, comes to it, keeping the line at
    // the top where it is. The caret's line and the lines shown are always
    // measured. settleAllRows() makes every count exact at once; the
    // questions of a key (the caret's row, a row's text) only measure the
    // lines up to theirs when few are left, so that a key answers at once
    // in a big text, with counts that may still grow.
    void settleAllRows();
    void settleRowsNear(TextPosition line);
    void settleRowsNearRow(TextPosition row);
    // No row count through this line is an estimate still.
    bool rowsSettledThrough(TextPosition line) const;
    TextPosition rowCount() const;
    TextPosition rowOfPosition(TextPosition position);
    TextPosition rowStart(TextPosition row);
    TextPosition rowLength(TextPosition row);
    TextPosition firstVisibleRow() const;
    // The view shows `row` at its top; the last row is the lowest it goes.
    void scrollToRow(TextPosition row);
    void ensureCaretVisible();

    // The line of a position (clamped to the text).
    TextPosition lineOf(TextPosition position) const;

    // The caret's rectangle in the view's viewport.
    QRect caretRect();
    // What drawing the caret may touch.
    QRect caretArea();
    TextPosition positionAt(QPoint viewportPoint);
    QRect characterRect(TextPosition position);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // A typed character before it goes in; CR for a key that breaks the line.
    void characterTyped(QChar character);
    // A key let go after the view has acted on it; a held key once, at the end.
    void keyReleased(int key);
    // The left button pressed on the text and released over it.
    void clicked();
    // The measuring while idle has come past the caret's line, or has cut
    // the caret's long line whole: its row is now exact. (Told again at
    // times when nothing changed.)
    void caretRowSettled();

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // The line questions of the text, in the view's own numbers.
    TextPosition startOfLine(TextPosition line) const;
    TextPosition endOfLine(TextPosition line) const;
    TextPosition lineCount() const;
    char16_t at(TextPosition position) const;
    bool hasTab(TextPosition position, TextPosition length) const;

    LaidOutLine &line(TextPosition index);
    LaidOutLine::Style style() const;
    void forgetLayouts();
    void forgetLinesFrom(TextPosition firstLine, TextPosition removedLines, TextPosition addedLines);
    void measureRows(TextPosition firstLine, TextPosition lastLine);
    void measureRowsKeepingTheTop(TextPosition throughLine);
    void measureLineShown(TextPosition index, LaidOutLine &laidOut);
    void remeasureRowsFrom(TextPosition line);
    void settleLines();
    void updateScrollBars();
    // A line in view and the y of its first row in the viewport.
    struct ShownLine {
        TextPosition index;
        qreal y;
    };
    // Lays out the lines in view and measures them (their rows, their
    // widths); lets go of lines far from the view. Paint then only draws.
    std::vector<ShownLine> layOutView();
    void drawLine(QPainter &painter, ShownLine shown, bool caretShown);
    int visibleRows() const;
    QPoint textOrigin() const;
    TextPosition rowLineAndOffset(TextPosition row, TextPosition *lineIndex);

    QString lineTextOf(TextPosition start, TextPosition length) const;
    void followLoad();
    void followChange(DocumentModel::Change change, const std::vector<DocumentModel::Change> &edits);
    void followOneEdit(TextPosition position, TextPosition removed, TextPosition added, TextPosition firstLine,
                       TextPosition lastLine, TextPosition newLastLine);
    void afterEdit();
    void updateEditedLine(TextPosition index, TextPosition position, TextPosition added, TextPosition rowsBefore,
                          std::optional<qreal> takenEnd);
    // Before a line is laid out again for an edit in it: where the text the
    // edit takes ended, when the line runs a character at a time there.
    std::optional<qreal> endOfTakenText(TextPosition index, TextPosition offset, TextPosition removed);
    void moveCaret(TextPosition position, bool select, bool toRowEnd = false);

    // The keyboard: a command of the text area, a move of the caret, a key
    // that deletes, a key that types; each says whether the key was its.
    bool runCommandKey(const QKeyEvent &event);
    bool moveByKey(const QKeyEvent &event);
    bool deleteByKey(const QKeyEvent &event);
    bool typeByKey(const QKeyEvent &event);
    enum class Move {
        NextCharacter, PreviousCharacter, NextWord, PreviousWord, RowBelow, RowAbove,
        RowStart, RowEnd, TextStart, TextEnd, PageDown, PageUp,
    };
    void moveCaretBy(Move move, bool select);
    // Where the caret goes `rows` rows down (up when negative), keeping its column.
    TextPosition positionRowsAway(TextPosition rows);
    void restartBlink();
    void offerSelection() const;
    void pasteFrom(const QMimeData *source); // over the selection
    QMenu *contextMenu();

    // The text of a position's line within `reach` of it: boundary
    // questions read no more than that, however long the line.
    struct Stretch {
        TextPosition start;
        std::u16string text;
    };
    Stretch around(TextPosition position, TextPosition reach) const;
    using BoundaryQuestion = std::size_t (*)(std::u16string_view, std::size_t);
    TextPosition askAround(TextPosition position, TextPosition reach, BoundaryQuestion question) const;
    TextPosition keptPosition(TextPosition position) const;
    // Whole characters (grapheme clusters) for moves, Delete and selecting;
    // Backspace takes the last code point, so that a mark can be retyped.
    TextPosition nextCharacter(TextPosition position) const;
    TextPosition previousCharacter(TextPosition position) const;
    TextPosition previousCodePoint(TextPosition position) const;
    TextPosition nextWord(TextPosition position) const;
    TextPosition previousWord(TextPosition position) const;
    // The word, run of blanks or mark under the pointer, within its line.
    std::pair<TextPosition, TextPosition> wordAt(TextPosition position) const;
    TextPosition characterUnder(QPoint viewportPoint);
    bool rightToLeft(TextPosition line) const;
    TextPosition rowEnd(TextPosition row);
    bool startsAWrappedRow(TextPosition position);
    TextPosition positionInRow(TextPosition row, qreal x);
    // The caret's row and x in its line's layout, standing in what an
    // input method is composing.
    struct CaretPlace {
        TextPosition row;
        qreal x;
    };
    CaretPlace caretPlace();
    QString clipboardText() const;
    void noteWidth(TextPosition line, qreal width);
    void shiftWidest(TextPosition firstLine, TextPosition lastLine, TextPosition newLastLine);

    std::shared_ptr<DocumentModel> m_document;
    TextPosition m_lineCount = 1; // as the view last followed the text
    nolva::LineRows m_rows; // each line's display rows while word wrap is on
    bool m_reportingEdit = false; // an edit of the view's own, told to accessibility by replace()
    std::map<TextPosition, std::unique_ptr<LaidOutLine>> m_lines; // laid out lines near the view
    TextPosition m_anchor = 0;
    TextPosition m_caret = 0;
    qreal m_wantedX = -1; // the caret's x that Up and Down keep; -1: where it is
    bool m_caretAtRowEnd = false; // at a wrapped row's end, shown there, not at the next row's start
    bool m_wordWrap = false;
    // The widest line laid out, for the horizontal scroll bar; an edit of
    // it measures again from the lines laid out.
    qreal m_widest = 0;
    TextPosition m_widestLine = -1;
    // When the last key was typed, in the key events' own time (the X
    // server's milliseconds): a pause in typing ends the step.
    std::optional<TextPosition> m_lastTypedAt;
    bool m_caretShown = true;
    QRect m_caretPainted; // where the last paint put the caret, to be drawn away
    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;
    TextPosition m_rowsKnownTo = 0; // the lines before it have their rows measured
    bool m_renumbering = false; // the rows above the top change, not what is shown
    QBasicTimer m_rowMeasuring;
    QBasicTimer m_lineSettling; // the rows an edit moved far along a long line

    // The mouse: a press on the text, a drag that selects, a drag about to
    // carry the selection away.
    bool m_leftPressedHere = false;
    bool m_selecting = false;
    bool m_dragPending = false;
    bool m_selectingWords = false;
    QPoint m_pressPoint;
    QPoint m_lastMousePoint;
    TextPosition m_wordAnchorStart = 0;
    TextPosition m_wordAnchorEnd = 0;
    QElapsedTimer m_sinceDoubleClick; // a press soon after, at the same place, is a triple click
    QPoint m_doubleClickPoint;

    // What an input method is composing, shown at the caret.
    QString m_preedit;
    QList<QTextLayout::FormatRange> m_preeditFormats;
    int m_preeditCursor = 0;
};
