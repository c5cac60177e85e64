/*
 * Translates between Qt key presses, the numeric shortcut codes and the text shown for them.
 * fromKeyEvent builds a code from a key byte and modifier bits, and text takes such a code apart
 * again. Both rely on the same key numbers, so a key added to one may need a name in the other.
 */
#include "ui/commands/ShortcutCode.h"

#include <QKeyEvent>

namespace ShortcutCode {
namespace {

int virtualKey(int key)
{
    // Letters, digits and function keys run in sequence on both sides, so an offset is enough: C
    // is 0x41 + 2 = 0x43, F3 is 0x70 + 2 = 0x72.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x30 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return deleteKey;
    default: return 0;
    }
}

} // namespace

int fromKeyEvent(const QKeyEvent &event)
{
    const int key = virtualKey(event.key());
    // Leaving before the modifiers are added makes Shift pressed alone give 0, not 0x2000.
    if (key == 0)
        return 0;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl+N gives 0x4000 | 0x4E = 0x404E. Other modifiers are dropped, so a digit on the keypad
    // has the same code as one in the main row.
    return key | (modifiers & Qt::ShiftModifier ? shift : 0) | (modifiers & Qt::ControlModifier ? ctrl : 0) |
           (modifiers & Qt::AltModifier ? alt : 0);
}

QString text(int code)
{
    if (code == 0)
        return {};
    QString result;
    if (code & shift)
        result += QStringLiteral("Shift+");
    if (code & ctrl)
        result += QStringLiteral("Ctrl+");
    if (code & alt)
        result += QStringLiteral("Alt+");
    // 0x6053 reads as Shift+Ctrl+S. Keys without a name here show their decimal number: Tab, 0x09,
    // becomes "#9".
    const int key = code & 0xFF;
    if ((key >= 0x41 && key <= 0x5A) || (key >= 0x30 && key <= 0x39))
        result += QChar(key);
    else if (key >= 0x70 && key <= 0x87)
        result += QStringLiteral("F%1").arg(key - 0x70 + 1);
    else if (key == deleteKey)
        result += QStringLiteral("Del");
    else
        result += QStringLiteral("#%1").arg(key);
    return result;
}

} // namespace ShortcutCode
