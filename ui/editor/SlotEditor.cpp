/*
 * Puts the program's int positions and CR LF text in front of a TextView, which does the editing,
 * measuring and scrolling. Text to be set, loaded or put in ranges as a string first gets its
 * breaks made CR LF, and its size is checked before the view or its document changes. Questions
 * about rows first have the view measure the rows near the one asked for, because with word wrap
 * row numbers shift as lines are measured. One flag is kept between calls: whether the last row
 * number given was an estimate.
 */
#include "ui/editor/SlotEditor.h"

#include "core/text/LineBreaks.h"
#include "ui/app/CoreText.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/TextView.h"
#include "ui/editor/TextViewAccessible.h"

#include <QPalette>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using nolva::TextPosition;

constexpr int maxLineLength = 4096;

// The program counts text positions, lines and rows in ints, the view in
// TextPosition: a text that fits (checkCapacity) keeps every one of them
// below INT_MAX, and here is where they change type.
int asInt(TextPosition value)
{
    return static_cast<int>(value);
}

// Takes its own copy, as the breaks are rewritten in place. The length can grow: a, LF, b is 3
// units and comes out as 4.
QString withCrLf(QString text)
{
    nolva::normaliseLineBreaks(text);
    return text;
}

// Whether the text is `text`, asked of its pieces without a copy.
bool holds(const nolva::TextTree &tree, QStringView text)
{
    // Equal lengths also keep every mid() below within the text.
    if (tree.length() != text.size())
        return false;
    bool same = true;
    TextPosition at = 0;
    tree.forEachChunk(0, tree.length(), [&](std::u16string_view chunk) {
        const auto size = static_cast<TextPosition>(chunk.size());
        // The walk goes on after a mismatch, but the comparison is then skipped.
        same = same && chunk == coreView(text.mid(at, size));
        at += size;
    });
    return same;
}

} // namespace

SlotEditor::SlotEditor(const QString &name, std::shared_ptr<DocumentModel> document, QWidget *parent)
    : QObject(parent), m_view(new TextView(std::move(document), parent))
{
    installTextViewAccessibility();
    setObjectName(name);
    m_view->setObjectName(name);
    connect(m_view, &TextView::characterTyped, this, &SlotEditor::characterTyped);
    connect(m_view, &TextView::keyReleased, this, &SlotEditor::keyReleased);
    connect(m_view, &TextView::caretRowSettled, this, [this] {
        // The view may report settled rows when no estimate was given, so only a pending one is
        // passed on. The flag is cleared before the signal, so a slot that calls lineFromChar()
        // can set it anew.
        if (std::exchange(m_caretLineEstimated, false))
            emit caretLineSettled();
    });
    connect(m_view, &TextView::clicked, this, &SlotEditor::clicked);
}

QWidget *SlotEditor::widget() const
{
    return m_view;
}

QWidget *SlotEditor::textArea() const
{
    return m_view->viewport();
}

int SlotEditor::selStart() const
{
    return asInt(m_view->selectionStart());
}

void SlotEditor::setSelStart(int position)
{
    // Drops any selection, so a caller selecting a range sets the start first and the length after
    // it.
    m_view->setSelection(position, position);
}

int SlotEditor::selLength() const
{
    return asInt(m_view->selectionEnd() - m_view->selectionStart());
}

void SlotEditor::setSelLength(int length)
{
    const TextPosition start = m_view->selectionStart();
    // The view clamps the end to the text and moves it off the middle of a break: in a, b, CR, LF,
    // start 0 and length 3 select 2 units. A negative length selects nothing.
    m_view->setSelection(start, start + std::max(0, length));
    m_view->ensureCaretVisible();
}

QString SlotEditor::selText() const
{
    return m_view->selectedText();
}

void SlotEditor::setSelText(const QString &text)
{
    // This change is not meant to be undone, and an older undo step would
    // no longer fit the text.
    m_view->replaceSelection(text, TextView::Step::None);
}

QString SlotEditor::text() const
{
    return m_view->textOf(0, m_view->length());
}

Result<> SlotEditor::checkCapacity(std::size_t length)
{
    // Text positions are ints; a text they cannot count is refused whole.
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max() - 1))
        return failure(QStringLiteral("テキストがメモの容量を超えています"));
    return {};
}

Result<> SlotEditor::setText(const QString &text)
{
    const QString crLfText = withCrLf(text);
    // Compared after the breaks are converted, so a text that differs from the document only in
    // lone LFs counts as equal and adds no undo step.
    if (holds(m_view->text(), crLfText))
        return {};
    if (Result<> fits = checkCapacity(static_cast<std::size_t>(crLfText.size())); !fits)
        return fits;
    // One edit over the whole text: a single undo step, and the history
    // before it stays.
    m_view->replace(0, m_view->length(), crLfText);
    // The edit leaves the caret after the inserted text, here the end.
    m_view->setSelection(0, 0);
    m_view->ensureCaretVisible();
    return {};
}

Result<> SlotEditor::replaceRanges(const std::vector<Range> &ranges, const QString &text)
{
    // Every break goes in as CR LF, as the whole text written back would have it.
    const QString replacement = withCrLf(text);
    std::vector<DocumentModel::Range> changing;
    changing.reserve(ranges.size());
    TextPosition length = m_view->length();
    for (const Range &range : ranges) {
        changing.push_back({range.position, range.length});
        // Counts growth but no shrinking, which gives an upper bound: 100 units with ranges of 1
        // and 5 replaced by 3 units count as 102, though the result has 100.
        length += std::max<TextPosition>(0, replacement.size() - range.length);
    }
    if (Result<> fits = checkCapacity(static_cast<std::size_t>(length)); !fits)
        return fits;
    if (m_view->replaceRanges(changing, replacement))
        m_view->ensureCaretVisible();
    return {};
}

Result<> SlotEditor::loadText(const QString &text)
{
    if (Result<> fits = checkCapacity(static_cast<std::size_t>(text.size())); !fits)
        return fits;
    m_view->document().load(nolva::TextTree::fromText(coreView(withCrLf(text))));
    return {};
}

Result<> SlotEditor::loadText(nolva::TextTree text)
{
    if (Result<> fits = checkCapacity(text.length()); !fits)
        return fits;
    m_view->document().load(std::move(text));
    return {};
}

const nolva::TextTree &SlotEditor::document() const
{
    return m_view->text();
}

int SlotEditor::displayLineCount() const
{
    // Measures every line and cuts the long ones whole, so the count is exact but slow for a big
    // text. It can also emit caretLineSettled() before returning.
    m_view->settleAllRows();
    return asInt(m_view->rowCount());
}

int SlotEditor::lineCount() const
{
    // The rows measured so far in a big text: what scrolls to its end
    // keeps the line at the top while the rest is measured.
    const nolva::TextTree &tree = m_view->text();
    m_view->settleRowsNear(tree.lineCount() - 1);
    // An empty last line starts where the text ends: a, CR, LF has two rows and gives 1, and an
    // empty text gives 0.
    const bool lastLineEmpty = tree.lineStart(tree.lineCount() - 1) == tree.length();
    return asInt(m_view->rowCount()) - (lastLineEmpty ? 1 : 0);
}

QString SlotEditor::line(int index) const
{
    // Measuring comes before the row's start and length are read, as it can change which text a
    // row number means. An index past the end gives the last row.
    m_view->settleRowsNearRow(index);
    return m_view->textOf(m_view->rowStart(index), std::min<TextPosition>(m_view->rowLength(index), maxLineLength));
}

int SlotEditor::lineFromChar(int position) const
{
    const TextPosition at = position < 0 ? m_view->selectionStart() : position;
    // This is a line of the text, while the answer is a row. If the lines before it take 1, 4 and
    // 1 rows, a position in its second row gives 6 + 1 = 7.
    const TextPosition line = m_view->lineOf(at);
    m_view->settleRowsNear(line);
    // Asked after the measuring, which leaves lines too far past the measured ones as estimates.
    // Without word wrap this is always false.
    m_caretLineEstimated = !m_view->rowsSettledThrough(line);
    return asInt(m_view->rowOfPosition(at));
}

int SlotEditor::lineIndex(int line) const
{
    m_view->settleRowsNearRow(line);
    return asInt(m_view->rowStart(line));
}

void SlotEditor::lineScroll(int lines)
{
    const TextPosition first = m_view->firstVisibleRow();
    m_view->settleRowsNearRow(first + std::max(0, lines));
    // From row 2, -5 lines stop at row 0; the view itself stops at the last row.
    m_view->scrollToRow(std::max<TextPosition>(0, first + lines));
}

int SlotEditor::firstVisibleLine() const
{
    m_view->settleRowsNearRow(m_view->firstVisibleRow());
    // Read again, since measuring may have renumbered the row at the top.
    return asInt(m_view->firstVisibleRow());
}

void SlotEditor::scrollCaret()
{
    m_view->ensureCaretVisible();
}

bool SlotEditor::canUndo() const
{
    return m_view->canUndo();
}

void SlotEditor::undo()
{
    m_view->undo();
}

void SlotEditor::cutToClipboard()
{
    m_view->cut();
}

void SlotEditor::pasteFromClipboard()
{
    m_view->paste();
}

void SlotEditor::deleteSelection()
{
    m_view->deleteSelection();
}

void SlotEditor::selectAll()
{
    m_view->selectAll();
}

bool SlotEditor::wordWrap() const
{
    return m_view->wordWrap();
}

void SlotEditor::setWordWrap(bool on)
{
    m_view->setWordWrap(on);
}

QFont SlotEditor::font() const
{
    return m_view->font();
}

void SlotEditor::setFont(const QFont &font)
{
    m_view->setFont(font);
}

QColor SlotEditor::textColor() const
{
    return m_view->palette().color(QPalette::Text);
}

void SlotEditor::setTextColor(const QColor &color)
{
    // Starts from the current palette so that its other colours stay.
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Text, color);
    m_view->setPalette(palette);
}

void SlotEditor::setFocus()
{
    m_view->setFocus(Qt::OtherFocusReason);
}

void SlotEditor::insertAsTyped(const QString &text)
{
    m_view->replaceSelection(text);
    m_view->ensureCaretVisible();
}
