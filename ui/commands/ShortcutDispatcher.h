#pragma once

#include <QObject>

class CommandSet;
class QWidget;

// Offers every key pressed in a control of the window to its commands
// before the control sees it. Keys in other windows (the find and replace
// dialogs, modal dialogs) stay there.
class ShortcutDispatcher : public QObject
{
public:
    ShortcutDispatcher(QWidget *window, CommandSet &commands);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    CommandSet &m_commands;
    const QEvent *m_lastOffered = nullptr;
};
