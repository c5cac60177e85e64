#pragma once

#include "core/document/TextTree.h"
#include "ui/document/DocumentModel.h"
#include "ui/journal/JournalWriter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <string>

struct DocumentSlot;

// Keeps one slot's unsaved text in its journal: the text as it was when
// last the file's (the base, written at the first edit after that) and
// every edit since, written within a second of the edit, a second's edits
// at a time. Costs each keystroke only the record of its edit. It follows
// the slot's document: its changes, and the marks that it is its file's.
class SlotJournal : public QObject
{
public:
    static constexpr int delayMs = 1000;

    SlotJournal(DocumentSlot &slot, char tag, JournalWriter &writer, JournalWriter::Files files, QObject *parent);

    // Hands what is still waiting to the writer at once.
    void writeNow();
    // The same, and returns once it is on disk (or failed).
    void writeAndWait();
    // Dropped, whatever the slot holds: a close that ended normally.
    void discard();

protected:
    bool event(QEvent *event) override;

private:
    static bool editsInOrder(const std::vector<DocumentModel::Change> &edits);
    void takeBase();
    void record(DocumentModel::Change span, const std::vector<DocumentModel::Change> &edits);
    // The slot's text is now its file's (read, saved or written back): the
    // journal goes, and the text becomes the next base.
    void synced();

    DocumentSlot &m_slot;
    char m_tag;
    JournalWriter &m_writer;
    JournalWriter::Files m_files;
    nolva::TextTree m_base; // a snapshot, until it is handed to the writer
    bool m_baseTaken = false;
    bool m_baseHanded = false;
    int m_baseDueHops = 0; // of the event that hands the base over, still to go
    std::string m_records;   // edits not yet handed to the writer
    QTimer m_timer;
};
