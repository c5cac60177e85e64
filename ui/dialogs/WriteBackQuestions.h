#pragma once

#include "core/session/SessionFile.h"

#include <QString>

class QWidget;

// The questions a close may ask before it writes a document back.

// The file changed on disk since it was read or written: whether to write
// over it. The default keeps the file.
bool askOverwriteChangedFile(QWidget *parent, const QString &path);

// Both slots hold edits of the one file: whose text it gets.
nolva::SlotTag askWhichSlotWrites(QWidget *parent, const QString &path, nolva::SlotTag proposed);
