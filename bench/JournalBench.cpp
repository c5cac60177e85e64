// The journal on a 50 MB document (20 M characters): what a key costs on
// the window's thread with and without it, and what the writer's thread
// spends on one edit and on the base.

#include "BenchSamples.h"
#include "LoadOrAbort.h"
#include "SlotOnPage.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/SlotEditor.h"
#include "ui/journal/JournalWriter.h"
#include "ui/journal/SlotJournal.h"
#include "core/session/Journal.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Slot A on the big text, bound to a file, with or without its journal.
struct BigSlot {
    QTemporaryDir dir;
    SlotOnPage bench{QStringLiteral("a01fnamL")};
    DocumentSlot &slot = bench.slot;
    JournalWriter writer;
    std::unique_ptr<SlotJournal> journal;

    std::size_t length = 20'000'000;

    explicit BigSlot(bool journaled, std::size_t characters = 20'000'000) : length(characters)
    {
        read();
        slot.bindToFile(dir.filePath(QStringLiteral("big.txt")));
        if (journaled)
            journal = std::make_unique<SlotJournal>(
                slot, 'A', writer,
                JournalWriter::Files{dir.filePath(QStringLiteral("A.base")), dir.filePath(QStringLiteral("A.log"))},
                nullptr);
    }

    // The text anew, as a read gives it: built a piece at a time, so that
    // a text of a billion characters is never flat in memory.
    void read()
    {
        nolva::TextTree::Builder builder;
        const std::u16string piece = sampleText(1'000'000);
        for (std::size_t built = 0; built < length; built += piece.size())
            builder.append(std::u16string_view(piece).substr(0, length - built));
        if (!slot.editor->loadText(builder.finish()))
            std::abort();
        slot.markSynced(DocumentSlot::Sync::Read, slot.stamp, slot.fileEncodingIndex);
    }

    void typeAtEnd()
    {
        slot.editor->setSelStart(static_cast<int>(length));
        slot.editor->insertAsTyped(QStringLiteral("x"));
    }
};

// One key at the end of the document, on the window's thread.
void typeKey(benchmark::State &state)
{
    BigSlot big(state.range(0) != 0);
    for (auto _ : state)
        big.typeAtEnd();
}
BENCHMARK(typeKey)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first key after a read, journaled, on the window's thread: it takes
// the journal's base as well, which should cost no more than any key.
void firstKeyAfterRead(benchmark::State &state)
{
    BigSlot big(true);
    for (auto _ : state) {
        state.PauseTiming();
        big.writer.waitUntilDone();
        big.read();
        state.ResumeTiming();
        big.typeAtEnd();
    }
}
BENCHMARK(firstKeyAfterRead)->Unit(benchmark::kMicrosecond)->Iterations(10);

// A one-character edit journaled: its record appended and synced.
void journalOneEdit(benchmark::State &state)
{
    BigSlot big(true);
    big.typeAtEnd();
    big.journal->writeAndWait(); // the base, once
    for (auto _ : state) {
        state.PauseTiming();
        big.typeAtEnd();
        state.ResumeTiming();
        big.journal->writeAndWait();
    }
}
BENCHMARK(journalOneEdit)->Unit(benchmark::kMillisecond);

// The peak of the program's resident memory since the last reset, and
// the reset (the kernel's clear_refs), in bytes.
std::size_t peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toULongLong() * 1024;
    return 0;
}

void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The first edit after a read or a save: the base written with it, for a
// text of so many million characters (mchars; 1000 is a 2 GB text). What
// memory it takes beside the text's own is counted as extraMB.
void journalFirstEdit(benchmark::State &state)
{
    BigSlot big(true, static_cast<std::size_t>(state.range(0)) * 1'000'000);
    std::size_t extra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        big.slot.document->markClean(); // as a save does: the journal starts again
        big.writer.waitUntilDone();
        resetPeakResident();
        const std::size_t before = peakResident();
        state.ResumeTiming();
        big.typeAtEnd();
        big.journal->writeAndWait();
        extra = std::max(extra, peakResident() - before);
    }
    state.counters["extraMB"] = static_cast<double>(extra) / 1e6;
}
BENCHMARK(journalFirstEdit)->ArgName("mchars")->Arg(20)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The base the first edit after a read takes on the window's thread: a
// snapshot of the document's tree (what:0), beside the whole text a search
// would take (what:1).
void afterLoad(benchmark::State &state)
{
    QWidget window;
    SlotEditor editor(QStringLiteral("amem"), std::make_shared<DocumentModel>(), &window);
    const QString text = QString::fromStdU16String(sampleText(20'000'000));
    const bool wholeText = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        loadOrAbort(editor, text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(wholeText ? editor.text().size() : editor.document().snapshot().length());
    }
}
BENCHMARK(afterLoad)->ArgName("what")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// What a start spends before it asks about a journal left behind: a base of
// 100 MB (50 M characters) and its log of edits spread over the text.
void recoverLeftBehind(benchmark::State &state)
{
    const std::u16string text = sampleText(50'000'000);
    nolva::JournalHeader header;
    const std::string base = nolva::journalBaseContent(header, text);
    std::string log;
    const auto edits = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < edits; ++i) {
        nolva::JournalEdit edit;
        edit.position = (i * 7919 * 6151) % (text.size() - 10);
        edit.removed = i % 3;
        edit.added = u"編集";
        log += nolva::journalEditRecord(edit);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(nolva::recoverJournal(base, log).journal->text.size());
}
BENCHMARK(recoverLeftBehind)->ArgName("edits")->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);
