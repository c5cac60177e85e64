#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The whole content of a file, or "<unreadable>".
QByteArray contentOf(const QString &path);

// Writes the bytes whole; false when the file could not take them all.
bool writeFile(const QString &path, const QByteArray &bytes);

// A small file system of its own, to fill up or make read-only. Mounting
// needs root; mounted() says whether it worked.
class ScratchMount
{
public:
    explicit ScratchMount(const QString &options);
    ~ScratchMount();
    bool mounted() const { return m_mounted; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }
    void remountReadOnly();
    // Fills what room is left with a file of its own.
    void fillUp();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// A file far larger than any memory, taking no room: sparse, on /dev/shm,
// a tmpfs, which takes a file of any size.
class HugeSparseFile
{
public:
    HugeSparseFile();
    bool made() const { return m_made; }
    QString path() const { return m_dir.filePath(QStringLiteral("huge.txt")); }

private:
    QTemporaryDir m_dir{QStringLiteral("/dev/shm/nolva-XXXXXX")};
    bool m_made = false;
};
