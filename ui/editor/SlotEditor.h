#pragma once

#include "core/document/TextTree.h"
#include "ui/app/Result.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class DocumentModel;
class TextView;
class QWidget;

// A document slot's edit control, which shows and edits the slot's
// document. Every position here is a text position:
// UTF-16 code units from the start, each line break counted as the two
// characters CR LF, as the rest of the program counts them. This class is
// the only code that knows which widget holds the text.
class SlotEditor : public QObject
{
    Q_OBJECT
public:
    SlotEditor(const QString &name, std::shared_ptr<DocumentModel> document, QWidget *parent);

    QWidget *widget() const;
    // The part of the widget that shows the text and takes the mouse.
    QWidget *textArea() const;

    // Whether a text of this many text positions fits; the failure is the
    // message the user sees.
    static Result<> checkCapacity(std::size_t length);

    int selStart() const;
    void setSelStart(int position);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void setSelText(const QString &text);

    // A copy of the whole text, line breaks as CR LF, nothing added at the
    // end. The program reads a big text through document() instead.
    QString text() const;
    // Normalises breaks; an equal text changes nothing, caret included.
    // Otherwise one step the user can undo; the caret goes to 0.
    Result<> setText(const QString &text);
    // Each range (in text positions, in order, apart) replaced by the same
    // text, as one step the user can undo; the caret goes to 0.
    struct Range {
        int position;
        int length;
    };
    Result<> replaceRanges(const std::vector<Range> &ranges, const QString &replacement);
    // Replaces even an equal text; caret to 0, no undo. Every CR LF, lone LF
    // and lone CR of the text becomes a line break; every other character
    // stays as it is.
    Result<> loadText(const QString &text);
    // The same for a text read straight into a document's tree.
    Result<> loadText(nolva::TextTree text);
    // The text as the document keeps it, for a search or a save without a
    // copy: valid until the text changes.
    const nolva::TextTree &document() const;

    int lineCount() const;            // not counting an empty last line
    int displayLineCount() const;     // counting it; 1 for an empty text
    QString line(int index) const;    // without its break, cut to 4096 characters
    int lineFromChar(int position) const; // -1: the line of the caret or selection start
    int lineIndex(int line) const;
    void lineScroll(int lines);
    int firstVisibleLine() const;
    void scrollCaret();

    bool canUndo() const;
    void undo();
    void cutToClipboard();
    void pasteFromClipboard();
    void deleteSelection();
    void selectAll();

    bool wordWrap() const;
    void setWordWrap(bool on);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    void setFocus();

    // Inserts text at the caret as if the user had typed it: it can be undone.
    void insertAsTyped(const QString &text);

signals:
    // The left button pressed on the control and released over it.
    void clicked();
    // A typed character, before the control inserts it; CR for a key that
    // inserts a line break.
    void characterTyped(QChar character);
    // A key let go, after the control has acted on it. A held key that
    // repeats reports one release, at the end.
    void keyReleased(int key);
    // In a big text with word wrap on, lineFromChar() answers at once with
    // the rows measured so far; this tells when the caret's line is exact.
    void caretLineSettled();

private:
    TextView *m_view;
    // lineFromChar() last answered with rows above it not measured yet.
    mutable bool m_caretLineEstimated = false;
};
