#pragma once

#include "ui/app/Result.h"

#include <QString>

class SlotEditor;

// What a search in a slot came to: an occurrence, none, or a find text
// that is no pattern (with its message).
struct SlotSearchResult {
    enum class Kind { Found, NotFound, BadFindText };
    Kind kind = Kind::NotFound;
    int position = 0;
    int length = 0;
    QString message;

    static SlotSearchResult found(int position, int length) { return {Kind::Found, position, length, {}}; }
    static SlotSearchResult notFound() { return {}; }
    static SlotSearchResult badFindText(const QString &message) { return {Kind::BadFindText, 0, 0, message}; }
};

// Down: the first occurrence from the end of the selection on. Up: the
// last occurrence ending before the selection starts. No slot (page C):
// not found.
SlotSearchResult searchSlot(const SlotEditor *editor, const QString &findText, bool matchCase, bool down);

// Replaces the selection when it is one occurrence of the find text, by the
// same matching as the search; any other selection stays as it is.
void replaceSelection(SlotEditor &editor, const QString &findText, const QString &replacement, bool matchCase);

// Replaces every occurrence in the slot's text, as one step the user can
// undo. Fails with the message for the user when the control cannot take
// the result; a text with no occurrence is left untouched.
Result<> replaceAllInSlot(SlotEditor &editor, const QString &findText, const QString &replacement, bool matchCase);

// The message for a find text that is not in the slot.
QString notFoundMessage(const QString &findText);
