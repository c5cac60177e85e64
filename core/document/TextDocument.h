#pragma once

#include "core/document/TextTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nolva {

// What one edit did to the text, for a view to follow: at `position`,
// `removed` code units gave way to `added`.
struct TextChange {
    TextPosition position;
    TextPosition removed;
    TextPosition added;
    bool operator==(const TextChange &) const = default;
};

// The one stretch that changes made in turn lie in, as a single change:
// from the first place any of them touched to the end of the last, what it
// held before them all and what it holds after.
TextChange spanOf(const std::vector<TextChange> &changes);

// A text with the history of its edits. Every edit belongs to a group that
// undo takes back whole: a run of typing, a paste, a Replace All, a date
// stamp. Loading a text starts a new history.
class TextDocument
{
public:
    const TextTree &text() const { return m_text; }

    void load(TextTree text);

    // Grows with every change of the text, a load included.
    std::uint64_t revision() const { return m_revision; }
    // The text as it is now is its file's (read or written): clean until
    // the next change. An undo back to that text is a change like any other.
    void markClean() { m_cleanRevision = m_revision; }
    bool isClean() const { return m_revision == m_cleanRevision; }

    // One group of its own: [position, position + length) becomes `text`.
    TextChange replace(TextPosition position, TextPosition length, std::u16string_view text);
    // A typed character, or a character taken by Backspace or Delete (an
    // empty text): joins the group of the keys just before it while it
    // carries on where they stopped, the same kind of key, nothing selected.
    TextChange type(TextPosition position, TextPosition length, std::u16string_view text);
    // The run of typing ends: the next key starts a group of its own (a
    // line break, a move of the caret, a pause).
    void endTyping() { m_typing = false; }

    // [from, from + length) moves to `to`, a place outside it counted in
    // the text as it is: one group, as a drag that moves text is one step.
    std::vector<TextChange> move(TextPosition from, TextPosition length, TextPosition to);

    // Each range (in order, apart) replaced by the same text, as one group;
    // ranges that hold the text already are left alone. No changes when
    // nothing changed, and then the history is as it was.
    struct Range {
        TextPosition position;
        TextPosition length;
    };
    std::vector<TextChange> replaceRanges(const std::vector<Range> &ranges, std::u16string_view replacement);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The changes made, in the order they were made; none when there was
    // nothing to undo or redo.
    std::vector<TextChange> undo();
    std::vector<TextChange> redo();
    void clearHistory();

private:
    // At `position` (counted in the text as it was before its group),
    // `removed` gave way to `inserted`.
    struct Edit {
        TextPosition position;
        std::u16string removed;
        std::u16string inserted;
    };
    using Group = std::vector<Edit>; // in order, apart

    std::vector<TextChange> moveGroup(std::vector<Group> &from, std::vector<Group> &to, bool takeBack);
    std::vector<TextChange> apply(const std::vector<Edit> &edits);
    std::vector<TextChange> rebuildWith(const std::vector<Edit> &edits);
    static std::vector<Edit> reversed(const std::vector<Edit> &edits);
    void remember(Group group);

    TextTree m_text;
    std::vector<Group> m_undo;
    std::vector<Group> m_redo;
    bool m_typing = false; // the last group is a run of typing still open
    std::uint64_t m_revision = 0;
    std::uint64_t m_cleanRevision = 0;
};

} // namespace nolva
