#include "SlotOnPage.h"

#include "ui/editor/SlotEditor.h"

#include <QLabel>

SlotOnPage::SlotOnPage(const QString &placeholder)
{
    slot.editor = new SlotEditor(placeholder, &window);
    slot.fileNameLabel = new QLabel(placeholder, &window);
    slot.page = new QWidget;
    slot.pages = &pages;
    pages.addTab(slot.page, placeholder);
    slot.placeholder = placeholder;
}
