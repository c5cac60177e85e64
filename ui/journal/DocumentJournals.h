#pragma once

#include "ui/journal/JournalFolder.h"

#include <QObject>

#include <memory>
#include <optional>

class JournalWriter;
class QTimer;
class QWidget;
class SlotJournal;
struct DocumentSlot;

// The journals of both slots, their writer and their folder. Without a
// state folder the user is told, and the folder is tried again every few
// seconds: the first edit after it comes takes the whole text as base.
class DocumentJournals : public QObject
{
    Q_OBJECT
public:
    DocumentJournals(DocumentSlot &slotA, DocumentSlot &slotB, QWidget *window);
    ~DocumentJournals() override;

    // At start: the texts other programs left behind are offered back.
    void recoverLeftBehind();
    // Each slot's unsaved text is on disk when this returns; a slot whose
    // text is its file's keeps no journal.
    void keepUnsavedText();
    // After a close that ended normally: no journal is left.
    void discardAll();

signals:
    // A journal could not be written: the message the user sees.
    void failed(const QString &message);

private:
    bool setUp();

    DocumentSlot &m_slotA;
    DocumentSlot &m_slotB;
    QWidget *m_window;
    std::optional<JournalFolder> m_folder;
    std::unique_ptr<JournalWriter> m_writer;
    SlotJournal *m_journalA = nullptr;
    SlotJournal *m_journalB = nullptr;
    QTimer *m_retry = nullptr;
};
