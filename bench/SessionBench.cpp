// The close-time write-back of a 50 MB slot, beside encoding and writing
// the same text once.

#include "BenchSamples.h"
#include "ui/dialogs/TextFileDialog.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/TextFileStore.h"
#include "ui/mainwindow/DocumentSlot.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/session/SessionWriteBack.h"

#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void writeBack(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("big.txt"));
    QWidget window;
    QTabWidget pages(&window);
    QString fileNameA, fileNameB;
    DocumentSlot slotA, slotB;
    auto makeSlot = [&](DocumentSlot &slot, QString *field, const QString &placeholder) {
        slot.editor = new SlotEditor(placeholder, &window);
        slot.fileNameLabel = new QLabel(placeholder, &window);
        slot.page = new QWidget;
        slot.pages = &pages;
        pages.addTab(slot.page, placeholder);
        slot.fileNameField = field;
        slot.placeholder = placeholder;
    };
    makeSlot(slotA, &fileNameA, QStringLiteral("a01fnamL"));
    makeSlot(slotB, &fileNameB, QStringLiteral("b01fnamL"));
    slotA.editor->loadText(QString::fromStdU16String(sampleText(20'000'000)));
    slotA.bindToFile(document);
    QString folder = dir.path();
    TextFileDialog openDialog(TextFileDialog::Mode::Open, QStringLiteral("optxD"), &folder, &window);
    TextFileDialog saveDialog(TextFileDialog::Mode::Save, QStringLiteral("svtxD"), &folder, &window);
    WindowPlacement placement(&window);
    const QString session = dir.filePath(QStringLiteral("nolva.dat"));

    for (auto _ : state) {
        // A new edit each time, as at a real close, so no cached text helps.
        state.PauseTiming();
        slotA.editor->setSelStart(0);
        slotA.editor->insertAsTyped(QStringLiteral("x"));
        state.ResumeTiming();
        writeBackSession(session, {&placement, &slotA, &slotB, &openDialog, &saveDialog}, &window);
    }
}
BENCHMARK(writeBack)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: the text encoded and written once.
void encodeAndWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString text = QString::fromStdU16String(sampleText(20'000'000));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeTextFile(dir.filePath(QStringLiteral("big.txt")), text, nolva::Encoding::Utf8));
}
BENCHMARK(encodeAndWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
