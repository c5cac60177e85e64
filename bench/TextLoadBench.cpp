// Reading big documents: decoding alone, and a whole Read into a slot
// (file, decode, line breaks, edit control).

#include "core/text/LineBreaks.h"
#include "core/text/TextFile.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/TextFileStore.h"

#include "BenchSamples.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void decode(benchmark::State &state)
{
    const Sample &s = sample(static_cast<nolva::Encoding>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(nolva::readTextFileContent(s.bytes, s.encoding));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
    state.counters["MB"] = static_cast<double>(s.bytes.size()) / 1e6;
}
BENCHMARK(decode)->Arg(3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void encode(benchmark::State &state)
{
    const Sample &s = sample(static_cast<nolva::Encoding>(state.range(0)));
    const std::u16string text = *nolva::readTextFileContent(s.bytes, s.encoding);
    for (auto _ : state)
        benchmark::DoNotOptimize(nolva::textFileContent(text, s.encoding));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(encode)->Arg(3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A text whose lines end in LF alone, made CR LF.
void normaliseLineBreaks(benchmark::State &state)
{
    std::u16string text = sampleText(20'000'000);
    std::erase(text, u'\r');
    for (auto _ : state)
        benchmark::DoNotOptimize(nolva::normaliseLineBreaks(text));
}
BENCHMARK(normaliseLineBreaks)->Unit(benchmark::kMillisecond)->Iterations(3);

void readIntoSlot(benchmark::State &state)
{
    const Sample &s = sample(static_cast<nolva::Encoding>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the sample file");
        file.write(s.bytes.data(), static_cast<qint64>(s.bytes.size()));
    }
    QWidget host;
    SlotEditor editor(QStringLiteral("amem"), &host);
    for (auto _ : state) {
        const TextFileRead read = readTextFile(path, s.encoding);
        editor.loadText(read.text);
        editor.lineScroll(editor.lineCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(readIntoSlot)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

