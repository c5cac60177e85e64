#pragma once

#include <QString>

// Makes the named style the look of every window, before any window
// exists. An unknown name shows an error box and leaves the system's look.
bool trySetStyle(const QString &name);
