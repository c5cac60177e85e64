#pragma once

#include "core/session/Journal.h"
#include "core/document/TextTree.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Writes the journal files on a thread of its own, in the order asked, so
// that no write or fsync ever holds up the window. A write that fails is
// kept and tried again with the next request for the same journal: a full
// disk loses nothing that was asked to be written, and what reached the
// disk before is left whole.
class JournalWriter : public QObject
{
    Q_OBJECT
public:
    JournalWriter();
    // Finishes every request first.
    ~JournalWriter() override;

    // A journal is known by its two files.
    struct Files {
        QString base;
        QString log;
        bool operator<(const Files &other) const { return base < other.base; }
    };

    // A new base: the text when it was last the file's, a snapshot of the
    // document's tree, written from it a piece at a time. The old log goes.
    void writeBase(const Files &files, const nolva::JournalHeader &header, nolva::TextTree text);
    // The same as a base that names the file the text was read from.
    void writeFileBase(const Files &files, const nolva::JournalFileBase &base);
    // A base that names its file replaced by the text it names, which the
    // log's edits go on from: the log stays.
    void writeWholeBase(const Files &files, const nolva::JournalHeader &header, nolva::TextTree text);
    // Edit records to add to the log.
    void append(const Files &files, std::string records);
    // Both files removed, and whatever was still to be written dropped.
    void discard(const Files &files);
    // Returns once every request made so far is done (or has failed).
    void waitUntilDone();

signals:
    // A write failed after the last one that succeeded: the message the
    // user sees. Sent to the thread the writer was made in.
    void failed(const QString &message);

private:
    // Writes a base's bytes, given the function to put them with.
    using BaseBytes = std::function<void(const std::function<void(std::string_view)> &)>;
    struct Pending {
        BaseBytes base; // none once written
        bool logOfOldBase = false; // the log there is not the new base's: it goes first
        std::string records;
        bool logStarted = false; // the log of the base last written exists
    };
    using Job = std::function<void()>;

    void post(Job job);
    static BaseBytes wholeText(const nolva::JournalHeader &header, nolva::TextTree text);
    void setBase(const Files &files, BaseBytes base, bool newLog);
    void run();
    void flush(const Files &files);
    void reportFailure(const QString &path, int error);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;

    // Touched only on the writer's thread.
    std::map<Files, Pending> m_pending;
    bool m_failing = false;

    std::thread m_thread;
};
