#include "ui/editor/SlotEditor.h"

#include "core/text/LineBreaks.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QMetaMethod>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int maxLineLength = 4096;
const QString crLf = QStringLiteral("\r\n");

// The document keeps a line break as U+2029 (one position); callers get CR LF.
QString withCrLf(QString documentText)
{
    return documentText.replace(QChar::ParagraphSeparator, crLf);
}

// The document makes a block break of CR LF, of a lone CR or LF, of U+2029
// and of the frame marks U+FDD0 and U+FDD1; text() gives each back as CR LF.
// The length of the break that starts at i, or 0.
qsizetype breakAt(const QString &text, qsizetype i)
{
    switch (text[i].unicode()) {
    case u'\r':
        return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    case u'\n':
    case 0x2029:
    case 0xFDD0:
    case 0xFDD1:
        return 1;
    default:
        return 0;
    }
}

bool documentKeepsAsItIs(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = breakAt(text, i);
        if (length == 1)
            return false;
        if (length == 2)
            ++i;
    }
    return true;
}

} // namespace

// The widget under the adapter, reporting the events the slot handlers need.
class SlotTextEdit : public QPlainTextEdit
{
public:
    SlotTextEdit(SlotEditor *owner, QWidget *parent) : QPlainTextEdit(parent), m_owner(owner) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_leftPressedHere = true;
        QPlainTextEdit::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QPlainTextEdit::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        const bool clicked = m_leftPressedHere && viewport()->rect().contains(event->position().toPoint());
        m_leftPressedHere = false;
        if (clicked)
            emit m_owner->clicked();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (const QChar typed = characterInserted(*event); !typed.isNull())
            emit m_owner->characterTyped(typed);
        QPlainTextEdit::keyPressEvent(event);
    }

    // What the control inserts for this key: CR for every key that breaks
    // the line (Ctrl+Enter and Ctrl+M carry a CR but insert nothing).
    static QChar characterInserted(const QKeyEvent &event)
    {
        if (event.matches(QKeySequence::InsertParagraphSeparator) ||
            event.matches(QKeySequence::InsertLineSeparator))
            return u'\r';
        const QString text = event.text();
        if (text.isEmpty() || !(text.front().isPrint() || text.front() == u'\t'))
            return {};
        return text.front();
    }

    void keyReleaseEvent(QKeyEvent *event) override
    {
        QPlainTextEdit::keyReleaseEvent(event);
        // X11 reports a held key as release and press pairs; only the
        // last release is the user letting go.
        if (!event->isAutoRepeat())
            emit m_owner->keyReleased(event->key());
    }

    // Qt 6.4 reads the first format of the clipboard's list unchecked, so
    // Ctrl+V, Shift+Insert or a middle click with an empty clipboard would
    // crash. Only text is ever pasted, and only as the plain text it is.
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source && source->hasText();
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (!canInsertFromMimeData(source))
            return;
        QTextCursor cursor = textCursor();
        cursor.insertText(source->text());
        setTextCursor(cursor);
    }

private:
    SlotEditor *m_owner;
    bool m_leftPressedHere = false;
};

SlotEditor::SlotEditor(const QString &name, QWidget *parent)
    : QObject(parent), m_edit(new SlotTextEdit(this, parent))
{
    setObjectName(name);
    m_edit->setObjectName(name);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setTabChangesFocus(false);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, [this] {
        m_textCacheValid = false;
        m_loadedText = QString();
        m_lastChange = tick();
    });
    connect(m_edit->document(), &QTextDocument::contentsChange, this, &SlotEditor::reportEdit);
}

int SlotEditor::textLength() const
{
    // Every block but the last ends in a break, one position here and
    // two in the text; the document counts one position more at its end.
    const QTextDocument *doc = m_edit->document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

void SlotEditor::reportEdit(int documentPosition, int, int documentAdded)
{
    const int oldLength = std::exchange(m_textLength, textLength());
    if (m_loading || !isSignalConnected(QMetaMethod::fromSignal(&SlotEditor::edited)))
        return;
    // The document may report more than it changed (up to the whole text
    // for a change of format), never less; the length that went is what
    // the text lost besides what came in, so an overstated range still
    // gives a true edit.
    const QTextDocument *doc = m_edit->document();
    const int end = doc->characterCount() - 1;
    const int from = std::clamp(documentPosition, 0, end);
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(from);
    cursor.setPosition(std::clamp(documentPosition + documentAdded, from, end), QTextCursor::KeepAnchor);
    const QString added = withCrLf(cursor.selectedText());
    emit edited(toTextPosition(from), oldLength - m_textLength + static_cast<int>(added.size()), added);
}

QWidget *SlotEditor::widget() const
{
    return m_edit;
}

QWidget *SlotEditor::textArea() const
{
    return m_edit->viewport();
}

int SlotEditor::toTextPosition(int documentPosition) const
{
    // Each block before the position ends in one break, which counts two.
    return documentPosition + m_edit->document()->findBlock(documentPosition).blockNumber();
}

int SlotEditor::toDocumentPosition(int textPosition) const
{
    const QTextDocument *doc = m_edit->document();
    const int end = doc->characterCount() - 1;
    auto blockAt = [doc, end](int documentPosition) {
        return doc->findBlock(std::clamp(documentPosition, 0, end)).blockNumber();
    };
    auto textStartOf = [doc](int blockNumber) { return doc->findBlockByNumber(blockNumber).position() + blockNumber; };

    // The line wanted is the last one whose text position of its start is
    // at or before the position. A text position is its document position
    // plus the breaks before it, so the block at the text position taken as
    // a document position is an upper bound, and the block that many
    // positions earlier a lower one; narrowing both a few times leaves a
    // small range, searched by halves. Each lookup is logarithmic: this
    // stays cheap in a document of millions of lines.
    int upper = blockAt(textPosition);
    int lower = std::max(0, blockAt(textPosition - upper) - 1);
    for (int round = 0; round < 4 && upper - lower > 8; ++round) {
        upper = std::min(upper, blockAt(textPosition - lower));
        lower = std::max(lower, blockAt(textPosition - upper) - 1);
    }
    while (lower < upper) {
        const int middle = lower + (upper - lower + 1) / 2;
        if (textStartOf(middle) <= textPosition)
            lower = middle;
        else
            upper = middle - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lower);
    // A position inside a CR LF pair, or past the end, stays on its line.
    const int offset = std::clamp(textPosition - textStartOf(lower), 0, block.length() - 1);
    return block.position() + offset;
}

int SlotEditor::rowsIn(const QTextBlock &block) const
{
    if (!wordWrap())
        return 1;
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(m_edit->document()->documentLayout());
    layout->ensureBlockLayout(block);
    return std::max(1, block.layout()->lineCount());
}

int SlotEditor::rowOf(int documentPosition) const
{
    const QTextBlock target = m_edit->document()->findBlock(documentPosition);
    if (!wordWrap())
        return target.blockNumber();
    int rows = 0;
    for (QTextBlock b = m_edit->document()->firstBlock(); b != target; b = b.next())
        rows += rowsIn(b);
    rowsIn(target);
    const QTextLine line = target.layout()->lineForTextPosition(documentPosition - target.position());
    return rows + (line.isValid() ? line.lineNumber() : 0);
}

SlotEditor::Row SlotEditor::row(int index) const
{
    const QTextDocument *doc = m_edit->document();
    if (!wordWrap()) {
        const QTextBlock block = doc->findBlockByNumber(index);
        return {index, block.position(), block.length() - 1};
    }
    int first = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        const int rows = rowsIn(b);
        if (index < first + rows) {
            const QTextLine line = b.layout()->lineAt(index - first);
            if (!line.isValid())
                return {b.blockNumber(), b.position(), b.length() - 1};
            const int length = std::min(line.textLength(), b.length() - 1 - line.textStart());
            return {b.blockNumber(), b.position() + line.textStart(), length};
        }
        first += rows;
    }
    return {doc->blockCount() - 1, doc->lastBlock().position(), doc->lastBlock().length() - 1};
}

int SlotEditor::selStart() const
{
    return toTextPosition(m_edit->textCursor().selectionStart());
}

void SlotEditor::setSelStart(int position)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(toDocumentPosition(position));
    m_edit->setTextCursor(cursor);
}

int SlotEditor::selLength() const
{
    const QTextCursor cursor = m_edit->textCursor();
    return toTextPosition(cursor.selectionEnd()) - toTextPosition(cursor.selectionStart());
}

void SlotEditor::setSelLength(int length)
{
    QTextCursor cursor = m_edit->textCursor();
    const int start = selStart();
    cursor.setPosition(toDocumentPosition(start));
    cursor.setPosition(toDocumentPosition(start + std::max(0, length)), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor); // also scrolls the caret into view
}

QString SlotEditor::selText() const
{
    return withCrLf(m_edit->textCursor().selectedText());
}

void SlotEditor::setSelText(const QString &text)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.insertText(text);
    m_edit->setTextCursor(cursor);
    // This change is not meant to be undone, and an older undo step would
    // no longer fit the text.
    m_edit->document()->clearUndoRedoStacks();
}

QString SlotEditor::text() const
{
    textView();
    return m_textCache; // shared, not copied
}

QStringView SlotEditor::textView() const
{
    // toPlainText() would turn no-break spaces into blanks; the raw text
    // keeps every character as the user has it.
    if (!m_textCacheValid) {
        m_textCache = withCrLf(m_edit->document()->toRawText());
        m_textCacheValid = true;
    }
    return m_textCache;
}

SlotEditor::Snapshot SlotEditor::snapshot() const
{
    if (!m_textCacheValid && !m_loadedText.isNull())
        return {m_loadedText, true};
    return {text(), false};
}

QString SlotEditor::textAsTheControlKeeps(const QString &loaded)
{
    if (documentKeepsAsItIs(loaded))
        return loaded;
    QString text;
    text.reserve(loaded.size() + loaded.size() / 16);
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        if (const qsizetype length = breakAt(loaded, i)) {
            text += crLf;
            i += length - 1;
        } else {
            text += loaded[i];
        }
    }
    return text;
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
    QString crLfText = text;
    nolva::normaliseLineBreaks(crLfText);
    if (crLfText == textView())
        return {};
    if (Result<> fits = checkCapacity(static_cast<std::size_t>(crLfText.size())); !fits)
        return fits;
    replaceWhole(crLfText);
    return {};
}

void SlotEditor::replaceWhole(const QString &text)
{
    // One edit over the whole text: a single undo step, and the history
    // before it stays.
    QTextCursor cursor(m_edit->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    cursor.setPosition(0);
    m_edit->setTextCursor(cursor);
}

Result<> SlotEditor::replaceRanges(const std::vector<Range> &ranges, const QString &replacement)
{
    const QStringView text = textView();
    std::vector<Range> changing;
    qsizetype length = text.size();
    for (const Range &range : ranges) {
        if (text.sliced(range.position, range.length) == replacement)
            continue; // an occurrence that is the replacement already
        changing.push_back(range);
        length += replacement.size() - range.length;
    }
    if (changing.empty())
        return {};
    if (Result<> fits = checkCapacity(static_cast<std::size_t>(length)); !fits)
        return fits;

    // The control takes a few edits one by one, each a lookup and a change
    // of a block; many are cheaper as one new text (measured in the
    // replaceAll benchmark: 230,000 edits in 20 million characters).
    constexpr std::size_t mostSingleEdits = 2000;
    if (changing.size() > mostSingleEdits) {
        QString replaced(length, Qt::Uninitialized);
        QChar *out = replaced.data();
        qsizetype from = 0;
        for (const Range &range : changing) {
            out = std::copy(text.begin() + from, text.begin() + range.position, out);
            out = std::copy(replacement.begin(), replacement.end(), out);
            from = range.position + range.length;
        }
        std::copy(text.begin() + from, text.end(), out);
        replaceWhole(replaced);
        return {};
    }
    QTextCursor cursor(m_edit->document());
    cursor.beginEditBlock();
    // From the last to the first, so that the positions still to come stay
    // where they were.
    for (auto range = changing.rbegin(); range != changing.rend(); ++range) {
        cursor.setPosition(toDocumentPosition(range->position));
        cursor.setPosition(toDocumentPosition(range->position + range->length), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    cursor.setPosition(0);
    m_edit->setTextCursor(cursor);
    return {};
}

Result<> SlotEditor::loadText(const QString &text)
{
    if (Result<> fits = checkCapacity(static_cast<std::size_t>(text.size())); !fits)
        return fits;
    // The document makes each CR LF, lone LF and lone CR one line break,
    // which is what the rest of the program reads back as CR LF.
    m_loading = true; // a load is no edit
    m_edit->setPlainText(text); // leaves no undo step behind
    m_loading = false;
    // A text the document keeps as it is, is the text: the first search or
    // snapshot after a load then takes no copy. Any other is kept as it came
    // until the first edit, for a snapshot that another thread completes.
    if (documentKeepsAsItIs(text)) {
        m_textCache = text;
        m_textCacheValid = true;
    } else {
        m_loadedText = text;
    }
    return {};
}

int SlotEditor::displayLineCount() const
{
    const QTextDocument *doc = m_edit->document();
    if (!wordWrap())
        return doc->blockCount();
    int rows = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
        rows += rowsIn(b);
    return rows;
}

int SlotEditor::lineCount() const
{
    const bool lastLineEmpty = m_edit->document()->lastBlock().length() == 1;
    return displayLineCount() - (lastLineEmpty ? 1 : 0);
}

QString SlotEditor::line(int index) const
{
    const Row r = row(index);
    const QTextBlock block = m_edit->document()->findBlockByNumber(r.blockNumber);
    return block.text().mid(r.start - block.position(), std::min(r.length, maxLineLength));
}

int SlotEditor::lineFromChar(int position) const
{
    const int documentPosition = position < 0 ? m_edit->textCursor().selectionStart()
                                              : toDocumentPosition(position);
    return rowOf(documentPosition);
}

int SlotEditor::lineIndex(int line) const
{
    return toTextPosition(row(line).start);
}

void SlotEditor::lineScroll(int lines)
{
    // The vertical scroll bar of this widget counts lines.
    QScrollBar *bar = m_edit->verticalScrollBar();
    bar->setValue(bar->value() + lines);
}

int SlotEditor::firstVisibleLine() const
{
    return m_edit->verticalScrollBar()->value();
}

void SlotEditor::scrollCaret()
{
    m_edit->ensureCursorVisible();
}

bool SlotEditor::canUndo() const
{
    return m_edit->document()->isUndoAvailable();
}

void SlotEditor::undo()
{
    m_edit->undo();
}

void SlotEditor::cutToClipboard()
{
    m_edit->cut();
}

void SlotEditor::pasteFromClipboard()
{
    m_edit->paste();
}

void SlotEditor::deleteSelection()
{
    m_edit->textCursor().removeSelectedText();
}

void SlotEditor::selectAll()
{
    m_edit->selectAll();
}

bool SlotEditor::wordWrap() const
{
    return m_edit->lineWrapMode() != QPlainTextEdit::NoWrap;
}

void SlotEditor::setWordWrap(bool on)
{
    m_edit->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

QFont SlotEditor::font() const
{
    return m_edit->font();
}

void SlotEditor::setFont(const QFont &font)
{
    m_edit->setFont(font);
}

QColor SlotEditor::textColor() const
{
    return m_edit->palette().color(QPalette::Text);
}

void SlotEditor::setTextColor(const QColor &color)
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, color);
    m_edit->setPalette(palette);
}

void SlotEditor::setFocus()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

unsigned long long SlotEditor::tick()
{
    static unsigned long long clock = 0;
    return ++clock;
}

void SlotEditor::insertAsTyped(const QString &text)
{
    m_edit->insertPlainText(text);
}
