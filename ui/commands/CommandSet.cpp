/*
 * Owns the commands, builds the menus bound to them and routes clicks and keys to their handlers.
 * Clicks and shortcuts both end in execute, which refreshes the command before running it, so a
 * stale state in the menu cannot start a handler. A shortcut is tried on the menu items first and
 * then on the plain command list.
 */
#include "ui/commands/CommandSet.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// A caption that marks no access key gets the first letter or digit not
// yet taken in its menu, as the menus of the platform did by themselves.
QString withAccessKey(const QString &caption, QString &taken)
{
    const qsizetype amp = caption.indexOf(u'&');
    if (amp >= 0 && amp + 1 < caption.size()) {
        taken += caption[amp + 1].toUpper();
        return caption;
    }
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c.unicode() < 128 && c.isLetterOrNumber() && !taken.contains(c.toUpper())) {
            taken += c.toUpper();
            return caption.left(i) + u'&' + caption.mid(i);
        }
    }
    return caption;
}

} // namespace

CommandSet::CommandSet(QMenuBar *menuBar) : QObject(menuBar), m_menuBar(menuBar) {}

Command &CommandSet::add(const QString &name, const QString &category, const QString &caption, int shortcut)
{
    // Each command has its own allocation, so the references and pointers kept by menus and
    // callers stay valid when the vector grows.
    m_commands.push_back(std::make_unique<Command>(name, category, caption, shortcut));
    return *m_commands.back();
}

QMenu *CommandSet::addMenu(const QString &name, const QString &caption, const std::vector<Item> &items,
                           std::function<void()> onOpening)
{
    QMenu *menu = m_menuBar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    MenuInfo info{menu, {}, std::move(onOpening)};

    // Access keys are unique per menu, not across menus. Earlier items choose first, so the order
    // of the items affects the later ones' keys.
    QString taken;
    for (const Item &item : items) {
        if (!item.command && item.caption == QLatin1String("-")) {
            menu->addSeparator()->setObjectName(item.name);
            continue;
        }
        QAction *action = menu->addAction(QString());
        action->setObjectName(item.name);
        if (!item.command) {
            action->setText(withAccessKey(item.caption, taken));
            continue;
        }
        Command &bound = *item.command;
        bound.bindMenuItem(action, withAccessKey(bound.caption(), taken));
        info.commands.push_back(&bound);
        connect(action, &QAction::triggered, this, [this, &bound] { execute(bound); });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { openMenu(menu); });
    m_menus.push_back(std::move(info));
    return menu;
}

void CommandSet::refresh(Command &command)
{
    if (listUpdate)
        listUpdate(command);
    // A command with its own update decides its state alone; the rule below is then skipped.
    if (command.onUpdate) {
        command.onUpdate();
        return;
    }
    // This rule can switch a command off for want of a handler, but never on: one already disabled
    // stays so until something calls setEnabled.
    if (command.enabled() && command.disableIfNoHandler())
        command.setEnabled(static_cast<bool>(command.onExecute));
}

bool CommandSet::execute(Command &command)
{
    refresh(command);
    if (!command.enabled() || !command.onExecute)
        return false;
    command.onExecute();
    return true;
}

void CommandSet::openMenu(QMenu *menu)
{
    for (MenuInfo &info : m_menus) {
        if (info.menu != menu)
            continue;
        // The states are brought up to date before onOpening runs, so that handler sees current
        // values and has the last word on them.
        for (Command *c : info.commands)
            refresh(*c);
        if (info.onOpening)
            info.onOpening();
    }
}

bool CommandSet::dispatchShortcut(int code)
{
    // Commands without a shortcut also hold 0, so an unknown key would otherwise match the first
    // of them.
    if (code == 0)
        return false;
    auto passes = [this](const Command &c) { return keyPassesThrough && keyPassesThrough(c); };

    // Menu stage: the item whose shortcut is the key, after the opening
    // step of its menu; a disabled item lets the key go on.
    for (MenuInfo &info : m_menus) {
        for (Command *c : info.commands) {
            if (c->shortcut() != code || passes(*c))
                continue;
            // The menu is not shown, but its opening step runs as if it were, since onOpening may
            // change whether the item is enabled. The test below therefore has to come after it.
            openMenu(info.menu);
            if (c->enabled()) {
                execute(*c);
                return true;
            }
            // The search of the menus ends at the first matching item, even when it is disabled; a
            // second item with the same key is not tried.
            return dispatchToList(code, passes);
        }
    }
    return dispatchToList(code, passes);
}

bool CommandSet::dispatchToList(int code, const std::function<bool(const Command &)> &passes)
{
    // The first command in list order that has the code and does not pass the key on decides the
    // result. If it is disabled or has no handler, the answer is false and the key stays unused.
    for (const auto &c : m_commands) {
        if (c->shortcut() == code && !passes(*c))
            return execute(*c);
    }
    return false;
}
