/*
 * Ties two slots' journals to one locked folder and one writer thread. setUp() makes folder,
 * writer and journals together or none of them, so a null writer or empty folder means there are
 * no journals to touch. The closing calls deal with both slots first, then block until the
 * writer's queue is empty.
 */
#include "ui/journal/DocumentJournals.h"

#include "ui/slot/DocumentSlot.h"
#include "ui/journal/JournalRecovery.h"
#include "ui/journal/JournalWriter.h"
#include "ui/journal/SlotJournal.h"

#include <QTimer>
#include <QWidget>

namespace {

constexpr int retryMs = 5000;

} // namespace

DocumentJournals::DocumentJournals(DocumentSlot &slotA, DocumentSlot &slotB, QWidget *window)
    : QObject(window), m_slotA(slotA), m_slotB(slotB), m_window(window)
{
    if (setUp())
        return;
    // Told once the window is there to show it.
    QTimer::singleShot(0, this, [this] {
        emit failed(QStringLiteral("編集内容の控えを置くフォルダーを用意できません。用意できるまで、入力した内容は保存するまで控えに残りません"));
    });
    m_retry = new QTimer(this);
    connect(m_retry, &QTimer::timeout, this, [this] {
        // Must stop after the first success: another setUp() would replace the writer that the
        // existing journals still refer to.
        if (setUp())
            m_retry->stop();
    });
    m_retry->start(retryMs);
}

bool DocumentJournals::setUp()
{
    std::optional<JournalFolder> folder = JournalFolder::open();
    if (!folder)
        return false;
    // Emplaced because JournalFolder can be move-constructed but not move-assigned.
    m_folder.emplace(std::move(*folder));
    m_writer = std::make_unique<JournalWriter>();
    connect(m_writer.get(), &JournalWriter::failed, this, &DocumentJournals::failed);
    m_journalA = new SlotJournal(m_slotA, 'A', *m_writer, m_folder->filesOf('A'), this);
    m_journalB = new SlotJournal(m_slotB, 'B', *m_writer, m_folder->filesOf('B'), this);
    return true;
}

DocumentJournals::~DocumentJournals()
{
    // Deleted by hand: as child objects they would otherwise go in ~QObject, after the writer they
    // refer to.
    delete m_journalA;
    delete m_journalB;
    m_writer.reset(); // every request done before the folder's lock goes
}

void DocumentJournals::recoverLeftBehind()
{
    if (m_folder)
        recoverLeftBehindJournals(*m_folder, {m_slotA, *m_journalA}, {m_slotB, *m_journalB}, m_window);
}

void DocumentJournals::keepUnsavedText()
{
    if (!m_writer)
        return;
    for (auto [slot, journal] : {std::pair{&m_slotA, m_journalA}, std::pair{&m_slotB, m_journalB}}) {
        if (slot->editedSinceSynced())
            journal->writeWholeNow();
        else
            journal->discard();
    }
    // One wait serves both slots, as they share the writer's single queue.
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
