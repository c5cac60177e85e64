// The journal on a 50 MB document (20 M characters): what a key costs on
// the window's thread with and without it, and what the writer's thread
// spends on one edit and on the base.

#include "BenchSamples.h"
#include "LoadOrAbort.h"
#include "SlotOnPage.h"
#include "ui/editor/SlotEditor.h"
#include "ui/journal/JournalWriter.h"
#include "ui/journal/SlotJournal.h"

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

    explicit BigSlot(bool journaled)
    {
        loadOrAbort(*slot.editor, QString::fromStdU16String(sampleText(20'000'000)));
        slot.bindToFile(dir.filePath(QStringLiteral("big.txt")));
        if (journaled)
            journal = std::make_unique<SlotJournal>(
                slot, 'A', writer,
                JournalWriter::Files{dir.filePath(QStringLiteral("A.base")), dir.filePath(QStringLiteral("A.log"))},
                nullptr);
    }

    void typeAtEnd()
    {
        slot.editor->setSelStart(20'000'000);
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

// The first edit after a read or a save: the base written with it.
void journalFirstEdit(benchmark::State &state)
{
    BigSlot big(true);
    for (auto _ : state) {
        state.PauseTiming();
        big.journal->synced();
        big.writer.waitUntilDone();
        big.typeAtEnd();
        state.ResumeTiming();
        big.journal->writeAndWait();
    }
}
BENCHMARK(journalFirstEdit)->Unit(benchmark::kMillisecond)->Iterations(3);

// The base a read takes on the window's thread (what:0), beside the whole
// text a search would take (what:1), after a load with CR LF (lf:0) or LF
// (lf:1) line breaks.
void afterLoad(benchmark::State &state)
{
    QWidget window;
    SlotEditor editor(QStringLiteral("amem"), &window);
    QString text = QString::fromStdU16String(sampleText(20'000'000));
    if (state.range(0) != 0)
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const bool wholeText = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        loadOrAbort(editor, text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(wholeText ? editor.text().size() : editor.snapshot().text.size());
    }
}
BENCHMARK(afterLoad)
    ->ArgNames({"lf", "what"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
