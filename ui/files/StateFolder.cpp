#include "ui/files/StateFolder.h"

#include <QDir>

#include <cstdlib>

std::optional<QString> stateFolder()
{
    QString base;
    // The XDG rule: a relative path in the variable is to be ignored.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = QString::fromLocal8Bit(state);
    else
        base = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = base + QStringLiteral("/nolva");
    if (!QDir().mkpath(folder))
        return std::nullopt;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}
