#pragma once

#include "ui/journal/JournalWriter.h"

#include <QString>
#include <QStringList>

#include <optional>

// This program's journals in the state folder, and the lock that tells
// other programs it is alive. Each running program holds an exclusive
// lock on its own lock file; the system lets go of it when the process
// ends in any way, so a lock file that can be locked belongs to a program
// that is gone, and the journals of its name were left behind.
class JournalFolder
{
public:
    // Nothing when there is no state folder to keep journals in.
    static std::optional<JournalFolder> open();
    JournalFolder(JournalFolder &&other) noexcept;
    JournalFolder &operator=(JournalFolder &&) = delete;
    // Lets go of the lock and removes the lock file; the journals stay
    // (a close that did not finish keeps them for the next start).
    ~JournalFolder();

    QString folder() const { return m_folder; }
    JournalWriter::Files filesOf(char slot) const;

    // The journals of programs that are no longer running, each base file
    // once; the locks of their owners are held from now on, so that no
    // other program starting now offers them too.
    struct LeftBehind {
        JournalWriter::Files files;
        char slot;
    };
    std::vector<LeftBehind> claimLeftBehind();
    // After the claimed journals are dealt with: their owners' locks go.
    void releaseClaimed();

private:
    JournalFolder(QString folder, QString name, int lockFd);
    bool isClaimed(const QString &lockPath) const;

    QString m_folder;
    QString m_name; // journal-<pid>-<random>
    int m_lockFd = -1;
    std::vector<std::pair<QString, int>> m_claimed; // lock files and their descriptors
};
