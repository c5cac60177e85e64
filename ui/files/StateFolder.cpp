#include "ui/files/StateFolder.h"

#include "ui/files/PosixFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString usualFolder()
{
    QString base;
    // The XDG rule: a relative path in the variable is to be ignored.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = QString::fromLocal8Bit(state);
    else
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/nolva");
}

// A folder of the program's own for this user when the usual one is
// refused, the same at every start while it can be (so that the next start
// finds the journals): in the user's runtime folder, else /tmp/nolva-<uid>;
// else, when that too is refused, a new one in /tmp.
std::optional<QString> privateFallback()
{
    QStringList tried;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        tried << QString::fromLocal8Bit(runtime) + QStringLiteral("/nolva");
    tried << QStringLiteral("/tmp/nolva-%1").arg(::geteuid());
    for (const QString &folder : tried) {
        ::mkdir(posixfile::nativePath(folder).constData(), 0700);
        if (!refusalOfStateFolder(folder))
            return folder;
    }
    QByteArray made = QStringLiteral("/tmp/nolva-%1-XXXXXX").arg(::geteuid()).toLocal8Bit();
    if (!::mkdtemp(made.data()))
        return std::nullopt;
    return QFile::decodeName(made);
}

struct Chosen {
    std::optional<QString> folder;
    std::optional<QString> warning;
};

Chosen choose(const QString &usual)
{
    QDir().mkpath(QFileInfo(usual).path());
    ::mkdir(posixfile::nativePath(usual).constData(), 0700);
    const std::optional<QString> refused = refusalOfStateFolder(usual);
    if (!refused)
        return {usual, std::nullopt};
    const std::optional<QString> fallback = privateFallback();
    return {fallback, QStringLiteral("状態フォルダー %1 は使えません (%2)。編集内容の控えは %3 に置きます。")
                          .arg(usual, *refused, fallback.value_or(QStringLiteral("どこにも")))};
}

// Checked at every use (a few system calls); a refused folder's
// replacement is made once and kept, with its warning.
Chosen &chosen()
{
    static std::map<QString, Chosen> refused;
    static Chosen usable;
    const QString usual = usualFolder();
    if (const auto found = refused.find(usual); found != refused.end())
        return found->second;
    Chosen choice = choose(usual);
    if (!choice.warning) {
        usable = std::move(choice);
        return usable;
    }
    return refused.emplace(usual, std::move(choice)).first->second;
}

} // namespace

std::optional<QString> refusalOfStateFolder(const QString &folder)
{
    struct stat info {};
    if (::lstat(posixfile::nativePath(folder).constData(), &info) != 0)
        return QStringLiteral("作成できません");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("シンボリックリンクです");
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("フォルダーではありません");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("ほかのユーザーのものです");
    if ((info.st_mode & 077) != 0 && ::chmod(posixfile::nativePath(folder).constData(), 0700) != 0)
        return QStringLiteral("ほかのユーザーが読み書きできます");
    return std::nullopt;
}

std::optional<QString> stateFolder()
{
    return chosen().folder;
}

std::optional<QString> takeStateFolderWarning()
{
    return std::exchange(chosen().warning, std::nullopt);
}
