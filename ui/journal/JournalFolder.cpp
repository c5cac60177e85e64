#include "ui/journal/JournalFolder.h"

#include "ui/files/PosixFile.h"
#include "ui/files/StateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

using posixfile::nativePath;

const QString prefix = QStringLiteral("journal-");
const QString lockSuffix = QStringLiteral(".lock");

// A descriptor holding the file's exclusive lock, or -1 when another
// process holds it (or the file cannot be opened, or was made by another
// program first). A lock file is removed by whoever held it last: the
// lock counts only while the file is still the one under its name.
int lockedFile(const QString &path, bool create)
{
    const QByteArray name = nativePath(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (create ? O_CREAT | O_EXCL : 0),
                          0600);
    if (fd < 0)
        return -1;
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::lstat(name.constData(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<JournalFolder> JournalFolder::open()
{
    const std::optional<QString> folder = stateFolder();
    if (!folder)
        return std::nullopt;
    const QString name = prefix + QStringLiteral("%1-%2").arg(::getpid()).arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    // Locked under a name no one looks at, then renamed: no other program
    // ever sees this lock file unlocked.
    const QString lockPath = *folder + u'/' + name + lockSuffix;
    const QString making = lockPath + QStringLiteral(".new");
    const int fd = lockedFile(making, true);
    if (fd < 0)
        return std::nullopt;
    if (::rename(nativePath(making).constData(), nativePath(lockPath).constData()) != 0) {
        ::unlink(nativePath(making).constData());
        ::close(fd);
        return std::nullopt;
    }
    return JournalFolder(*folder, name, fd);
}

JournalFolder::JournalFolder(QString folder, QString name, int lockFd)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_lockFd(lockFd)
{
}

JournalFolder::JournalFolder(JournalFolder &&other) noexcept
    : m_folder(std::move(other.m_folder)), m_name(std::move(other.m_name)),
      m_lockFd(std::exchange(other.m_lockFd, -1)), m_claimed(std::move(other.m_claimed))
{
}

JournalFolder::~JournalFolder()
{
    releaseClaimed();
    if (m_lockFd < 0)
        return;
    ::unlink(nativePath(m_folder + u'/' + m_name + lockSuffix).constData());
    ::close(m_lockFd);
}

JournalWriter::Files JournalFolder::filesOf(char slot) const
{
    const QString stem = m_folder + u'/' + m_name + u'-' + QLatin1Char(slot);
    return {stem + QStringLiteral(".base"), stem + QStringLiteral(".log")};
}

std::vector<JournalFolder::LeftBehind> JournalFolder::claimLeftBehind()
{
    std::vector<LeftBehind> found;
    const QDir dir(m_folder);
    for (const QString &base : dir.entryList({prefix + QStringLiteral("*-?.base")}, QDir::Files, QDir::Name)) {
        const QString owner = base.left(base.size() - QStringLiteral("-A.base").size());
        if (owner == m_name)
            continue;
        const QString lockPath = dir.filePath(owner + lockSuffix);
        if (!isClaimed(lockPath)) {
            // No lock file at all: its owner ended and kept its journals.
            // The lock file is made again, so that of two programs started
            // together only one offers them.
            const int fd = lockedFile(lockPath, !QFileInfo::exists(lockPath));
            if (fd < 0)
                continue; // its program is running, or another one claimed it
            m_claimed.emplace_back(lockPath, fd);
        }
        const QString stem = dir.filePath(base.left(base.size() - QStringLiteral(".base").size()));
        found.push_back({{stem + QStringLiteral(".base"), stem + QStringLiteral(".log")},
                         base.at(base.size() - QStringLiteral("A.base").size()).toLatin1()});
    }
    // Half-written bases (.journal-<owner>-A.base.nolva-XXXXXX) of
    // programs that are gone: a base is only ever renamed into place whole.
    for (const QString &temporary : dir.entryList({u'.' + prefix + u'*'}, QDir::Files | QDir::Hidden)) {
        const qsizetype slotAt = temporary.indexOf(QStringLiteral(".base.")) - 2;
        if (slotAt <= 1)
            continue;
        const QString owner = temporary.mid(1, slotAt - 1);
        const QString lockPath = dir.filePath(owner + lockSuffix);
        if (owner == m_name)
            continue;
        if (!isClaimed(lockPath) && QFileInfo::exists(lockPath)) {
            const int fd = lockedFile(lockPath, false);
            if (fd < 0)
                continue; // its program is running
            m_claimed.emplace_back(lockPath, fd);
        }
        ::unlink(nativePath(dir.filePath(temporary)).constData());
    }
    // Lock files of programs that are gone, with no journal left.
    for (const QString &lock : dir.entryList({prefix + u'*' + lockSuffix}, QDir::Files)) {
        const QString lockPath = dir.filePath(lock);
        if (lock == m_name + lockSuffix)
            continue;
        if (isClaimed(lockPath))
            continue;
        if (const int fd = lockedFile(lockPath, false); fd >= 0)
            m_claimed.emplace_back(lockPath, fd);
    }
    return found;
}

bool JournalFolder::isClaimed(const QString &lockPath) const
{
    return std::ranges::any_of(m_claimed, [&](const auto &claim) { return claim.first == lockPath; });
}

void JournalFolder::releaseClaimed()
{
    for (const auto &[path, fd] : m_claimed) {
        ::unlink(nativePath(path).constData());
        if (fd >= 0)
            ::close(fd);
    }
    m_claimed.clear();
}
