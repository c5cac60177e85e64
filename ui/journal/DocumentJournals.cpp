#include "ui/journal/DocumentJournals.h"

#include "ui/document/DocumentSlot.h"
#include "ui/journal/JournalRecovery.h"
#include "ui/journal/JournalWriter.h"
#include "ui/journal/SlotJournal.h"

#include <QWidget>

DocumentJournals::DocumentJournals(DocumentSlot &slotA, DocumentSlot &slotB, QWidget *window)
    : QObject(window), m_slotA(slotA), m_slotB(slotB), m_window(window), m_folder(JournalFolder::open())
{
    if (!m_folder)
        return;
    m_writer = std::make_unique<JournalWriter>();
    connect(m_writer.get(), &JournalWriter::failed, this, &DocumentJournals::failed);
    m_journalA = new SlotJournal(slotA, 'A', *m_writer, m_folder->filesOf('A'), this);
    m_journalB = new SlotJournal(slotB, 'B', *m_writer, m_folder->filesOf('B'), this);
    slotA.journal = m_journalA;
    slotB.journal = m_journalB;
}

DocumentJournals::~DocumentJournals()
{
    m_slotA.journal = nullptr;
    m_slotB.journal = nullptr;
    delete m_journalA;
    delete m_journalB;
    m_writer.reset(); // every request done before the folder's lock goes
}

void DocumentJournals::recoverLeftBehind()
{
    if (m_folder)
        recoverLeftBehindJournals(*m_folder, m_slotA, m_slotB, m_window);
}

void DocumentJournals::keepUnsavedText()
{
    if (!m_writer)
        return;
    for (auto [slot, journal] : {std::pair{&m_slotA, m_journalA}, std::pair{&m_slotB, m_journalB}}) {
        if (slot->editedSinceSynced())
            journal->writeNow();
        else
            journal->discard();
    }
    m_writer->waitUntilDone();
}

void DocumentJournals::discardAll()
{
    if (!m_writer)
        return;
    m_journalA->discard();
    m_journalB->discard();
    m_writer->waitUntilDone();
}
