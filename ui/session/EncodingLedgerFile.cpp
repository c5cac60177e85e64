#include "ui/session/EncodingLedgerFile.h"

#include "ui/files/FileStamp.h"
#include "ui/files/PosixFile.h"
#include "ui/files/SafeFileWrite.h"
#include "ui/files/StateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

namespace {

const QString ledgerPrefix = QStringLiteral("closing-");
// A ledger names the few files one close writes; a bigger file is no
// ledger of ours and is not read.
constexpr std::size_t ledgerSizeLimit = 1024 * 1024;

} // namespace

EncodingLedgerFile::EncodingLedgerFile()
{
    if (const std::optional<QString> folder = stateFolder())
        m_path = QStringLiteral("%1/%2%3").arg(*folder, ledgerPrefix).arg(QCoreApplication::applicationPid());
}

void EncodingLedgerFile::finished()
{
    if (m_path && !m_entries.empty())
        QFile::remove(*m_path);
}

void EncodingLedgerFile::add(const QString &path, std::size_t size, std::uint64_t contentHash, int encodingIndex)
{
    if (!m_path)
        return;
    m_entries.push_back({path.toStdString(), size, contentHash, encodingIndex});
    // Written and synced before the document is touched. A ledger that
    // cannot be written only costs the next start its guess at the
    // encoding, should this close be stopped: the close goes on.
    static_cast<void>(writePrivateFile(*m_path, nolva::encodingLedgerContent(m_entries)));
}

namespace {

// The program that wrote a ledger (closing-<pid>, or its half-written copy
// .closing-<pid>.nolva-XXXXXX) has ended.
bool writerEnded(const QString &name)
{
    const qsizetype from = name.indexOf(ledgerPrefix) + ledgerPrefix.size();
    qsizetype to = from;
    while (to < name.size() && name[to].isDigit())
        ++to;
    bool ok = false;
    const qint64 pid = name.mid(from, to - from).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

EncodingLedgers EncodingLedgers::load()
{
    EncodingLedgers ledgers;
    const std::optional<QString> folder = stateFolder();
    if (!folder)
        return ledgers;
    const QDir dir(*folder);
    for (const QString &name : dir.entryList({ledgerPrefix + u'*', u'.' + ledgerPrefix + u'*'},
                                             QDir::Files | QDir::Hidden)) {
        if (writerEnded(name))
            ledgers.m_ofEndedPrograms << dir.filePath(name);
    }
    const QStringList names = dir.entryList({ledgerPrefix + u'*'}, QDir::Files);
    for (const QString &name : names) {
        const posixfile::Read read = posixfile::readRegularFile(*folder + u'/' + name, ledgerSizeLimit);
        if (!read || static_cast<std::size_t>(read->info.st_size) > ledgerSizeLimit)
            continue;
        for (nolva::WrittenEncoding &entry : nolva::parseEncodingLedger(read->bytes))
            ledgers.m_entries.push_back(std::move(entry));
    }
    return ledgers;
}

void EncodingLedgers::removeThoseOfEndedPrograms() const
{
    for (const QString &path : m_ofEndedPrograms)
        QFile::remove(path);
}

bool EncodingLedgers::names(const QString &path) const
{
    const std::string wanted = path.toStdString();
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const nolva::WrittenEncoding &entry) { return entry.path == wanted; });
}

std::optional<int> EncodingLedgers::encodingOf(const QString &path, std::string_view bytes) const
{
    const std::string wanted = path.toStdString();
    std::optional<std::uint64_t> hash;
    for (const nolva::WrittenEncoding &entry : m_entries) {
        if (entry.path != wanted || entry.size != bytes.size())
            continue;
        if (!hash)
            hash = contentHashOf(bytes);
        if (entry.hash == *hash)
            return entry.encodingIndex;
    }
    return std::nullopt;
}
