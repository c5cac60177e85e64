/*
 * Wraps the text document so that each edit runs in one order: aboutToChange() while the old text
 * stands, the edit itself, then report(), which stamps the time and emits changed(). Loading and
 * marking clean have signals of their own.
 */
#include "ui/document/DocumentModel.h"

#include "core/text/LineBreaks.h"

#include <string>

DocumentModel::DocumentModel(QObject *parent) : QObject(parent) {}

void DocumentModel::load(nolva::TextTree text)
{
    m_document.load(std::move(text));
    m_lastChange = tick();
    emit loaded();
}

DocumentModel::Change DocumentModel::replace(TextPosition position, TextPosition removed, std::u16string_view text,
                                             Step step)
{
    // A copy, because the line breaks are rewritten in place and the caller's view is read-only.
    std::u16string added(text);
    nolva::normaliseLineBreaks(added);
    emit aboutToChange();
    const Change change = step == Step::Typed ? m_document.type(position, removed, added)
                                              : m_document.replace(position, removed, added);
    // Cleared before the report, so listeners to changed() already find nothing to undo.
    if (step == Step::None)
        m_document.clearHistory();
    report({change});
    return change;
}

bool DocumentModel::replaceRanges(const std::vector<Range> &ranges, std::u16string_view replacement)
{
    if (ranges.empty())
        return false;
    std::u16string added(replacement);
    nolva::normaliseLineBreaks(added);
    emit aboutToChange();
    const std::vector<Change> changes = m_document.replaceRanges(ranges, added);
    report(changes);
    // When no range changed, report() stays silent, though aboutToChange() has gone out.
    return !changes.empty();
}

void DocumentModel::move(TextPosition from, TextPosition length, TextPosition to)
{
    emit aboutToChange();
    report(m_document.move(from, length, to));
}

void DocumentModel::undo()
{
    // Checked first, so that aboutToChange() is not emitted for nothing.
    if (!canUndo())
        return;
    emit aboutToChange();
    report(m_document.undo());
}

void DocumentModel::redo()
{
    if (!canRedo())
        return;
    emit aboutToChange();
    report(m_document.redo());
}

void DocumentModel::markClean()
{
    m_document.markClean();
    emit markedClean();
}

unsigned long long DocumentModel::tick()
{
    // The first tick is 1, so a lastChange() of 0 means neither loaded nor edited yet.
    static unsigned long long clock = 0;
    return ++clock;
}

void DocumentModel::report(const std::vector<nolva::TextChange> &changes)
{
    if (changes.empty())
        return;
    m_lastChange = tick();
    emit changed(nolva::spanOf(changes), changes);
}
