#pragma once

#include <QString>

class SlotEditor;

// Loads the text a benchmark runs on; without it there is nothing to measure.
void loadOrAbort(SlotEditor &editor, const QString &text);
