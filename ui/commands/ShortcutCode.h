#pragma once

#include <QString>

class QKeyEvent;

// Shortcuts are kept as 16-bit key codes: the low byte is the Windows
// virtual-key code, and 0x2000, 0x4000 and 0x8000 stand for Shift, Ctrl
// and Alt. 0 is no shortcut.
namespace ShortcutCode {

constexpr int shift = 0x2000;
constexpr int ctrl = 0x4000;
constexpr int alt = 0x8000;
constexpr int deleteKey = 46;

// The code of a key press, or 0 for a key no command can have.
int fromKeyEvent(const QKeyEvent &event);

// As a menu shows it: "Ctrl+N", "Del", "F3".
QString text(int code);

} // namespace ShortcutCode
