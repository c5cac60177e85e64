#include "ui/search/SlotSearch.h"

#include "core/search/LiteralSearch.h"
#include "core/search/ReplaceAll.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/TextFileStore.h"

#include <limits>

namespace {

std::u16string_view viewOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace

QString notFoundMessage(const QString &findText)
{
    return QStringLiteral("\"%1\" が見つかりません。").arg(findText);
}

SlotSearchResult searchSlot(const SlotEditor *editor, const QString &findText, bool matchCase, bool down)
{
    auto compiled = nolva::LiteralSearch::compile(viewOf(findText), matchCase);
    if (const auto *error = std::get_if<nolva::PatternError>(&compiled))
        return SlotSearchResult::badFindText(QString::fromStdU16String(nolva::patternErrorMessage(*error)));
    if (!editor)
        return SlotSearchResult::notFound();

    const auto &search = std::get<nolva::LiteralSearch>(compiled);
    const QString text = editor->text(); // cached by the editor while the document is unchanged
    const int start = editor->selStart();
    const std::optional<nolva::TextMatch> found =
        down ? search.findDown(viewOf(text), static_cast<std::size_t>(start + editor->selLength()))
             : search.findUp(viewOf(text), static_cast<std::size_t>(start));
    if (!found)
        return SlotSearchResult::notFound();
    return SlotSearchResult::found(static_cast<int>(found->position), static_cast<int>(found->length));
}

bool replaceSelection(SlotEditor &editor, const QString &findText, const QString &replacement, bool matchCase)
{
    const auto compiled = nolva::LiteralSearch::compile(viewOf(findText), matchCase);
    const auto *search = std::get_if<nolva::LiteralSearch>(&compiled);
    if (!search || !search->matchesWhole(viewOf(editor.selText())))
        return false;
    editor.insertAsTyped(replacement);
    return true;
}

std::optional<QString> replaceAllInSlot(SlotEditor &editor, const QString &findText, const QString &replacement,
                                        bool matchCase)
{
    const QString text = editor.text();
    const std::vector<std::size_t> positions = nolva::occurrencesToReplace(viewOf(text), viewOf(findText), matchCase);
    if (positions.empty())
        return std::nullopt;
    const std::size_t length = nolva::replacedLength(static_cast<std::size_t>(text.size()), positions.size(),
                                                     static_cast<std::size_t>(findText.size()),
                                                     static_cast<std::size_t>(replacement.size()));
    if (length >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return textTooLargeMessage();
    // Built in place in the string the control takes: one pass, no copy.
    QString replaced(static_cast<qsizetype>(length), Qt::Uninitialized);
    nolva::writeReplaced(viewOf(text), positions, static_cast<std::size_t>(findText.size()), viewOf(replacement),
                         reinterpret_cast<char16_t *>(replaced.data()));
    if (editor.setText(replaced) == SlotEditor::TextChange::TooLarge)
        return textTooLargeMessage();
    return std::nullopt;
}
