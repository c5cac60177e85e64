#pragma once

class TextFileDialog;
class WindowPlacement;
struct DocumentSlot;

// What the session reads from and writes to: the window's bounds, the two
// slots, and the encoding choices of the two file dialogs.
struct SessionParts {
    WindowPlacement *placement;
    DocumentSlot *slotA;
    DocumentSlot *slotB;
    TextFileDialog *openDialog;
    TextFileDialog *saveDialog;
};
