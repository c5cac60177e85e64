#pragma once

#include "ui/session/SessionParts.h"

#include <QString>

#include <optional>

// Puts back the window and the documents recorded in the session file.
// Stops at the first fault and returns its message; what was applied
// before stays applied. No file, or an empty one, restores nothing.
std::optional<QString> restoreSession(const QString &sessionPath, SessionParts parts);
