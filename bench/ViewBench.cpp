// What a key costs in a shown slot: the key itself (the edit and the
// view following it), the caret labels' questions, the paint of what it
// changed and the flush of the window to the screen, in a 5 KB and a 50 MB document and in one
// line of 5 million characters, at its middle and its end, word wrap off
// and on. A paste of 12 MB, and word wrap switched in the 50 MB document.

#include "BenchSamples.h"
#include "LoadOrAbort.h"
#include "core/text/Indentation.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/SlotEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

#include <benchmark/benchmark.h>

namespace {

enum Text { small, big, oneLine };
enum Place { middle, end };

QString textOf(Text kind)
{
    if (kind == oneLine)
        return QString(5'000'000, u'x');
    return QString::fromStdU16String(sampleText(kind == small ? 2'500 : 20'000'000));
}

// The time the text area spends painting, told apart from the rest of
// showing a window's changes (the flush): the paint event is sent on from
// here, inside the window's own update.
class PaintClock : public QObject
{
public:
    std::int64_t nanoseconds = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::sendEvent(watched, event);
        nanoseconds += clock.nsecsElapsed();
        m_inside = false;
        return true;
    }

private:
    bool m_inside = false;
};

// A slot shown at a size of the window's, on a text.
struct ShownSlot {
    QWidget host;
    SlotEditor editor{QStringLiteral("amem"), std::make_shared<DocumentModel>(), &host};

    ShownSlot(const QString &text, bool wrap, bool settled = true)
    {
        host.resize(600, 500);
        editor.widget()->resize(600, 500);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            std::abort(); // nothing would be painted
        loadOrAbort(editor, text);
        editor.setWordWrap(wrap);
        if (settled)
            editor.displayLineCount(); // every row measured, as after a while idle
        editor.setFocus();
    }

    // What a key release asks for: the caret's line and column and the
    // blanks that start its line.
    void refreshLabels()
    {
        const int start = editor.selStart();
        const int line = editor.lineFromChar(start);
        const int column = start - editor.lineIndex(line);
        const std::size_t blanks = nolva::leadingBlankCount(editor.line(editor.lineFromChar(-1)).toStdU16String());
        benchmark::DoNotOptimize(column + blanks);
    }

    void key(Qt::Key key)
    {
        QTest::keyClick(editor.widget(), key);
        refreshLabels();
        editor.textArea()->repaint();
    }

    // A key as the window handles it, each part timed: what the key
    // changed is painted by the window's own update.
    struct Parts {
        std::int64_t edit = 0, labels = 0, paint = 0, flush = 0;
    };
    void timedKey(Qt::Key key, Parts &parts)
    {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(editor.widget(), key);
        parts.edit += clock.nsecsElapsed();
        clock.restart();
        refreshLabels();
        parts.labels += clock.nsecsElapsed();
        clock.restart();
        const std::int64_t painted = paintClock.nanoseconds;
        QCoreApplication::sendPostedEvents(); // the update the key asked for
        const std::int64_t shown = clock.nsecsElapsed();
        parts.paint += paintClock.nanoseconds - painted;
        parts.flush += shown - (paintClock.nanoseconds - painted);
    }

    PaintClock paintClock;
};

// A character typed and taken back with Backspace, each with its labels
// and its repaint: two keys an iteration.
void typeKey(benchmark::State &state)
{
    const auto kind = static_cast<Text>(state.range(0));
    const QString text = textOf(kind);
    ShownSlot slot(text, state.range(2) != 0);
    const int at = state.range(1) == end ? static_cast<int>(text.size()) : static_cast<int>(text.size() / 2);
    slot.editor.setSelStart(at);
    slot.editor.scrollCaret();
    slot.key(Qt::Key_X); // the first layouts of the lines in view
    slot.key(Qt::Key_Backspace);
    slot.editor.textArea()->installEventFilter(&slot.paintClock);
    ShownSlot::Parts parts;
    for (auto _ : state) {
        slot.timedKey(Qt::Key_X, parts);
        slot.timedKey(Qt::Key_Backspace, parts);
    }
    // Microseconds a key, each part.
    const auto perKey = [&state](std::int64_t ns) {
        return benchmark::Counter(static_cast<double>(ns) / 1000.0 / 2.0, benchmark::Counter::kAvgIterations);
    };
    state.counters["edit"] = perKey(parts.edit);
    state.counters["labels"] = perKey(parts.labels);
    state.counters["paint"] = perKey(parts.paint);
    state.counters["flush"] = perKey(parts.flush);
}
BENCHMARK(typeKey)
    ->ArgNames({"text", "place", "wrap"})
    ->ArgsProduct({{small, big, oneLine}, {middle, end}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Word wrap switched on and off in the 50 MB document, each until the
// window answers again (the rows come later, while it is idle).
void switchWordWrap(benchmark::State &state)
{
    ShownSlot slot(textOf(big), false);
    for (auto _ : state) {
        slot.editor.setWordWrap(!slot.editor.wordWrap());
        slot.editor.textArea()->repaint();
    }
}
BENCHMARK(switchWordWrap)->Unit(benchmark::kMillisecond)->Iterations(4);

// Word wrap switched on with the caret at the end of the text, and a key
// typed at once: until the key shows, with the caret's labels.
void wrapThenKey(benchmark::State &state)
{
    const QString text = textOf(static_cast<Text>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ShownSlot slot(text, false, false);
        slot.editor.setSelStart(static_cast<int>(text.size()));
        slot.editor.scrollCaret();
        slot.editor.textArea()->repaint();
        state.ResumeTiming();
        slot.editor.setWordWrap(true);
        slot.key(Qt::Key_X);
    }
}
BENCHMARK(wrapThenKey)->ArgNames({"text"})->Arg(big)->Arg(oneLine)->Unit(benchmark::kMillisecond)->Iterations(2);

// Return and Ctrl+Z at the end of the long line with word wrap on, each
// with its labels and repaint.
void breakLongLine(benchmark::State &state)
{
    const QString text = textOf(oneLine);
    ShownSlot slot(text, true);
    slot.editor.setSelStart(static_cast<int>(text.size()));
    slot.editor.scrollCaret();
    slot.key(Qt::Key_X);
    for (auto _ : state) {
        slot.key(Qt::Key_Return);
        QTest::keyClick(slot.editor.widget(), Qt::Key_Z, Qt::ControlModifier);
        slot.refreshLabels();
        slot.editor.textArea()->repaint();
    }
}
BENCHMARK(breakLongLine)->Unit(benchmark::kMillisecond)->Iterations(40);

// Ctrl+V of 12 MB of text, with its repaint.
void paste(benchmark::State &state)
{
    ShownSlot slot(textOf(small), false);
    QApplication::clipboard()->setText(QString::fromStdU16String(sampleText(6'000'000)));
    for (auto _ : state) {
        QTest::keyClick(slot.editor.widget(), Qt::Key_V, Qt::ControlModifier);
        slot.editor.textArea()->repaint();
        state.PauseTiming();
        slot.editor.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(paste)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
