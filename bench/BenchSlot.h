#pragma once

#include "ui/document/DocumentSlot.h"

#include <QTabWidget>
#include <QWidget>

class SlotEditor;

// A document slot as the window builds one, on a page of its own, without
// the window: for what runs on a slot.
struct BenchSlot {
    QWidget window;
    QTabWidget pages{&window};
    DocumentSlot slot;

    explicit BenchSlot(const QString &placeholder);
};

// Loads the text a benchmark runs on; without it there is nothing to measure.
void loadOrAbort(SlotEditor &editor, const QString &text);
