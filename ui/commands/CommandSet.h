#pragma once

#include "ui/commands/Command.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QMenuBar;

// The window's commands in list order, the menus that show them, and the
// rules of when their states are refreshed: at a menu's opening, before
// each execution, and along a shortcut's way to a menu item; never at idle.
class CommandSet : public QObject
{
    Q_OBJECT
public:
    explicit CommandSet(QMenuBar *menuBar);

    Command &add(const QString &name, const QString &category, const QString &caption, int shortcut);
    // The command added at this place in the list.
    Command &at(std::size_t index) const { return *m_commands.at(index); }
    const std::vector<std::unique_ptr<Command>> &commands() const { return m_commands; }

    // A menu item: a command of the set, or without one a plain caption,
    // "-" for a separator.
    struct Item {
        QString name;
        Command *command;
        QString caption;
    };
    QMenu *addMenu(const QString &name, const QString &caption, const std::vector<Item> &items,
                   std::function<void()> onOpening = {});

    // Runs for every command refreshed, before the command's own update.
    std::function<void(Command &)> listUpdate;
    // A command whose key must go on to the focused control just now.
    std::function<bool(const Command &)> keyPassesThrough;

    void refresh(Command &command);
    // Refreshes, then runs the handler if the command is enabled; true when it ran.
    bool execute(Command &command);
    // The opening step: the menu's items refreshed in order, then its handler.
    void openMenu(QMenu *menu);
    // A key press offered to the commands: true when it was used up.
    bool dispatchShortcut(int code);

private:
    bool dispatchToList(int code, const std::function<bool(const Command &)> &passes);

    struct MenuInfo {
        QMenu *menu;
        std::vector<Command *> commands; // in menu order
        std::function<void()> onOpening;
    };

    QMenuBar *m_menuBar;
    std::vector<std::unique_ptr<Command>> m_commands;
    std::vector<MenuInfo> m_menus;
};
