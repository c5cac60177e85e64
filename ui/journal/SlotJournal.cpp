#include "ui/journal/SlotJournal.h"

#include "ui/document/DocumentModel.h"
#include "ui/journal/JournalStamp.h"
#include "ui/slot/DocumentSlot.h"

#include <QDateTime>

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

void SlotJournal::record(DocumentModel::Change change)
{
    nolva::JournalEdit edit;
    edit.typedAtMs = QDateTime::currentMSecsSinceEpoch();
    edit.position = static_cast<std::uint64_t>(change.position);
    edit.removed = static_cast<std::uint64_t>(change.removed);
    edit.added = m_slot.document->text().text(change.position, change.added);
    m_records += nolva::journalEditRecord(edit);
    // The first edit goes with its base at once: the base takes long to
    // write for a big text, and the edit is safe only when both are there.
    if (!m_baseHanded)
        return writeNow();
    // Not restarted by later edits: written within a second of each one,
    // even while the user keeps typing.
    if (!m_timer.isActive())
        m_timer.start();
}

void SlotJournal::writeNow()
{
    m_timer.stop();
    if (m_records.empty())
        return;
    if (!m_baseHanded) {
        nolva::JournalHeader header;
        header.slot = m_tag;
        if (m_slot.hasFile())
            header.path = m_slot.fileName.toStdString();
        header.encodingIndex = m_slot.fileEncodingIndex;
        header.stamp = journalStampOf(m_slot.stamp);
        m_writer.writeBase(m_files, header, std::exchange(m_base, nolva::TextTree()));
        m_baseHanded = true;
    }
    m_writer.append(m_files, std::exchange(m_records, {}));
}

void SlotJournal::writeAndWait()
{
    writeNow();
    m_writer.waitUntilDone();
}

void SlotJournal::synced()
{
    m_timer.stop();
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
    m_records.clear();
    m_writer.discard(m_files);
    m_baseHanded = false;
}
