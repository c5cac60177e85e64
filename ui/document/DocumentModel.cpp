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

namespace {

// The text's own positions, counted as core counts them: one conversion,
// here, for every edit.
std::size_t unsignedPosition(nolva::TextPosition position)
{
    return static_cast<std::size_t>(position);
}

DocumentModel::Change changeOf(const nolva::TextChange &change)
{
    return {static_cast<nolva::TextPosition>(change.position), static_cast<nolva::TextPosition>(change.removed),
            static_cast<nolva::TextPosition>(change.added)};
}

} // namespace

DocumentModel::Change DocumentModel::replace(TextPosition position, TextPosition removed, std::u16string_view text,
                                             Step step)
{
    std::u16string added(text);
    nolva::normaliseLineBreaks(added);
    emit aboutToChange();
    const std::size_t at = unsignedPosition(position), length = unsignedPosition(removed);
    const nolva::TextChange change =
        step == Step::Typed ? m_document.type(at, length, added) : m_document.replace(at, length, added);
    if (step == Step::None)
        m_document.clearHistory();
    report({change});
    return changeOf(change);
}

bool DocumentModel::replaceRanges(const std::vector<Range> &ranges, std::u16string_view replacement)
{
    if (ranges.empty())
        return false;
    std::vector<nolva::TextDocument::Range> changing;
    changing.reserve(ranges.size());
    for (const Range &range : ranges)
        changing.push_back({unsignedPosition(range.position), unsignedPosition(range.length)});
    std::u16string added(replacement);
    nolva::normaliseLineBreaks(added);
    emit aboutToChange();
    const std::vector<nolva::TextChange> changes = m_document.replaceRanges(changing, added);
    report(changes);
    return !changes.empty();
}

void DocumentModel::move(TextPosition from, TextPosition length, TextPosition to)
{
    emit aboutToChange();
    report(m_document.move(unsignedPosition(from), unsignedPosition(length), unsignedPosition(to)));
}

void DocumentModel::undo()
{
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
    static unsigned long long clock = 0;
    return ++clock;
}

void DocumentModel::report(const std::vector<nolva::TextChange> &changes)
{
    if (changes.empty())
        return;
    m_lastChange = tick();
    emit changed(changeOf(nolva::spanOf(changes)), changes.size() > 1);
}
