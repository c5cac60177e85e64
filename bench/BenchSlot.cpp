/*
 * Wires a document slot to widgets owned by one window, and loads editor text or ends the process.
 */
#include "BenchSlot.h"

#include "ui/editor/SlotEditor.h"

#include <QLabel>

#include <cstdio>
#include <cstdlib>

BenchSlot::BenchSlot(const QString &placeholder)
{
    slot.editor = new SlotEditor(placeholder, &window);
    slot.fileNameLabel = new QLabel(placeholder, &window);
    // Needs no parent here, since addTab hands it to the tab widget.
    slot.page = new QWidget;
    slot.pages = &pages;
    pages.addTab(slot.page, placeholder);
    slot.placeholder = placeholder;
}

void loadOrAbort(SlotEditor &editor, const QString &text)
{
    if (const Result<> loaded = editor.loadText(text); !loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.error()));
        std::abort();
    }
}
