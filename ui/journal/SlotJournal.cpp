#include "ui/journal/SlotJournal.h"

#include "ui/document/DocumentModel.h"
#include "ui/files/PosixFile.h"
#include "ui/journal/JournalStamp.h"
#include "ui/slot/DocumentSlot.h"

#include <QDateTime>

#include <sys/stat.h>

namespace {

// The file is there as its stamp says it was, by the metadata any change
// to it alters. A rewrite within one clock tick keeps that; the checksum of
// the bytes a base names tells it at the recovery.
bool fileAsStamped(const QString &path, const FileStamp &stamp)
{
    struct stat info {};
    if (::stat(posixfile::nativePath(path).constData(), &info) != 0)
        return false;
    FileStamp now = FileStamp::of(info, {});
    now.contentHash = stamp.contentHash;
    return now == stamp;
}

} // namespace

SlotJournal::SlotJournal(DocumentSlot &slot, char tag, JournalWriter &writer, JournalWriter::Files files,
                         QObject *parent)
    : QObject(parent), m_slot(slot), m_tag(tag), m_writer(writer), m_files(std::move(files))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &SlotJournal::writeNow);
    connect(slot.document.get(), &DocumentModel::aboutToChange, this, &SlotJournal::takeBase);
    connect(slot.document.get(), &DocumentModel::changed, this, &SlotJournal::record);
    connect(slot.document.get(), &DocumentModel::markedClean, this, &SlotJournal::synced);
    m_baseDue.setSingleShot(true);
    m_baseDue.setInterval(baseAfterKeyMs);
    connect(&m_baseDue, &QTimer::timeout, this, &SlotJournal::writeNow);
    m_pause.setSingleShot(true);
    m_pause.setInterval(wholeBaseAfterPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &SlotJournal::writeWholeBase);
}

// More than one edit, each after the text the ones before it put in.
bool SlotJournal::editsInOrder(const std::vector<DocumentModel::Change> &edits)
{
    for (std::size_t i = 1; i < edits.size(); ++i)
        if (edits[i].position < edits[i - 1].position + edits[i - 1].added)
            return false;
    return edits.size() > 1;
}

void SlotJournal::takeBase()
{
    // The text the edits apply to, taken at the first edit after the text
    // was in step with its file: a snapshot that shares the document's
    // tree, written out by the writer's thread while the typing goes on.
    if (!m_baseTaken)
        m_base = m_slot.document->text().snapshot();
    m_baseTaken = true;
}

void SlotJournal::record(DocumentModel::Change span, const std::vector<DocumentModel::Change> &edits)
{
    const std::int64_t typedAtMs = QDateTime::currentMSecsSinceEpoch();
    const nolva::TextTree &text = m_slot.document->text();
    if (editsInOrder(edits)) {
        // Each edit's text is where it was put, as no later edit lies
        // before it: the record costs the edits, not the stretch they span
        // (a Replace All over a whole big text).
        nolva::JournalStepRecord step(typedAtMs, edits.size());
        for (const DocumentModel::Change &edit : edits)
            step.add(static_cast<std::uint64_t>(edit.position), static_cast<std::uint64_t>(edit.removed),
                     text.text(edit.position, edit.added));
        m_records += step.finish();
    } else {
        nolva::JournalEdit edit;
        edit.typedAtMs = typedAtMs;
        edit.position = static_cast<std::uint64_t>(span.position);
        edit.removed = static_cast<std::uint64_t>(span.removed);
        edit.added = text.text(span.position, span.added);
        m_records += nolva::journalEditRecord(edit);
    }
    // The whole text a base that names the file stands for: put off by
    // each edit, but not past its latest.
    if (m_wholeBaseDue && m_fileBaseAge.elapsed() < wholeBaseWithinMs - wholeBaseAfterPauseMs)
        m_pause.start();
    // The first edit goes with its base a moment after the key: the base
    // takes long to write for a big text and the edit is safe only when
    // both are there, but the X server has yet to show what the key drew
    // once the window has sent it, and the writer's work then held up the
    // first key's pixels.
    if (!m_baseHanded) {
        if (!m_baseDue.isActive())
            m_baseDue.start();
        return;
    }
    // Not restarted by later edits: written within a second of each one,
    // even while the user keeps typing.
    if (!m_timer.isActive())
        m_timer.start();
}

nolva::JournalHeader SlotJournal::header() const
{
    nolva::JournalHeader header;
    header.slot = m_tag;
    if (m_slot.hasFile())
        header.path = m_slot.fileName.toStdString();
    header.encodingIndex = m_slot.fileEncodingIndex;
    header.stamp = journalStampOf(m_slot.stamp);
    return header;
}

std::optional<nolva::JournalFileBase> SlotJournal::fileBase(const nolva::JournalHeader &header)
{
    if (!m_slot.bytesRead || !m_slot.hasFile() || m_base.length() < fileBaseLength ||
        !fileAsStamped(m_slot.fileName, m_slot.stamp))
        return std::nullopt;
    return nolva::JournalFileBase{header, *m_slot.bytesRead, static_cast<std::uint64_t>(m_base.length())};
}

void SlotJournal::writeNow()
{
    m_timer.stop();
    m_baseDue.stop();
    if (m_records.empty())
        return;
    // A file changed while the base names it: the whole text goes before
    // the edits. Looked at by a stat at each hand-over, not at every key.
    if (m_wholeBaseDue &&
        !fileAsStamped(QString::fromStdString(m_fileBaseHeader.path), fileStampOf(m_fileBaseHeader.stamp)))
        writeWholeBase();
    if (!m_baseHanded) {
        const nolva::JournalHeader head = header();
        if (const std::optional<nolva::JournalFileBase> named = fileBase(head)) {
            m_writer.writeFileBase(m_files, *named);
            m_wholeBaseDue = true;
            m_fileBaseHeader = head; // the slot's stamp may move on with a write by the other slot
            m_fileBaseAge.start();
            m_pause.start();
        } else {
            m_writer.writeBase(m_files, head, std::exchange(m_base, nolva::TextTree()));
        }
        m_baseHanded = true;
    }
    m_writer.append(m_files, std::exchange(m_records, {}));
}

void SlotJournal::writeWholeBase()
{
    if (!std::exchange(m_wholeBaseDue, false))
        return;
    m_pause.stop();
    m_writer.writeWholeBase(m_files, m_fileBaseHeader, std::exchange(m_base, nolva::TextTree()));
}

void SlotJournal::writeWholeNow()
{
    writeNow();
    writeWholeBase();
}

void SlotJournal::writeAndWait()
{
    writeNow();
    m_writer.waitUntilDone();
}

void SlotJournal::synced()
{
    m_timer.stop();
    m_baseDue.stop();
    m_wholeBaseDue = false;
    m_pause.stop();
    m_records.clear();
    if (m_baseHanded)
        m_writer.discard(m_files);
    m_baseHanded = false;
    m_base = nolva::TextTree();
    m_baseTaken = false;
}

void SlotJournal::discard()
{
    m_timer.stop();
    m_baseDue.stop();
    m_wholeBaseDue = false;
    m_pause.stop();
    m_records.clear();
    m_writer.discard(m_files);
    m_baseHanded = false;
}
