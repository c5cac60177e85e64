#pragma once

#include <QString>

#include <functional>

class QAction;

// One command of the window: its caption, shortcut and state, its
// handlers, and the menu item that shows it.
class Command
{
public:
    Command(QString name, QString category, QString caption, int shortcut);

    const QString &name() const { return m_name; }
    const QString &category() const { return m_category; }
    const QString &caption() const { return m_caption; }
    int shortcut() const { return m_shortcut; }
    bool enabled() const { return m_enabled; }
    bool checked() const { return m_checked; }
    bool disableIfNoHandler() const { return true; }

    void setShortcut(int code);
    void setEnabled(bool on);
    void setChecked(bool on);

    std::function<void()> onExecute;
    std::function<void()> onUpdate;

    // The menu item follows every change of caption, shortcut and state.
    void bindMenuItem(QAction *item, const QString &menuCaption);
    QAction *menuItem() const { return m_menuItem; }

private:
    void showInMenuItem();

    QString m_name;
    QString m_category;
    QString m_caption;
    int m_shortcut;
    bool m_enabled = true;
    bool m_checked = false;
    QAction *m_menuItem = nullptr;
    QString m_menuCaption;
};
