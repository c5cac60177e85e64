#pragma once

#include "ui/app/Result.h"

#include <QString>

class SessionWindow;

// Puts back the window and the documents recorded in the session file.
// Stops at the first fault and returns its message; what was applied
// before stays applied. No file, or an empty one, restores nothing.
Result<> restoreSession(const QString &sessionPath, SessionWindow &window);
