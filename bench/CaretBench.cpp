// What a key release costs in a slot: the line and column labels and the
// auto-indent check, in a 5 KB and in a 50 MB document.

#include "BenchSamples.h"
#include "core/text/Indentation.h"
#include "LoadOrAbort.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/SlotEditor.h"

#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void caretDisplay(benchmark::State &state)
{
    QWidget host;
    SlotEditor editor(QStringLiteral("amem"), std::make_shared<DocumentModel>(), &host);
    loadOrAbort(editor, QString::fromStdU16String(sampleText(static_cast<std::size_t>(state.range(0)))));
    // The caret near the end, where a scan from the start would cost most.
    editor.setSelStart(static_cast<int>(state.range(0)) - 100);
    for (auto _ : state) {
        const int start = editor.selStart();
        const int line = editor.lineFromChar(start);
        const int column = start - editor.lineIndex(line);
        const std::size_t blanks = nolva::leadingBlankCount(editor.line(editor.lineFromChar(-1)).toStdU16String());
        benchmark::DoNotOptimize(column + blanks);
    }
}
BENCHMARK(caretDisplay)->Arg(2'500)->Arg(20'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
