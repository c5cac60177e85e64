/*
 * Helpers for real files on disk: reading and writing whole contents, a tmpfs mounted for the
 * object's lifetime, and a sparse file too large to load.
 */
#include "TestFiles.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers what it writes, so a full disk may show only at the flush.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

ScratchMount::ScratchMount(const QString &options)
{
    if (geteuid() != 0 || !m_dir.isValid())
        return;
    m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                            QStringLiteral("-o"), options, QStringLiteral("tmpfs"),
                                                            m_dir.path()}) == 0;
}

ScratchMount::~ScratchMount()
{
    // Unmounts first: m_dir is destroyed after this body and then removes the folder.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
}

void ScratchMount::remountReadOnly()
{
    QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path()});
}

void ScratchMount::fillUp()
{
    // A failed write is expected here: it leaves a mount smaller than 1 MiB full.
    writeFile(path(QStringLiteral("filler")), QByteArray(1 << 20, 'f'));
}

HugeSparseFile::HugeSparseFile()
{
    QFile file(path());
    m_made = m_dir.isValid() && file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 60);
}
