// Find Next and Replace All in a 50 MB document, through the same calls the
// dialogs make.

#include "BenchSamples.h"
#include "LoadOrAbort.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/SlotEditor.h"
#include "ui/search/SlotSearch.h"

#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// About 20 million characters (50 MB as UTF-8), with one rare word near
// the end, and "ASCII" once a line: about 230,000 times.
struct BigDocument {
    QWidget host;
    SlotEditor editor{QStringLiteral("amem"), std::make_shared<DocumentModel>(), &host};
    BigDocument()
    {
        std::u16string text = sampleText(20'000'000);
        text.insert(text.size() - 100, u"まれな言葉");
        loadOrAbort(editor, QString::fromStdU16String(text));
    }
};

BigDocument &document()
{
    static BigDocument big;
    return big;
}

void findNext(benchmark::State &state, const QString &findText)
{
    BigDocument &big = document();
    for (auto _ : state) {
        big.editor.setSelStart(0);
        const SlotSearchResult result = searchSlot(&big.editor, findText, false, true);
        state.counters["position"] = result.position;
    }
}
BENCHMARK_CAPTURE(findNext, hitNearTheEnd, QStringLiteral("まれな言葉"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findNext, notFound, QStringLiteral("見つからない"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findNext, notFoundLatin, QStringLiteral("missing words"))->Unit(benchmark::kMillisecond);

// The yardstick: Qt's own case-insensitive search over the text in memory.
void qstringIndexOf(benchmark::State &state, const QString &findText)
{
    const QString text = document().editor.text();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(findText, 0, Qt::CaseInsensitive));
}
BENCHMARK_CAPTURE(qstringIndexOf, notFound, QStringLiteral("見つからない"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qstringIndexOf, notFoundLatin, QStringLiteral("missing words"))->Unit(benchmark::kMillisecond);

// Many occurrences (about 230,000), or one.
void replaceAll(benchmark::State &state, const QString &findText)
{
    BigDocument &big = document();
    const QString original = big.editor.text();
    for (auto _ : state) {
        if (!replaceAllInSlot(big.editor, findText, QStringLiteral("ascii!"), true))
            state.SkipWithError("the control did not take the replaced text");
        state.PauseTiming();
        loadOrAbort(big.editor, original);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(replaceAll, many, QStringLiteral("ASCII"))->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(replaceAll, one, QStringLiteral("まれな言葉"))->Unit(benchmark::kMillisecond)->Iterations(2);

// The floors: handing a whole text to the edit control, and one copy of it.
void handToEditControl(benchmark::State &state)
{
    BigDocument &big = document();
    const QString original = big.editor.text();
    for (auto _ : state)
        loadOrAbort(big.editor, original);
}
BENCHMARK(handToEditControl)->Unit(benchmark::kMillisecond)->Iterations(2);

void copyText(benchmark::State &state)
{
    const QString text = document().editor.text();
    for (auto _ : state) {
        QString copy(text.constData(), text.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(copyText)->Unit(benchmark::kMillisecond);

} // namespace
