/*
 * Prints the editor's error and aborts the whole process when a text fails to load.
 */
#include "LoadOrAbort.h"

#include "ui/editor/SlotEditor.h"

#include <cstdio>
#include <cstdlib>

void loadOrAbort(SlotEditor &editor, const QString &text)
{
    if (const Result<> loaded = editor.loadText(text); !loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.error()));
        std::abort();
    }
}
