#pragma once

#include "core/document/TextTree.h"
#include "ui/document/DocumentModel.h"
#include "ui/journal/JournalWriter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>

struct DocumentSlot;

// Keeps one slot's unsaved text in its journal: the text as it was when
// last the file's (the base, written at the first edit after that) and
// every edit since, written within a second of the edit, a second's edits
// at a time. Costs each keystroke only the record of its edit. It follows
// the slot's document: its changes, and the marks that it is its file's.
//
// A big text as read from its file first gets a base that names the file's
// bytes: writing the whole text at the first key would cost that key tens
// of milliseconds. The whole text follows once the typing pauses, with the
// next edits handed over once the file has changed, or when the program
// ends with the text unsaved, so that what was typed outlives a change to
// the file.
class SlotJournal : public QObject
{
public:
    static constexpr int delayMs = 1000;
    // The first edit and its base wait this long for the key's pixels.
    static constexpr int baseAfterKeyMs = 50;
    // Texts this long and longer are first named by their file.
    static constexpr nolva::TextPosition fileBaseLength = 1 << 20;
    // The whole base goes this long after the last edit, or this long
    // after the first at the latest.
    static constexpr int wholeBaseAfterPauseMs = 2000;
    static constexpr int wholeBaseWithinMs = 10000;

    SlotJournal(DocumentSlot &slot, char tag, JournalWriter &writer, JournalWriter::Files files, QObject *parent);

    // Hands what is still waiting to the writer at once.
    void writeNow();
    // The same with the whole text for a base that only names the file: the
    // program is ending, and the file may change before the next start.
    void writeWholeNow();
    // The same, and returns once it is on disk (or failed).
    void writeAndWait();
    // Dropped, whatever the slot holds: a close that ended normally.
    void discard();

private:
    static bool editsInOrder(const std::vector<DocumentModel::Change> &edits);
    void takeBase();
    nolva::JournalHeader header() const;
    // The base that names the file, while the slot's text is as read from
    // it and long enough; none otherwise.
    std::optional<nolva::JournalFileBase> fileBase(const nolva::JournalHeader &header);
    void writeWholeBase();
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
    QTimer m_baseDue; // hands the first edit over with its base
    // The base handed over names the file; m_base is the text it names.
    bool m_wholeBaseDue = false;
    nolva::JournalHeader m_fileBaseHeader;
    QElapsedTimer m_fileBaseAge;
    QTimer m_pause;
    std::string m_records;   // edits not yet handed to the writer
    QTimer m_timer;
};
