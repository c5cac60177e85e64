#include "ui/commands/ShortcutDispatcher.h"

#include "ui/commands/CommandSet.h"
#include "ui/commands/ShortcutCode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

ShortcutDispatcher::ShortcutDispatcher(QWidget *window, CommandSet &commands)
    : QObject(window), m_window(window), m_commands(commands)
{
    qApp->installEventFilter(this);
}

bool ShortcutDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    // A key the control did not take travels on to its parents, through
    // this filter again: it is offered to the commands once. Any other
    // event in between means a new key press.
    if (event->type() != QEvent::KeyPress) {
        m_lastOffered = nullptr;
        return false;
    }
    if (event == m_lastOffered)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    m_lastOffered = event;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & Qt::GroupSwitchModifier || key->key() == Qt::Key_AltGr)
        return false; // AltGr types characters; it makes no shortcut
    return m_commands.dispatchShortcut(ShortcutCode::fromKeyEvent(*key));
}
