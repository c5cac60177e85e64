/*
 * Finds and replaces literal text in one slot's editor. No state is kept between calls: the
 * editor's selection sets where a search starts and is what a single replace tests, so a found
 * match has to be selected before the next step. Replacing all ignores the selection and works
 * from the whole document.
 */
#include "ui/search/SlotSearch.h"

#include "core/document/DocumentSearch.h"
#include "core/search/LiteralSearch.h"
#include "ui/app/CoreText.h"
#include "ui/editor/SlotEditor.h"

QString notFoundMessage(const QString &findText)
{
    return QStringLiteral("\"%1\" が見つかりません。").arg(findText);
}

SlotSearchResult searchSlot(const SlotEditor *editor, const QString &findText, bool matchCase, bool down)
{
    // Compiled before the editor is looked at, so a bad find text is reported even without a slot.
    auto compiled = nolva::LiteralSearch::compile(coreView(findText), matchCase);
    if (const auto *error = std::get_if<nolva::PatternError>(&compiled))
        return SlotSearchResult::badFindText(QString::fromStdU16String(nolva::patternErrorMessage(*error)));
    if (!editor)
        return SlotSearchResult::notFound();

    const auto &search = std::get<nolva::LiteralSearch>(compiled);
    const int start = editor->selStart();
    // With 3 characters selected at 4, down starts at 7 and up at 4, so neither finds the
    // selection again.
    const std::optional<nolva::TextMatch> found =
        down ? nolva::findDown(editor->document(), search, start + editor->selLength())
             : nolva::findUp(editor->document(), search, start);
    if (!found)
        return SlotSearchResult::notFound();
    // Within a text the editor takes, so within an int.
    return SlotSearchResult::found(static_cast<int>(found->position), static_cast<int>(found->length));
}

void replaceSelection(SlotEditor &editor, const QString &findText, const QString &replacement, bool matchCase)
{
    const auto compiled = nolva::LiteralSearch::compile(coreView(findText), matchCase);
    const auto *search = std::get_if<nolva::LiteralSearch>(&compiled);
    // A find text that does not compile changes nothing, without a message.
    if (search && search->matchesWhole(coreView(editor.selText())))
        editor.insertAsTyped(replacement);
}

Result<> replaceAllInSlot(SlotEditor &editor, const QString &findText, const QString &replacement, bool matchCase)
{
    const std::vector<nolva::TextPosition> positions =
        nolva::occurrencesToReplace(editor.document(), coreView(findText), matchCase);
    std::vector<SlotEditor::Range> ranges;
    ranges.reserve(positions.size());
    // "abc" at 2 and 9 gives {2, 3} and {9, 3}.
    for (const nolva::TextPosition position : positions)
        ranges.push_back({static_cast<int>(position), static_cast<int>(findText.size())});
    return editor.replaceRanges(ranges, replacement);
}
