/*
 * Holds a command's state and mirrors it onto one menu item. The setters store their value and
 * then redraw the whole item through showInMenuItem. Until bindMenuItem is called they just store,
 * and binding shows whatever has been set by then.
 */
#include "ui/commands/Command.h"

#include "ui/commands/ShortcutCode.h"

#include <QAction>

Command::Command(QString name, QString category, QString caption, int shortcut)
    : m_name(std::move(name)), m_category(std::move(category)), m_caption(std::move(caption)), m_shortcut(shortcut)
{
}

void Command::setShortcut(int code)
{
    m_shortcut = code;
    showInMenuItem();
}

void Command::setEnabled(bool on)
{
    m_enabled = on;
    showInMenuItem();
}

void Command::setChecked(bool on)
{
    m_checked = on;
    showInMenuItem();
}

void Command::bindMenuItem(QAction *item, const QString &menuCaption)
{
    m_menuItem = item;
    m_menuCaption = menuCaption;
    showInMenuItem();
}

void Command::showInMenuItem()
{
    if (!m_menuItem)
        return;
    // The shortcut is only shown: keys reach commands through the window's
    // own dispatch, never through Qt's shortcut system.
    const QString keys = ShortcutCode::text(m_shortcut);
    // Qt menus draw the text after a tab in the shortcut column.
    m_menuItem->setText(keys.isEmpty() ? m_menuCaption : m_menuCaption + u'\t' + keys);
    m_menuItem->setEnabled(m_enabled);
    // An item is checkable just while it is checked. The order matters: setChecked(true) has no
    // effect on an action that is not yet checkable.
    m_menuItem->setCheckable(m_checked);
    m_menuItem->setChecked(m_checked);
}
