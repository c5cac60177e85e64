#pragma once

#include "ui/journal/JournalFolder.h"

class QWidget;
struct DocumentSlot;

// At start: the text of every journal left behind by a program that is no
// longer running is offered back, one question per slot; a journal that
// cannot be read is reported and moved aside. Every journal offered is
// gone afterwards, whatever the answer.
void recoverLeftBehindJournals(JournalFolder &folder, DocumentSlot &slotA, DocumentSlot &slotB, QWidget *parent);
