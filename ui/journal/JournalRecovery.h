#pragma once

#include "ui/journal/JournalFolder.h"

class QWidget;
class SlotJournal;
struct DocumentSlot;

// A slot and the journal that keeps its unsaved text.
struct JournaledSlot {
    DocumentSlot &slot;
    SlotJournal &journal;
};

// At start: the text of every journal left behind by a program that is no
// longer running is offered back, one question per slot; a journal that
// cannot be read is reported and moved aside. Every journal offered is
// gone afterwards, whatever the answer.
void recoverLeftBehindJournals(JournalFolder &folder, JournaledSlot a, JournaledSlot b, QWidget *parent);
