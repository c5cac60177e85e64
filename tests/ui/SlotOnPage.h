#pragma once

#include "ui/slot/DocumentSlot.h"

#include <QTabWidget>
#include <QWidget>

// A document slot as the window builds one, on a page of its own, without
// the window: for tests and benchmarks of what runs on a slot.
struct SlotOnPage {
    QWidget window;
    QTabWidget pages{&window};
    DocumentSlot slot;

    explicit SlotOnPage(const QString &placeholder);
};
