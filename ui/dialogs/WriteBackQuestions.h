#pragma once

#include "core/session/SessionFile.h"

#include <QString>

class QWidget;

// The questions a close may ask before it writes a document back.

// The file changed on disk since it was read or written: whether to write
// over it. The default keeps the file, and so does a question the ending
// of the program closed unanswered.
bool askOverwriteChangedFile(QWidget *parent, const QString &path);

// Both slots hold edits of the one file: whose text it gets; `proposed`
// when the ending of the program closed the question unanswered.
nolva::SlotTag askWhichSlotWrites(QWidget *parent, const QString &path, nolva::SlotTag proposed);
