// The close-time write-back of a 50 MB slot, beside encoding and writing
// the same text once.

#include "BenchSamples.h"
#include "LoadOrAbort.h"
#include "SlotOnPage.h"
#include "core/text/TextFile.h"
#include "ui/app/CoreText.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/SafeFileWrite.h"
#include "ui/session/SessionWindow.h"
#include "ui/session/SessionWriteBack.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The window as the write-back sees it: two slots and a save encoding.
struct BenchWindow : SessionWindow {
    SlotOnPage a{QStringLiteral("a01fnamL")};
    SlotOnPage b{QStringLiteral("b01fnamL")};

    DocumentSlot &slot(nolva::SlotTag tag) override { return tag == nolva::SlotTag::A ? a.slot : b.slot; }
    nolva::WindowBounds bounds() const override { return {0, 0, 400, 500}; }
    void setBound(const nolva::SetBound &) override {}
    void keepOnScreen() override {}
    void setOpenEncodingIndex(int) override {}
    int saveEncodingIndex() const override { return nolva::indexOf(nolva::Encoding::Utf8); }
    bool userAllowsOverwrite(const QString &) override { return true; }
    nolva::SlotTag userChoosesWriter(const QString &, nolva::SlotTag proposed) override { return proposed; }
};

void writeBack(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchWindow window;
    DocumentSlot &slotA = window.a.slot;
    loadOrAbort(*slotA.editor, QString::fromStdU16String(sampleText(20'000'000)));
    slotA.bindToFile(dir.filePath(QStringLiteral("big.txt")));
    const QString session = dir.filePath(QStringLiteral("nolva.dat"));

    for (auto _ : state) {
        // A new edit each time, as at a real close, so no cached text helps.
        state.PauseTiming();
        slotA.editor->setSelStart(0);
        slotA.editor->insertAsTyped(QStringLiteral("x"));
        state.ResumeTiming();
        if (!writeBackSession(session, window))
            state.SkipWithError("the write-back failed");
    }
}
BENCHMARK(writeBack)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: the text encoded and written once.
void encodeAndWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString text = QString::fromStdU16String(sampleText(20'000'000));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeFileSafely(dir.filePath(QStringLiteral("big.txt")),
                                                 nolva::textFileContent(coreView(text), nolva::Encoding::Utf8)));
}
BENCHMARK(encodeAndWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
