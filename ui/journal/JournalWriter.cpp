#include "ui/journal/JournalWriter.h"

#include "ui/files/PosixFile.h"
#include "ui/files/SafeFileWrite.h"
#include "ui/files/SystemErrorText.h"

#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using posixfile::Descriptor;
using posixfile::nativePath;

// 0 or the errno of the failing call.
int removeFile(const QString &path)
{
    if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

void syncFolderOf(const QString &path)
{
    Descriptor folder(::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
}

// Adds the records at the log's end and syncs them; the first records
// after a base make the log, which must not exist yet. On failure the log
// is cut back to what it held, so that a later append does not follow half
// a record. Returns 0 or the errno.
int appendToLog(const QString &path, std::string_view records, bool &logStarted)
{
    // Never through a link, and only into a file of the user's own: another
    // user's file planted under the log's name gets no typed text.
    const int create = logStarted ? 0 : O_CREAT | O_EXCL;
    Descriptor fd(::open(nativePath(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | create, 0600));
    if (!fd.valid())
        return errno;
    logStarted = true;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return EPERM;
    if (!posixfile::writeAll(fd.get(), records, info.st_size) || ::fdatasync(fd.get()) != 0) {
        const int error = errno;
        if (::ftruncate(fd.get(), info.st_size) == 0)
            ::fdatasync(fd.get());
        return error;
    }
    if (info.st_size == 0)
        syncFolderOf(path); // a new log: its name must outlive a power loss too
    return 0;
}

} // namespace

JournalWriter::JournalWriter() : m_thread([this] { run(); }) {}

JournalWriter::~JournalWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void JournalWriter::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void JournalWriter::run()
{
    // Behind the window's thread and the X server for the CPU: a big base
    // written at the first key takes tens of milliseconds, and on a machine
    // of two cores it would hold up that key's pixels.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            if (m_stopping)
                return;
            continue;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        job();
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

void JournalWriter::waitUntilDone()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void JournalWriter::setBase(const Files &files, BaseBytes base, bool newLog)
{
    post([this, files, base = std::move(base), newLog] {
        Pending &pending = m_pending[files];
        pending.base = base;
        if (newLog) {
            pending.logOfOldBase = true;
            pending.records.clear();
        }
        flush(files);
    });
}

JournalWriter::BaseBytes JournalWriter::wholeText(const nolva::JournalHeader &header, nolva::TextTree text)
{
    auto shared = std::make_shared<nolva::TextTree>(std::move(text)); // a job is copyable
    return [header, shared](const PutBytes &put) { nolva::writeJournalBase(header, *shared, put); };
}

void JournalWriter::writeBase(const Files &files, const nolva::JournalHeader &header, nolva::TextTree text)
{
    setBase(files, wholeText(header, std::move(text)), true);
}

void JournalWriter::writeFileBase(const Files &files, const nolva::JournalFileBase &base)
{
    setBase(files, [content = nolva::journalFileBaseContent(base)](const PutBytes &put) { put(content); }, true);
}

void JournalWriter::writeWholeBase(const Files &files, const nolva::JournalHeader &header, nolva::TextTree text)
{
    setBase(files, wholeText(header, std::move(text)), false);
}

void JournalWriter::append(const Files &files, std::string records)
{
    post([this, files, records = std::move(records)] {
        m_pending[files].records += records;
        flush(files);
    });
}

void JournalWriter::discard(const Files &files)
{
    post([this, files] {
        m_pending.erase(files);
        // The log first: a base without its log is the text as it was in
        // the file, which loses nothing.
        if (removeFile(files.log) == 0 && removeFile(files.base) == 0)
            syncFolderOf(files.base);
    });
}

void JournalWriter::flush(const Files &files)
{
    Pending &pending = m_pending[files];
    if (pending.logOfOldBase) {
        // The old log would not fit the new base.
        if (const int error = removeFile(files.log))
            return reportFailure(files.log, error);
        pending.logStarted = false;
        pending.logOfOldBase = false;
    }
    if (pending.base) {
        // Put in place whole, by a rename: what was there stays until then.
        if (const int error = writePrivateFile(files.base, pending.base))
            return reportFailure(files.base, error);
        pending.base = nullptr;
    }
    if (!pending.records.empty()) {
        if (const int error = appendToLog(files.log, pending.records, pending.logStarted))
            return reportFailure(files.log, error);
        pending.records.clear();
    }
    m_failing = false;
}

void JournalWriter::reportFailure(const QString &path, int error)
{
    if (std::exchange(m_failing, true))
        return; // told once until a write succeeds again
    const QString message =
        QStringLiteral("編集内容の控えを %1 に書き込めません。%2").arg(path, systemErrorText(error));
    QMetaObject::invokeMethod(this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
}
