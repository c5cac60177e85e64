#pragma once

#include "core/base/TextPosition.h"
#include "core/document/TextDocument.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A slot's text and its history, apart from any view of it: the slot owns
// it, the view shows and edits it, the journal and the file code read it.
// Every change is reported, so that whoever shows or keeps the text
// follows it. Positions are the text's: UTF-16 code units, every line
// break the two characters CR LF.
class DocumentModel : public QObject
{
    Q_OBJECT
public:
    using TextPosition = nolva::TextPosition;

    explicit DocumentModel(QObject *parent = nullptr);

    const nolva::TextTree &text() const { return m_document.text(); }
    TextPosition length() const { return text().length(); }

    // A new text and a new history: reported by loaded(), not as a change.
    void load(nolva::TextTree text);

    // How an edit joins the history: a step of its own, a typed character
    // that joins the keys typed before it, or an edit that cannot be undone
    // and leaves no history behind.
    enum class Step { Own, Typed, None };
    // [position, position + removed) becomes `text`, every line break of it
    // made CR LF. At `position`, `removed` code units gave way to `added`.
    using Change = nolva::TextChange;
    Change replace(TextPosition position, TextPosition removed, std::u16string_view text, Step step = Step::Own);
    // Each range (in order, apart) replaced by the same text, as one step;
    // false when no range changed.
    using Range = nolva::TextDocument::Range;
    bool replaceRanges(const std::vector<Range> &ranges, std::u16string_view replacement);
    // [from, from + length) moves to `to`, outside it, as one step.
    void move(TextPosition from, TextPosition length, TextPosition to);
    // The next typed key starts a step of its own.
    void endTyping() { m_document.endTyping(); }

    bool canUndo() const { return m_document.canUndo(); }
    bool canRedo() const { return m_document.canRedo(); }
    void undo();
    void redo();

    // The text is now its file's (read, saved or written back).
    void markClean();
    // Changed, or loaded, since it was last its file's.
    bool changedSinceClean() const { return !m_document.isClean(); }

    // One clock for both slots' documents and their files, so that their
    // changes can be ordered.
    static unsigned long long tick();
    // When the text last changed, by a load or an edit.
    unsigned long long lastChange() const { return m_lastChange; }

signals:
    // Right before any change of the text (a load is none), while the text
    // is still as it was.
    void aboutToChange();
    // After a change: `span` is the stretch that one step changed, over all
    // of its edits (see nolva::spanOf). `edits`: the step's edits, each in
    // the text the ones before it left; with more than one, the span may
    // hold stretches no edit touched.
    void changed(DocumentModel::Change span, const std::vector<DocumentModel::Change> &edits);
    void loaded();
    // markClean() was called.
    void markedClean();

private:
    void report(const std::vector<nolva::TextChange> &changes);

    nolva::TextDocument m_document;
    unsigned long long m_lastChange = 0;
};
