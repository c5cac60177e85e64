#include "search/SlotSearch.h"

#include "editor/SlotEditor.h"
#include "files/TextFileStore.h"
#include "search/LiteralSearch.h"
#include "search/ReplaceAll.h"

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
        return {SlotSearchResult::Kind::BadFindText, 0, 0,
                QString::fromStdU16String(nolva::patternErrorMessage(*error))};
    if (!editor)
        return {SlotSearchResult::Kind::NotFound};

    const auto &search = std::get<nolva::LiteralSearch>(compiled);
    const QString text = editor->text(); // cached by the editor while the document is unchanged
    const int start = editor->selStart();
    const std::optional<nolva::TextMatch> found =
        down ? search.findDown(viewOf(text), static_cast<std::size_t>(start + editor->selLength()))
             : search.findUp(viewOf(text), static_cast<std::size_t>(start));
    if (!found)
        return {SlotSearchResult::Kind::NotFound};
    return {SlotSearchResult::Kind::Found, static_cast<int>(found->position), static_cast<int>(found->length)};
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
    std::optional<std::u16string> replaced =
        nolva::replaceAll(viewOf(text), viewOf(findText), viewOf(replacement), matchCase);
    if (!replaced)
        return std::nullopt;
    if (editor.setText(QString::fromStdU16String(*replaced)) == SlotEditor::TextChange::TooLarge)
        return textTooLargeMessage();
    return std::nullopt;
}
