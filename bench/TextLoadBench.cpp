// Reading big documents: decoding alone, and a whole Read into a slot
// (file, decode, line breaks, edit control).

#include "editor/SlotEditor.h"
#include "files/TextFileStore.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Japanese prose with some ASCII, in lines of about 60 characters.
std::u16string sampleText(std::size_t utf16Units)
{
    const std::u16string line = u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。 ASCII text 12345\r\n";
    std::u16string text;
    text.reserve(utf16Units + line.size());
    while (text.size() < utf16Units)
        text += line;
    return text;
}

struct Sample {
    nolva::Encoding encoding;
    std::string bytes;
};

const Sample &sample(nolva::Encoding encoding)
{
    // 50 MB of UTF-8 and 20 MB of code page 932.
    static const Sample utf8{nolva::Encoding::Utf8, nolva::textFileContent(sampleText(20'000'000), nolva::Encoding::Utf8)};
    static const Sample ansi{nolva::Encoding::Ansi, nolva::textFileContent(sampleText(11'000'000), nolva::Encoding::Ansi)};
    static const Sample utf16{nolva::Encoding::Utf16Le, nolva::textFileContent(sampleText(10'000'000), nolva::Encoding::Utf16Le)};
    switch (encoding) {
    case nolva::Encoding::Utf8: return utf8;
    case nolva::Encoding::Ansi: return ansi;
    default: return utf16;
    }
}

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

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
