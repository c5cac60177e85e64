/*
 * Builds a document slot without the real window: the label is a child of window, and addTab makes
 * the tab widget the page's owner.
 */
#include "SlotOnPage.h"

#include "ui/document/DocumentModel.h"
#include "ui/editor/SlotEditor.h"

#include <QLabel>

SlotOnPage::SlotOnPage(const QString &placeholder)
{
    slot.document = std::make_shared<DocumentModel>();
    slot.editor = new SlotEditor(placeholder, slot.document, &window);
    slot.fileNameLabel = new QLabel(placeholder, &window);
    slot.page = new QWidget;
    slot.pages = &pages;
    pages.addTab(slot.page, placeholder);
    slot.placeholder = placeholder;
}
