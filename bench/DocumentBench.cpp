// The text document in core, each figure beside its yardstick in the same
// run: loading against reading the file plus glibc's iconv, one-character
// edits in 50 MB against the same in 5 KB, Find against QString::indexOf,
// and writing against encoding a contiguous copy.

#include "core/document/DocumentFile.h"
#include "core/document/DocumentSearch.h"
#include "core/document/TextDocument.h"
#include "core/text/TextFile.h"
#include "ui/files/TextFileStore.h"

#include "BenchSamples.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <variant>

namespace {

// A sample written once to a file of its own, removed at exit.
struct SampleFile {
    std::filesystem::path path;
    explicit SampleFile(const std::string &bytes, const char *name)
        : path(std::filesystem::temp_directory_path() / (std::string("nolva-bench-") + std::to_string(getpid()) + name))
    {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
            std::abort();
    }
    ~SampleFile() { std::filesystem::remove(path); }
};

const SampleFile &utf8File()
{
    static const SampleFile file(sample(nolva::Encoding::Utf8).bytes, "-utf8.txt");
    return file;
}

const SampleFile &ansiFile()
{
    static const SampleFile file(sample(nolva::Encoding::Ansi).bytes, "-ansi.txt");
    return file;
}

// One line of five million characters.
const SampleFile &longLineFile()
{
    static const SampleFile file(std::string(5'000'000, 'x'), "-line.txt");
    return file;
}

// Five million empty lines.
const SampleFile &emptyLinesFile()
{
    static std::string bytes = [] {
        std::string lines;
        for (int i = 0; i < 5'000'000; ++i)
            lines += "\r\n";
        return lines;
    }();
    static const SampleFile file(bytes, "-lines.txt");
    return file;
}

std::string readFile(const std::filesystem::path &path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            std::abort();
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    return bytes;
}

// The yardstick: the file read, then converted by glibc's iconv.
void readAndIconv(benchmark::State &state)
{
    const SampleFile &file = utf8File();
    for (auto _ : state) {
        std::string bytes = readFile(file.path);
        std::u16string text(bytes.size(), u'\0');
        iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
        char *in = bytes.data(), *out = reinterpret_cast<char *>(text.data());
        std::size_t inLeft = bytes.size(), outLeft = text.size() * 2;
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
            state.SkipWithError("iconv failed");
        iconv_close(converter);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(readAndIconv)->Unit(benchmark::kMillisecond)->Iterations(5);

// The file read into a document as the program reads it: a piece at a
// time, decoded, breaks made CR LF, lines counted. (Memory is measured for
// the whole program, in bench/measure_start.sh: the leaves live in huge
// pages, which the heap's figures do not see.)
void loadDocument(benchmark::State &state, const SampleFile &(*file)(), nolva::Encoding encoding)
{
    const QString path = QString::fromStdString(file().path.string());
    for (auto _ : state) {
        const Result<TextFile> read = readTextFile(path, encoding, [](std::size_t) { return Result<>(); });
        if (!read)
            state.SkipWithError("the sample is no text");
        benchmark::DoNotOptimize(read->text.lineCount());
    }
}
BENCHMARK_CAPTURE(loadDocument, utf8, utf8File, nolva::Encoding::Utf8)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(loadDocument, ansi, ansiFile, nolva::Encoding::Ansi)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(loadDocument, longLine, longLineFile, nolva::Encoding::Utf8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(loadDocument, emptyLines, emptyLinesFile, nolva::Encoding::Utf8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

const nolva::TextTree &bigTree()
{
    static const nolva::TextTree tree = [] {
        std::u16string text = sampleText(20'000'000);
        text.insert(text.size() - 100, u"まれな言葉");
        return nolva::TextTree::fromText(text);
    }();
    return tree;
}

// One character typed and deleted again at the start, middle or end: an
// iteration is the pair. Arg 0: 50 MB, 1: 5 KB.
void typeAndDelete(benchmark::State &state)
{
    nolva::TextTree tree = state.range(0) == 0 ? nolva::TextTree::fromText(sampleText(20'000'000))
                                               : nolva::TextTree::fromText(sampleText(2'500));
    const nolva::TextPosition places[] = {0, tree.length() / 2, tree.length()};
    const nolva::TextPosition at = places[state.range(1)];
    for (auto _ : state) {
        tree.insert(at, u"x");
        tree.erase(at, 1);
    }
    benchmark::DoNotOptimize(tree.lineCount());
}
BENCHMARK(typeAndDelete)->ArgsProduct({{0, 1}, {0, 1, 2}})->ArgNames({"small", "place"});

void lineOfPosition(benchmark::State &state)
{
    const nolva::TextTree &tree = bigTree();
    std::mt19937_64 random(1);
    std::vector<std::size_t> positions(4096);
    for (std::size_t &position : positions)
        position = random() % tree.length();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.lineOfPosition(positions[i++ % positions.size()]));
}
BENCHMARK(lineOfPosition);

void lineStart(benchmark::State &state)
{
    const nolva::TextTree &tree = bigTree();
    std::mt19937_64 random(2);
    std::vector<std::size_t> lines(4096);
    for (std::size_t &line : lines)
        line = random() % tree.lineCount();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.lineStart(lines[i++ % lines.size()]));
}
BENCHMARK(lineStart);

void findInDocument(benchmark::State &state, std::u16string_view findText)
{
    const nolva::TextTree &tree = bigTree();
    const auto search = std::get<nolva::LiteralSearch>(nolva::LiteralSearch::compile(findText, false));
    for (auto _ : state)
        benchmark::DoNotOptimize(nolva::findDown(tree, search, 0));
}
BENCHMARK_CAPTURE(findInDocument, notFound, u"見つからない")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findInDocument, notFoundLatin, u"missing words")->Unit(benchmark::kMillisecond);

// The yardstick: Qt's caseless search over the same text held in one piece.
void indexOfContiguous(benchmark::State &state, std::u16string_view findText)
{
    const QString text = QString::fromStdU16String(bigTree().text());
    const QString find = QString::fromStdU16String(std::u16string(findText));
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(find, 0, Qt::CaseInsensitive));
}
BENCHMARK_CAPTURE(indexOfContiguous, notFound, u"見つからない")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(indexOfContiguous, notFoundLatin, u"missing words")->Unit(benchmark::kMillisecond);

// "ASCII" once a line, about 230,000 times, replaced and undone.
void replaceAllInDocument(benchmark::State &state)
{
    nolva::TextDocument document;
    document.load(nolva::TextTree::fromText(sampleText(20'000'000)));
    for (auto _ : state) {
        if (!nolva::replaceAll(document, u"ASCII", u"ascii!", true))
            state.SkipWithError("nothing replaced");
        state.PauseTiming();
        document.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(replaceAllInDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writing: from the document's pieces, against one contiguous copy.
void writeBytes(const std::string &bytes)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("nolva-bench-write-" + std::to_string(getpid()));
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        std::abort();
    std::filesystem::remove(path);
}

void writeDocument(benchmark::State &state)
{
    for (auto _ : state)
        writeBytes(nolva::textFileContent(bigTree(), nolva::Encoding::Utf8));
}
BENCHMARK(writeDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

void writeContiguous(benchmark::State &state)
{
    const std::u16string text = bigTree().text();
    for (auto _ : state)
        writeBytes(nolva::textFileContent(text, nolva::Encoding::Utf8));
}
BENCHMARK(writeContiguous)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
