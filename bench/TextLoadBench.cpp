// Reading big documents: decoding alone, and a whole Read into a slot
// (file, decode, line breaks, edit control).

#include "core/document/DocumentFile.h"
#include "core/document/TextFileReader.h"
#include "core/text/LineBreaks.h"
#include "core/text/TextFile.h"
#include "ui/editor/SlotEditor.h"

#include "BenchSamples.h"
#include "LoadOrAbort.h"
#include "SlotOnPage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void decode(benchmark::State &state)
{
    const Sample &s = sample(static_cast<nolva::Encoding>(state.range(0)));
    for (auto _ : state) {
        const auto text = nolva::readTextTree(s.bytes, s.encoding);
        if (!text)
            state.SkipWithError("the sample is no text");
        benchmark::DoNotOptimize(text->length());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
    state.counters["MB"] = static_cast<double>(s.bytes.size()) / 1e6;
}
BENCHMARK(decode)->Arg(3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void encode(benchmark::State &state)
{
    const Sample &s = sample(static_cast<nolva::Encoding>(state.range(0)));
    const auto tree = nolva::readTextTree(s.bytes, s.encoding);
    if (!tree)
        state.SkipWithError("the sample is no text");
    const std::u16string text = tree->text();
    for (auto _ : state)
        benchmark::DoNotOptimize(nolva::textFileContent(text, s.encoding));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(encode)->Arg(3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reader as the program feeds it, 1 MiB a read. Argument 4: 128 MB of
// code page 932 where every byte could lead a character (字 is 8E 9A), so
// that nothing but decoding tells where a character starts; argument 5:
// the same with a line break every 32 KiB, where a cut could fall.
void readInPieces(benchmark::State &state)
{
    std::string kanji;
    if (state.range(0) >= 4) {
        for (int i = 0; i < 64'000'000; ++i) {
            kanji += "\x8E\x9A";
            if (state.range(0) == 5 && i % 16384 == 16383)
                kanji += "\r\n";
        }
    }
    const auto encoding = static_cast<nolva::Encoding>(state.range(0) >= 4 ? 0 : state.range(0));
    const std::string &bytes = state.range(0) >= 4 ? kanji : sample(encoding).bytes;
    for (auto _ : state) {
        nolva::TextFileReader reader(encoding);
        for (std::size_t at = 0; at < bytes.size(); at += 1 << 20)
            reader.read(std::string_view(bytes).substr(at, 1 << 20));
        if (!reader.finish())
            state.SkipWithError("the sample is no text");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(readInPieces)->Arg(3)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

// A text whose lines end in LF alone, made CR LF.
void normaliseLineBreaks(benchmark::State &state)
{
    std::u16string lfText = sampleText(20'000'000);
    std::erase(lfText, u'\r');
    for (auto _ : state) {
        state.PauseTiming();
        std::u16string text = lfText;
        state.ResumeTiming();
        nolva::normaliseLineBreaks(text);
        benchmark::DoNotOptimize(text.data());
    }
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
    SlotOnPage slot(QStringLiteral("a01fnamL"));
    for (auto _ : state) {
        if (!slot.slot.loadFile(path, s.encoding))
            state.SkipWithError("the sample could not be read");
        slot.slot.editor->lineScroll(slot.slot.editor->lineCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(readIntoSlot)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

