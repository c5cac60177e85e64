#pragma once

#include <QString>

class QLabel;
class QWidget;
class SlotEditor;

// One of the two documents: its edit control, its labels, its page and the
// window's field that holds the path of its file.
struct DocumentSlot {
    SlotEditor *editor;
    QLabel *fileNameLabel;
    QLabel *lineLabel;
    QLabel *columnLabel;
    QWidget *page;
    QString *fileNameField;
    QString captionPrefix; // "A:" or "B:"
    QString placeholder;   // the label's own name: the slot has no file yet
};
