/*
 * Sends a TextView the key, mouse, drop and input method events a window would send, and checks
 * the text, caret, selection, rows and drawn pixels that result. init() gives each test a new,
 * shown and focused view with a document of its own, and the show() helper loads the starting text
 * into it. Keys and input method events go to the view itself, mouse, drag and menu events to its
 * viewport. With word wrap the rows are measured bit by bit, so tests settle them or wait before
 * they compare row numbers. Two tests go below the view and ask LaidOutLine directly.
 */
#include "ui/editor/TextView.h"

#include "ui/editor/TextViewAccessible.h"

#include "UiTestMain.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextCharFormat>
#include <QTranslator>

#include <functional>

namespace {

// Reads the text through the view and not from the document, so a view that lost track of a change
// would show here.
QString contents(const TextView &view)
{
    return view.textOf(0, view.length());
}

} // namespace

// What users of a text area expect of it, key by key and click by click.
class TextViewTest : public QObject
{
    Q_OBJECT

private:
    // Has no parent, so cleanup() has to delete it.
    TextView *m_view = nullptr;

    // Loads the text into the view's document. The cast passes on QString's own UTF-16 storage
    // without a copy, so the string must live until fromText() returns. The length is given
    // explicitly, which keeps a NUL inside the text from ending it.
    void show(const QString &text)
    {
        m_view->document().load(nolva::TextTree::fromText(
            {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())}));
    }

    // The middle of the row's character at `position`, in the viewport.
    QPoint pointAt(qsizetype position) { return m_view->characterRect(position).center(); }

    // What the window shows of a widget once the paints due are done, and
    // what a whole paint of it draws: the same when only what changed was
    // drawn again, and all of it.
    QImage shownOnScreen(QWidget *widget)
    {
        // Runs the events already posted, the pending repaint among them, so that the grab sees
        // their result.
        QTest::qWait(0);
        // The grab takes a window id and an offset in that window, so the widget's corner is
        // mapped to its window first.
        const QPoint at = widget->mapTo(widget->window(), QPoint());
        // Reads back what is on the screen and asks for no paint of its own. Both images are
        // brought to the same format, or equal pixels could still compare as different.
        return widget->screen()
            ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage wholePaintOf(QWidget *widget)
    {
        // grab() has the widget paint itself anew into an image, so parts left stale on the screen
        // come out fresh here.
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    // Runs once, before the first view is made; the screen reader test relies on it to get the
    // view's accessible interface.
    void initTestCase() { installTextViewAccessibility(); }
    void init()
    {
        m_view = new TextView(std::make_shared<DocumentModel>());
        m_view->resize(400, 300);
        m_view->show();
        m_view->setFocus();
        // Geometry and screen grabs need a window that is really shown. If this fails, Qt Test
        // skips the test function.
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
    }
    void cleanup() { delete m_view; }

    // "|" is the caret, "[" and "]" the selection with the caret at "]".
    void keys_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        // Key and modifiers travel as plain ints, and keys() casts them back to Qt's types.
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("Enter") << "a|b" << int(Qt::Key_Return) << none << "a\r\n|b";
        QTest::newRow("Shift+Enter") << "a|b" << int(Qt::Key_Return) << shift << "a\r\n|b";
        QTest::newRow("Ctrl+Enter") << "a|b" << int(Qt::Key_Return) << ctrl << "a\r\n|b";
        QTest::newRow("keypad Enter") << "a|b" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "a\r\n|b";
        QTest::newRow("Tab") << "a|b" << int(Qt::Key_Tab) << none << "a\t|b";
        QTest::newRow("Enter over a selection") << "[ab]" << int(Qt::Key_Return) << none << "\r\n|";
        // A break goes as a whole: one Backspace removes both characters, and so does one Delete
        // two rows down.
        QTest::newRow("Backspace over CR LF") << "a\r\n|b" << int(Qt::Key_Backspace) << none << "a|b";
        QTest::newRow("Backspace over a pair") << "a\U0001F600|b" << int(Qt::Key_Backspace) << none << "a|b";
        QTest::newRow("Delete over CR LF") << "a|\r\nb" << int(Qt::Key_Delete) << none << "a|b";
        QTest::newRow("Delete a selection") << "a[bc]d" << int(Qt::Key_Delete) << none << "a|d";
        QTest::newRow("Backspace at the start") << "|ab" << int(Qt::Key_Backspace) << none << "|ab";
        QTest::newRow("Right over CR LF") << "a|\r\nb" << int(Qt::Key_Right) << none << "a\r\n|b";
        QTest::newRow("Right over a pair") << "|\U0001F600" << int(Qt::Key_Right) << none << "\U0001F600|";
        // With a selection, Left only drops it and puts the caret at its start, 1; it does not go
        // one character further.
        QTest::newRow("Left ends a selection") << "a[bc]d" << int(Qt::Key_Left) << none << "a|bcd";
        QTest::newRow("Shift+Right") << "|ab" << int(Qt::Key_Right) << shift << "[a]b";
        QTest::newRow("Down") << "ab|c\r\nxyz" << int(Qt::Key_Down) << none << "abc\r\nxy|z";
        // With no line to go to, Down ends at the end of the text's last line and Up, in the next
        // row, at the start of the first.
        QTest::newRow("Down on the last line") << "a|b" << int(Qt::Key_Down) << none << "ab|";
        QTest::newRow("Up on the first line") << "a|b" << int(Qt::Key_Up) << none << "|ab";
        QTest::newRow("Shift+Down") << "a|b\r\ncd" << int(Qt::Key_Down) << shift << "a[b\r\nc]d";
        QTest::newRow("Home") << "x\r\nab|c" << int(Qt::Key_Home) << none << "x\r\n|abc";
        QTest::newRow("End") << "a|bc\r\nx" << int(Qt::Key_End) << none << "abc|\r\nx";
        QTest::newRow("Shift+End") << "a|bc" << int(Qt::Key_End) << shift << "a[bc]";
        QTest::newRow("Ctrl+Home") << "ab\r\nc|d" << int(Qt::Key_Home) << ctrl << "|ab\r\ncd";
        QTest::newRow("Ctrl+End") << "a|b\r\ncd" << int(Qt::Key_End) << ctrl << "ab\r\ncd|";
        QTest::newRow("Ctrl+Shift+End") << "a|b\r\ncd" << int(Qt::Key_End) << (ctrl | shift) << "a[b\r\ncd]";
        QTest::newRow("Ctrl+Right") << "|one two" << int(Qt::Key_Right) << ctrl << "one |two";
        QTest::newRow("Ctrl+Left") << "one two|" << int(Qt::Key_Left) << ctrl << "one |two";
        // At a line's end the step covers the break alone and stops before the next word.
        QTest::newRow("Ctrl+Right at a line end") << "ab|\r\ncd" << int(Qt::Key_Right) << ctrl << "ab\r\n|cd";
        QTest::newRow("Ctrl+Backspace") << "one two|" << int(Qt::Key_Backspace) << ctrl << "one |";
        QTest::newRow("Ctrl+A") << "a|b" << int(Qt::Key_A) << ctrl << "[ab]";
        // The text is shorter than a page, so the caret goes to its very end, or to its start for
        // PageUp, and does not keep its column.
        QTest::newRow("PageDown to the end") << "a|b\r\ncd" << int(Qt::Key_PageDown) << none << "ab\r\ncd|";
        QTest::newRow("PageUp to the start") << "ab\r\nc|d" << int(Qt::Key_PageUp) << none << "|ab\r\ncd";

        // Whole characters: Right, Left, Shift+Right and Delete take each
        // as one; Backspace takes its last code point.
        const struct {
            const char *name;
            QString character;
        } clusters[] = {
            {"kana with dakuten", QStringLiteral("\u304B\u3099")},
            {"e with acute", QStringLiteral("e\u0301")},
            {"kanji with variation selector", QStringLiteral("\u845B\U000E0100")},
            {"family", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")},
            {"thumbs up with skin tone", QStringLiteral("\U0001F44D\U0001F3FD")},
            {"flag", QStringLiteral("\U0001F1EF\U0001F1F5")},
            {"red heart", QStringLiteral("\u2764\uFE0F")},
        };
        for (const auto &cluster : clusters) {
            const QString c = cluster.character;
            // Makes the row's name from key and cluster. The byte array it returns is a temporary
            // that lives to the end of the statement, long enough for newRow() to copy the name.
            const auto row = [&](const char *key) {
                return QStringLiteral("%1 over %2").arg(QLatin1String(key), QLatin1String(cluster.name)).toUtf8();
            };
            QTest::newRow(row("Right").constData()) << "a|" + c + "b" << int(Qt::Key_Right) << none << "a" + c + "|b";
            QTest::newRow(row("Left").constData()) << "a" + c + "|b" << int(Qt::Key_Left) << none << "a|" + c + "b";
            QTest::newRow(row("Shift+Right").constData()) << "a|" + c + "b" << int(Qt::Key_Right) << shift << "a[" + c + "]b";
            QTest::newRow(row("Delete").constData()) << "a|" + c + "b" << int(Qt::Key_Delete) << none << "a|b";
            // Takes two units off when the cluster ends in a surrogate pair and one otherwise. The
            // flag loses its second letter, a pair, and keeps the first; the red heart loses its
            // variation selector, one unit, and keeps the heart.
            QTest::newRow(row("Backspace").constData()) << "a" + c + "|b" << int(Qt::Key_Backspace) << none
                                            << "a" + c.chopped(c.back().isLowSurrogate() ? 2 : 1) + "|b";
        }

        // Words, Japanese ones cut by ICU's dictionary.
        QTest::newRow("Ctrl+Right in Japanese") << "|日本語の文章です" << int(Qt::Key_Right) << ctrl << "日本語|の文章です";
        QTest::newRow("Ctrl+Left in Japanese") << "日本語の文章|です" << int(Qt::Key_Left) << ctrl << "日本語の|文章です";
        QTest::newRow("Ctrl+Backspace in Japanese") << "日本語の文章|" << int(Qt::Key_Backspace) << ctrl << "日本語の|";
        // Deletes the word together with the blank after it, up to where Ctrl+Right would stop.
        QTest::newRow("Ctrl+Delete") << "|one two" << int(Qt::Key_Delete) << ctrl << "|two";
        QTest::newRow("Ctrl+Delete in Japanese") << "|日本語の文章" << int(Qt::Key_Delete) << ctrl << "|の文章";

        // Backspace with Alt is no delete. (Ctrl+K, X11's key for the rest
        // of the line, is tried with real keys: the offscreen platform
        // binds no key to it.)
        QTest::newRow("Alt+Backspace") << "ab|" << int(Qt::Key_Backspace) << int(Qt::AltModifier) << "ab|";

        // A line that starts right to left: Left goes on in the text.
        QTest::newRow("Right in Hebrew") << "\u05D0\u05D1|\u05D2" << int(Qt::Key_Right) << none << "\u05D0|\u05D1\u05D2";
        QTest::newRow("Left in Hebrew") << "\u05D0|\u05D1\u05D2" << int(Qt::Key_Left) << none << "\u05D0\u05D1|\u05D2";
        QTest::newRow("Left in Arabic") << "|\u0645\u0631\u062D\u0628\u0627" << int(Qt::Key_Left) << none
                                        << "\u0645|\u0631\u062D\u0628\u0627";
        // The line starts with a Latin letter, so Right goes on in the text even between its
        // Hebrew letters, from 2 to 3.
        QTest::newRow("Right in a line that starts left to right")
            << "a\u05D0|\u05D1" << int(Qt::Key_Right) << none << "a\u05D0\u05D1|";
    }
    void keys()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        // The marks come out and give the selection.
        qsizetype anchor = before.indexOf(u'[');
        if (anchor >= 0) {
            before.remove(anchor, 1);
            const qsizetype caret = before.indexOf(u']');
            before.remove(caret, 1);
            show(before);
            m_view->setSelection(anchor, caret);
        } else {
            const qsizetype caret = before.indexOf(u'|');
            before.remove(caret, 1);
            show(before);
            m_view->setSelection(caret, caret);
        }
        QTest::keyClick(m_view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QString shown = contents(*m_view);
        if (m_view->hasSelection()) {
            // The end goes in first, because a mark at the start would shift the end by one. The
            // marks show the extent of the selection, not which end holds the caret.
            shown.insert(m_view->selectionEnd(), u']');
            shown.insert(m_view->selectionStart(), u'[');
        } else {
            shown.insert(m_view->caret(), u'|');
        }
        QCOMPARE(shown, after);
    }

    // What a key's text holds goes in when Qt's own text widgets take it:
    // a character beyond the first plane comes as a surrogate pair.
    void aKeyTypesTheCharacterItsTextHolds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a letter") << QStringLiteral("a") << QStringLiteral("a");
        QTest::newRow("beyond the first plane") << QStringLiteral("\U00020BB7") << QStringLiteral("\U00020BB7");
        QTest::newRow("for private use") << QStringLiteral("\uE000") << QStringLiteral("\uE000");
        QTest::newRow("a joiner") << QStringLiteral("\u200D") << QStringLiteral("\u200D");
        // A high surrogate alone is no character, so nothing goes in and the caret stays at 1.
        QTest::newRow("half a pair") << QString(QChar(0xD842)) << QString();
        QTest::newRow("a control character") << QStringLiteral("\a") << QString();
    }
    void aKeyTypesTheCharacterItsTextHolds()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        show(QStringLiteral("xy"));
        m_view->setSelection(1, 1);
        // The key code is unknown on purpose: only the text the event carries can decide what is
        // typed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(m_view, &press);
        QCOMPARE(contents(*m_view), QStringLiteral("x") + typed + QStringLiteral("y"));
        // The caret moves by UTF-16 units, so a pair takes it from 1 to 3.
        QCOMPARE(m_view->caret(), 1 + typed.size());
    }

    void typedTextIsUndoneAsOneStep()
    {
        show(QStringLiteral("x"));
        m_view->setSelection(1, 1);
        QTest::keyClicks(m_view, QStringLiteral("abc"));
        QCOMPARE(contents(*m_view), QStringLiteral("xabc"));
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("x"));
        // Redo brings back the three letters as one step too, with the caret behind them.
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("xabc"));
        QCOMPARE(m_view->caret(), 4);
    }

    void tabTypesATabBesideOtherControls()
    {
        // Beside a control that could take the focus, as in the window.
        QWidget window;
        // Both children belong to the window on the stack and are destroyed with it.
        auto *view = new TextView(std::make_shared<DocumentModel>(), &window);
        auto *button = new QPushButton(QStringLiteral("next"), &window);
        view->setGeometry(0, 0, 300, 200);
        button->setGeometry(0, 210, 80, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->setFocus();
        // keyClick() delivers to the view whether or not it has the focus, so the text alone could
        // not tell that a Tab had moved the focus away. The check of hasFocus() at the end does.
        QTest::keyClick(view, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_X);
        QCOMPARE(view->textOf(0, view->length()), QStringLiteral("\t\tx"));
        QVERIFY(view->hasFocus());
    }

    void undoStepsEndAtBreaksCaretMovesAndPauses()
    {
        show(QString());
        QTest::keyClicks(m_view, QStringLiteral("ab"));
        QTest::keyClick(m_view, Qt::Key_Return);
        QTest::keyClicks(m_view, QStringLiteral("cd"));
        // Left and Right bring the caret back to where it was, and still the typing before and
        // after them must be two steps.
        QTest::keyClick(m_view, Qt::Key_Left);
        QTest::keyClick(m_view, Qt::Key_Right);
        // Then g and h typed after a pause: keys carry the time they were typed.
        const auto typeAt = [this](char c, quint64 at) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QLatin1Char(c)));
            press.setTimestamp(at);
            QCoreApplication::sendEvent(m_view, &press);
        };
        // f comes 900 ms after e and stays in its step; g comes 2100 ms after f and starts a new
        // one, which h joins. The timestamps are set by hand, so the test does not have to wait.
        typeAt('e', 1000);
        typeAt('f', 1900);
        typeAt('g', 4000);
        typeAt('h', 4100);
        // The text after each undo, latest step first: gone are gh, then ef, then cd, then the
        // break, then ab.
        const QStringList steps = {"ab\r\ncdef", "ab\r\ncd", "ab\r\n", "ab", ""};
        for (const QString &step : steps) {
            QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(contents(*m_view), step);
        }
        QVERIFY(!m_view->canUndo());
    }

    void movedTextIsOneStep()
    {
        show(QStringLiteral("one two three"));
        m_view->setSelection(4, 8); // "two "
        // The target counts in the text before the move, where 13 is its end. The moved words stay
        // selected at their new place, 9 to 13.
        m_view->moveSelection(13);
        QCOMPARE(contents(*m_view), QStringLiteral("one threetwo "));
        QCOMPARE(m_view->selectedText(), QStringLiteral("two "));
        m_view->setSelection(9, 13);
        m_view->moveSelection(0);
        QCOMPARE(contents(*m_view), QStringLiteral("two one three"));
        // Taking the text out and putting it in again is one step, so two moves need two undos and
        // leave nothing more.
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("one threetwo "));
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("one two three"));
        QVERIFY(!m_view->canUndo());
    }

    void aSecondViewFollowsEveryChangeOfTheDocument()
    {
        // The document is the slot's: a change made through one view, or
        // through neither, shows in every view of it, wrapped rows too.
        show(QString(300, u'x') + QStringLiteral("\r\nab"));
        // A second view on the same document, with its own size, wrap setting and caret.
        TextView other(m_view->sharedDocument());
        other.resize(m_view->size());
        other.setWordWrap(true);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.settleAllRows();
        const auto rows = other.rowCount();
        // At least three rows, so the long line takes two or more and really wraps in this view.
        QVERIFY(rows >= 3);

        m_view->setSelection(0, 0);
        // As many letters as the wrapped view has in its first row, followed by a break: they fill
        // one row there, and the old text starts right after it, at that length plus 2.
        QTest::keyClicks(m_view, QString(static_cast<int>(other.rowLength(0)), u'x'));
        QTest::keyClick(m_view, Qt::Key_Return);
        other.settleAllRows();
        QCOMPARE(other.rowCount(), rows + 1);
        QCOMPARE(other.rowStart(1), other.rowLength(0) + 2);

        m_view->document().replace(0, 0, u"\r\n"); // made by no view
        other.settleAllRows();
        QCOMPARE(other.rowCount(), rows + 2);
        QCOMPARE(other.caret(), 2);

        // The undo steps belong to the document, so this view can take back what others did: first
        // the break made by no view, then the Return, then the typed letters.
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(&other, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(contents(*m_view), QString(300, u'x') + QStringLiteral("\r\nab"));
        QCOMPARE(m_view->rowCount(), 2);
        // The first view does not wrap: 300 letters and a break put ab at 302, on its second row.
        QCOMPARE(m_view->rowOfPosition(302), 1);
        other.settleAllRows();
        QCOMPARE(other.rowCount(), rows);
    }

    void doubleAndTripleClicksSelectWordsAndLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clickedAt"); // the character under the pointer
        QTest::addColumn<QString>("word");
        QTest::newRow("latin word") << "one two" << 5 << "two";
        QTest::newRow("japanese word") << "日本語の文章です" << 5 << "文章";
        QTest::newRow("japanese particle") << "日本語の文章です" << 3 << "の";
        QTest::newRow("run of blanks, no break") << "ab   \r\ncd" << 3 << "   ";
        // Position 4 is the second break, which is all the empty line has, so there is no word to
        // select.
        QTest::newRow("empty line") << "ab\r\n\r\ncd" << 4 << "";
        // Position 7 is the CR behind two: a double click past a line's end takes its last word.
        QTest::newRow("past the end of a line") << "one two\r\nx" << 7 << "two";
    }
    void doubleAndTripleClicksSelectWordsAndLines()
    {
        QFETCH(QString, text);
        QFETCH(int, clickedAt);
        QFETCH(QString, word);
        show(text);
        const QRect character = m_view->characterRect(clickedAt);
        // Two pixels inside the character's left edge, so that the click belongs to this character
        // and not to the one before or after it.
        const QPoint point(character.left() + 2, character.center().y());
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(m_view->selectedText(), word);
        // A third click at once: the whole line with its break.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, point);
        // Without a break before the click the search gives -1 and the line starts at 0. For the
        // empty line, clicked at 4, the line starts at 4 and the next LF is at 5, so the expected
        // selection is the two characters of its break.
        const qsizetype lineStart = text.lastIndexOf(u'\n', clickedAt - 1) + 1;
        const qsizetype nextLine = text.indexOf(u'\n', clickedAt);
        // Without a break after the click the length is -1, which mid() takes as the rest of the
        // text.
        QCOMPARE(m_view->selectedText(), text.mid(lineStart, nextLine < 0 ? -1 : nextLine + 1 - lineStart));
    }

    void endStaysInAWrappedRow()
    {
        show(QString(300, u'w'));
        m_view->setWordWrap(true);
        m_view->settleAllRows();
        QVERIFY(m_view->rowCount() >= 3);
        const qsizetype firstRow = m_view->rowLength(0);
        QTest::keyClick(m_view, Qt::Key_Home, Qt::ControlModifier);
        // The position at the end of the first row is also the start of the second. Pressing End
        // again must not carry the caret on to the second row's end, and the caret's rectangle
        // tells which of the two rows it is shown on.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(m_view, Qt::Key_End);
            QCOMPARE(m_view->caret(), firstRow); // at the row's end, shown on that row
            QCOMPARE(m_view->caretRect().top(), m_view->characterRect(0).top());
        }
        QTest::keyClick(m_view, Qt::Key_X);
        QCOMPARE(m_view->textOf(firstRow - 1, 3), QStringLiteral("wxw"));
        QTest::keyClick(m_view, Qt::Key_Backspace);
        // Typing and Backspace must not have moved the caret down a row: Home would then stop at
        // the second row's start and not at 0.
        QTest::keyClick(m_view, Qt::Key_Home);
        QCOMPARE(m_view->caret(), 0);
        // The last row of the line ends at the line's end.
        QTest::keyClick(m_view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(m_view, Qt::Key_Home);
        QTest::keyClick(m_view, Qt::Key_End);
        QCOMPARE(m_view->caret(), 300);

        // A row that wraps at a blank: End stops before it, and a key typed
        // there goes on the row's last word.
        show(QStringLiteral("word ").repeated(60));
        m_view->settleAllRows();
        const qsizetype wordsRow = m_view->rowLength(0);
        QCOMPARE(m_view->textOf(wordsRow - 1, 1), QStringLiteral(" "));
        QTest::keyClick(m_view, Qt::Key_End);
        // The blank at which the row wraps is part of the row, so the place before it is one less
        // than the row's length.
        QCOMPARE(m_view->caret(), wordsRow - 1);
        QTest::keyClick(m_view, Qt::Key_3);
        // Five characters back from the row's old end stands word, then the 3 just typed, then the
        // blank.
        QCOMPARE(m_view->textOf(wordsRow - 5, 6), QStringLiteral("word3 "));
    }

    void aCaretMovedRightAfterWordWrapIsInView()
    {
        QString text;
        // Long and short lines are mixed, so the number of rows a line takes cannot be told from
        // its neighbours.
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("%1 ").arg(i) + QString(i % 3 == 0 ? 150 : 10, u'w') + QStringLiteral("\r\n");
        show(text);
        m_view->setWordWrap(true); // the rows are not measured yet
        QTest::keyClick(m_view, Qt::Key_End, Qt::ControlModifier);
        // Asked before the event loop gets to measure the rest, so the caret has to be in view
        // while most rows are still unmeasured.
        QVERIFY(m_view->viewport()->rect().contains(m_view->caretRect()));
        // And it stays there while the rest is measured.
        QTRY_COMPARE_WITH_TIMEOUT(m_view->rowCount(), m_view->rowOfPosition(m_view->length()) + 1, 20000);
        m_view->settleAllRows();
        QVERIFY(m_view->viewport()->rect().contains(m_view->caretRect()));
    }

    void longWrappedLinesBreakWhereTheWholeLineWould()
    {
        // A line of words far longer than a piece: every row starts where
        // one layout of the whole line starts it, after an edit too.
        QString text;
        // Words with numbers of different lengths and some Japanese make the rows break at ever
        // different places, so a row cut from a wrong start would show.
        for (int i = 0; text.size() < 12000; ++i)
            text += QStringLiteral("word%1 ").arg(i % 97) + (i % 7 == 0 ? QStringLiteral("日本語の文章 ") : QString());
        show(text);
        m_view->setWordWrap(true);
        // Its end asked for first: the rows there are cut before those above.
        m_view->setSelection(text.size(), text.size());
        m_view->ensureCaretVisible();
        m_view->repaint();
        m_view->settleAllRows();
        // Works out the row starts on its own: one QTextLayout for each whole line, with no
        // pieces. Font, wrap mode, tab width and row width have to be those of the view, or the
        // rows differ for no fault of the cutting.
        const auto expectedRows = [this](const QString &lines) {
            QList<qsizetype> starts;
            qsizetype lineStart = 0;
            for (const QString &line : lines.split(QStringLiteral("\r\n"))) {
                QTextLayout whole(line, m_view->font());
                QTextOption option;
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                option.setTabStopDistance(80);
                whole.setTextOption(option);
                whole.beginLayout();
                // A line from createLine() must get its width before the next is asked for, since
                // the next starts where this one ends. An invalid one means the text is used up.
                for (QTextLine row = whole.createLine(); row.isValid(); row = whole.createLine()) {
                    // The view wraps at 8 pixels less than its viewport is wide; a change of that
                    // margin has to be made here too.
                    row.setLineWidth(m_view->viewport()->width() - 8);
                    starts << lineStart + row.textStart();
                }
                whole.endLayout();
                // split() drops the breaks, so their two characters are added back to get
                // positions in the whole text.
                lineStart += line.size() + 2;
            }
            return starts;
        };
        const auto rowStarts = [this] {
            QList<qsizetype> starts;
            for (TextView::TextPosition row = 0; row < m_view->rowCount(); ++row)
                starts << m_view->rowStart(row);
            return starts;
        };
        QCOMPARE(rowStarts(), expectedRows(text));
        // An edit well inside the line moves the words after it, so the rows from there on may all
        // start elsewhere.
        m_view->setSelection(5000, 5000);
        QTest::keyClicks(m_view, QStringLiteral("inserted words "));
        m_view->settleAllRows();
        // Rows far after an edit may be cut again while the window is idle.
        QTRY_COMPARE(rowStarts(), expectedRows(contents(*m_view)));
        // A line break typed in the line and taken back, then another at its end.
        m_view->setSelection(9000, 9000);
        QTest::keyClick(m_view, Qt::Key_Return);
        m_view->repaint();
        QTRY_COMPARE(rowStarts(), expectedRows(contents(*m_view)));
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        m_view->repaint();
        QTRY_COMPARE(rowStarts(), expectedRows(contents(*m_view)));
        // A break at the very end adds an empty last row, and Backspace has to take that row away
        // again.
        QTest::keyClick(m_view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(m_view, Qt::Key_Return);
        QTest::keyClick(m_view, Qt::Key_Backspace);
        m_view->repaint();
        QTRY_COMPARE(rowStarts(), expectedRows(contents(*m_view)));
    }

    void aLongWrappedLineTellsWhenTheCaretsRowIsExact()
    {
        // Its end shown at once, its rows before counted until it is cut
        // whole while idle; then the caret's row is the one a whole cut gives.
        QString text;
        // At 300000 characters the line is too long to be cut whole before the first answer, which
        // the check further down relies on.
        for (int i = 0; text.size() < 300000; ++i)
            text += QStringLiteral("word%1 ").arg(i % 97) + (i % 5 == 0 ? QStringLiteral("日本語の文章 ") : QString());
        show(text);
        m_view->setWordWrap(true);
        // Connected before the caret moves, so that the signal cannot be missed.
        QSignalSpy settled(m_view, &TextView::caretRowSettled);
        m_view->setSelection(text.size(), text.size());
        m_view->ensureCaretVisible();
        // The caret is already shown while its row number is still provisional; whoever displays
        // that number has to wait for the signal.
        QVERIFY(!m_view->rowsSettledThrough(0));
        QVERIFY(m_view->viewport()->rect().contains(m_view->caretRect()));
        QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), 60000);
        QVERIFY(m_view->rowsSettledThrough(0));
        // A second view of the same size on its own document, with its rows settled in one go,
        // gives the numbers to compare with.
        TextView whole(std::make_shared<DocumentModel>());
        whole.resize(m_view->size());
        whole.show();
        QVERIFY(QTest::qWaitForWindowExposed(&whole));
        whole.document().load(nolva::TextTree::fromText(
            {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())}));
        whole.setWordWrap(true);
        whole.settleAllRows();
        QCOMPARE(m_view->rowOfPosition(text.size()), whole.rowOfPosition(text.size()));
        QCOMPARE(m_view->rowCount(), whole.rowCount());
    }

    void theHorizontalRangeFollowsTheLongestLine()
    {
        show(QStringLiteral("short\r\n") + QString(2000, u'x') + QStringLiteral("\r\nend"));
        // Position 7 is the start of the long line, behind short and its break. Bringing it into
        // view gets that line measured.
        m_view->setSelection(7, 7);
        m_view->ensureCaretVisible();
        m_view->repaint();
        const int wide = m_view->horizontalScrollBar()->maximum();
        QVERIFY(wide > 1000);
        // From 7 to 2007 are the 2000 letters without their break, so an empty line stays behind
        // and the other two fit the view.
        m_view->setSelection(7, 2007);
        QTest::keyClick(m_view, Qt::Key_Delete);
        m_view->repaint();
        QCOMPARE(m_view->horizontalScrollBar()->maximum(), 0);
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        m_view->repaint();
        // Undo has to restore the very same range, not merely a wide one.
        QCOMPARE(m_view->horizontalScrollBar()->maximum(), wide);
    }

    void theScrollBarsAreDrawnOnlyWhenTheyMove()
    {
        // A key in the longest line widens the range: on a line this
        // long, not by a pixel of the slider.
        show(QStringLiteral("short\r\n") + QString(200000, u'x'));
        m_view->activateWindow();
        m_view->setFocus();
        m_view->setSelection(100000, 100000);
        QTest::keyClick(m_view, Qt::Key_Space); // the view scrolled to the caret
        // The line's widths measured now, not in the background between the steps.
        m_view->settleAllRows();
        QScrollBar *bars[] = {m_view->horizontalScrollBar(), m_view->verticalScrollBar()};
        // Gets the paints still due out of the way before the counting starts.
        for (QScrollBar *bar : bars)
            shownOnScreen(bar);
        // Counts paint events and lets them through: returning false leaves the event to the
        // scroll bar. It needs no Q_OBJECT, as it has no signals or slots.
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } count;
        for (QScrollBar *bar : bars)
            bar->installEventFilter(&count);
        // Five letters less one make the line four letters longer, out of 200000. The range grows,
        // the slider stays on the same pixels, and so no paint may come.
        QTest::keyClicks(m_view, QStringLiteral("typed"));
        QTest::keyClick(m_view, Qt::Key_Backspace);
        for (QScrollBar *bar : bars)
            shownOnScreen(bar);
        QCOMPARE(count.paints, 0);

        // Changes that move the slider, or bring it to an end, draw it.
        const std::vector<std::pair<const char *, std::function<void()>>> steps = {
            {"to the line's start", [this] { QTest::keyClick(m_view, Qt::Key_Home); }},
            {"a line break", [this] { QTest::keyClick(m_view, Qt::Key_Return); }},
            {"the long line gone", [this] {
                 // Position 5 is the end of short, so everything after the first word goes, the
                 // break included, and neither bar has anything left to scroll.
                 m_view->setSelection(5, m_view->length());
                 QTest::keyClick(m_view, Qt::Key_Delete);
             }},
            {"back", [this] { QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier); }},
            {"to the end", [this] { QTest::keyClick(m_view, Qt::Key_End, Qt::ControlModifier); }},
        };
        for (const auto &[name, step] : steps) {
            count.paints = 0;
            step();
            m_view->settleAllRows();
            for (QScrollBar *bar : bars) {
                const QImage shown = shownOnScreen(bar);
                // The bar on the screen must match a fresh paint of it after each step, so
                // skipping needless paints may not leave an outdated slider.
                QVERIFY2(shown == wholePaintOf(bar), name);
            }
            QVERIFY2(count.paints > 0, name);
        }
    }

    void replacementsGoInWithCrLfBreaks()
    {
        show(QStringLiteral("a-b-c"));
        // Both ranges count in the old text, where the dashes are at 1 and 3; the first
        // replacement being longer does not shift the second. The lone LF and the lone CR each go
        // in as CR LF.
        QVERIFY(m_view->replaceRanges({{1, 1}, {3, 1}}, QStringLiteral("x\ny\rz")));
        QCOMPARE(contents(*m_view), QStringLiteral("ax\r\ny\r\nzbx\r\ny\r\nzc"));
    }

    void copiesBreakLinesWithLf()
    {
        show(QStringLiteral("ab\r\ncd"));
        m_view->selectAll();
        m_view->copy();
        // The clipboard gets breaks as other programs expect them, while the document keeps CR LF;
        // the paste below turns them back.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab\ncd"));
        m_view->setSelection(m_view->length(), m_view->length());
        m_view->paste();
        QCOMPARE(contents(*m_view), QStringLiteral("ab\r\ncdab\r\ncd"));
    }

    void clicksAndDragsSelect()
    {
        show(QStringLiteral("one two three\r\nfour"));
        // Two pixels left of a character's middle is its left half, so the caret lands before it.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(4) - QPoint(2, 0));
        QCOMPARE(m_view->caret(), 4);
        // Position 17 is the u of four. Three pixels right of its middle is its right half, so the
        // caret lands behind it at 18, and Shift leaves the anchor at 4.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(17) + QPoint(3, 0));
        QCOMPARE(m_view->anchor(), 4);
        QCOMPARE(m_view->caret(), 18);
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(5));
        QCOMPARE(m_view->selectedText(), QStringLiteral("two"));

        QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, pointAt(0) - QPoint(2, 0));
        // A move changes no button, hence NoButton, but the left one is still held, and that is
        // what makes it a drag.
        QMouseEvent move(QEvent::MouseMove, pointAt(2) + QPoint(3, 0), m_view->viewport()->mapToGlobal(pointAt(2)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view->viewport(), &move);
        QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, pointAt(2) + QPoint(3, 0));
        QCOMPARE(m_view->selectedText(), QStringLiteral("one"));
        // Below the last line: on the last line, where the pointer is across.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(2, m_view->viewport()->height() - 2));
        QCOMPARE(m_view->caret(), 15);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {},
                          QPoint(m_view->viewport()->width() - 2, m_view->viewport()->height() - 2));
        QCOMPARE(m_view->caret(), m_view->length());
    }

    void aDragPastTheEdgeScrollsOn()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("line\r\n");
        show(text);
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, pointAt(0));
        // 30 pixels below the viewport, where no row is drawn.
        const QPoint below(20, m_view->viewport()->height() + 30);
        QMouseEvent move(QEvent::MouseMove, below, m_view->viewport()->mapToGlobal(below), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view->viewport(), &move);
        // Read after the one move has been handled. The rows scrolled from here on must come
        // without another mouse event, while QTRY_VERIFY keeps the event loop running.
        const auto first = m_view->firstVisibleRow();
        QTRY_VERIFY(m_view->firstVisibleRow() > first + 2); // while the button is held
        QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(m_view->anchor(), 0);
        QVERIFY(m_view->caret() > 0);
    }

    void droppedTextGoesWhereItFalls()
    {
        show(QStringLiteral("abcd"));
        QMimeData data;
        data.setText(QStringLiteral("\u00A0XY"));
        const QPoint at = pointAt(2) - QPoint(1, 0);
        // In a real drag a widget that does not accept the enter event gets no drop, so this
        // answer is checked first.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        // The event only points to the data, which stays with the test. The text falls one pixel
        // left of the middle of c, so it goes in before it, at 2.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view->viewport(), &drop);
        QCOMPARE(contents(*m_view), QStringLiteral("ab\u00A0XYcd"));
        // One undo takes out the whole drop.
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("abcd"));
    }

    void aClickOnALongLineLandsWhereItWas()
    {
        // A line laid out in pieces: the click maps to the piece it hit.
        show(QString(20000, u'x') + QStringLiteral("\r\nend"));
        m_view->setSelection(15000, 15000);
        m_view->ensureCaretVisible();
        // Just left of the middle of character 15003, so the caret belongs before it.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(15003) - QPoint(1, 0));
        QCOMPARE(m_view->caret(), 15003);
        QTest::keyClick(m_view, Qt::Key_Y);
        // The y went in at 15003, between the letters at 15002 and 15004.
        QCOMPARE(m_view->textOf(15002, 3), QStringLiteral("xyx"));
        // Only the piece typed in was laid out again: the pieces after it
        // moved along, and clicks still land where they are.
        for (const qsizetype at : {15004, 17500, 19990}) {
            m_view->setSelection(at, at);
            m_view->ensureCaretVisible();
            // Sends the caret away without scrolling, so that it can come to the expected place
            // only through the click.
            m_view->setSelection(0, 0);
            QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(at) - QPoint(1, 0));
            QCOMPARE(m_view->caret(), at);
        }
    }

    // Without word wrap a long line is measured only where it is shown or
    // asked about, the rest at the width per character of what was: the
    // caret at its end is in view at once and a click lands where the text
    // is drawn. Where narrow letters make that width wrong for the wide
    // ones after them, the text still runs on without a seam from one
    // piece to the next, and clicks land there too.
    void aLongLineIsMeasuredWhereShownWithoutSeams()
    {
        const QString unit = QStringLiteral("日本語の文章と words, ");
        // The narrow letters come first, so a width guessed from them is far too small for the
        // Japanese that follows.
        const qsizetype narrow = 3000;
        const QString line = QString(narrow, u'l') + unit.repeated(12000);
        show(line + QStringLiteral("\r\nend"));
        const qsizetype end = line.size();
        m_view->setSelection(end, end);
        m_view->ensureCaretVisible();
        QVERIFY(m_view->viewport()->rect().contains(m_view->characterRect(end - 1).center()));
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(end - 5) - QPoint(1, 0));
        QCOMPARE(m_view->caret(), end - 5);

        // A unit is 15 characters, so this is 3000 + 60000 = 63000, at the start of a unit and far
        // from both ends of the line.
        const qsizetype middle = narrow + unit.size() * 4000;
        m_view->setSelection(middle, middle);
        m_view->ensureCaretVisible();
        // The width of one unit, from its first character to the next unit's first. The loop below
        // compares the units after it with this one.
        const int unitWidth = m_view->characterRect(middle + unit.size()).x() - m_view->characterRect(middle).x();
        QCOMPARE_GT(unitWidth, 0);
        // Over more than two pieces' worth, a unit at a time.
        for (qsizetype at = middle; at < middle + 2500; at += unit.size()) {
            const int width = m_view->characterRect(at + unit.size()).x() - m_view->characterRect(at).x();
            // One pixel of tolerance, because the rectangles are in whole pixels. A seam between
            // two pieces would make the unit across it wider or narrower than that.
            QVERIFY2(std::abs(width - unitWidth) <= 1, qPrintable(QStringLiteral("%1: %2, not %3").arg(at).arg(width).arg(unitWidth)));
        }
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(middle + 3) - QPoint(1, 0));
        QCOMPARE(m_view->caret(), middle + 3);
    }

    // A long line holds layouts for the pieces used last only, not for
    // every piece it cut or measured: with word wrap and without, after it
    // settles and after every piece has been asked for. Its rows are where
    // a layout of the whole line has them, pieces laid out again included,
    // and in a wide window of narrow letters too, where a row holds more
    // than a piece is cut from; its characters stay where they were.
    void aLongLineHoldsFewLayoutsAndBreaksWhereTheWholeLineWould_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::newRow("Japanese and words") << QStringLiteral("日本語の文章と words, ").repeated(12000) << qreal(392);
        // 300 narrow letters fit a row of 3000 pixels more than once, so a row reaches beyond the
        // text that a piece starts from.
        QTest::newRow("long words, a wide window")
            << (QString(300, u'l') + QStringLiteral(" i ")).repeated(500) << qreal(3000);
        // There is no blank to break at, and neighbouring letters are drawn closer together, so a
        // cut at any place can change the widths around it.
        QTest::newRow("one word, kerned") << QStringLiteral("AVAWAYToTaVaWa").repeated(10000) << qreal(392);
    }
    void aLongLineHoldsFewLayoutsAndBreaksWhereTheWholeLineWould()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        constexpr int held = 70; // a few screens' worth; the line has hundreds of pieces
        // The width is what the rows wrap at; the unwrapped line further down passes 0 in its
        // place.
        const LaidOutLine::Style wrapping{m_view->font(), width, 80, 16};
        // Rows asked for far apart before the line settles: each is cut
        // where it falls, which lays out the pieces around it.
        LaidOutLine looked(text, wrapping);
        // rowCount() is asked again in each round, since cutting rows may replace an estimate by
        // the real number.
        for (int row = 0; row < looked.rowCount(); row += 7)
            looked.row(row);
        QCOMPARE_LE(looked.layoutsHeld(), held);

        LaidOutLine wrapped(text, wrapping);
        wrapped.settleAll();
        QCOMPARE_LE(wrapped.layoutsHeld(), held);
        QTextLayout whole(text, m_view->font());
        // No tab width is set here, because none of the texts holds a tab.
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        whole.setTextOption(option);
        whole.beginLayout();
        QList<qsizetype> expected;
        for (QTextLine row = whole.createLine(); row.isValid(); row = whole.createLine()) {
            row.setLineWidth(width);
            expected << row.textStart();
        }
        whole.endLayout();
        QList<qsizetype> starts;
        // Asking for each row lays out pieces again that had been dropped, and the count of
        // layouts held is checked once more after it.
        for (int row = 0; row < wrapped.rowCount(); ++row)
            starts << wrapped.row(row).start;
        QCOMPARE(starts, expected);
        QCOMPARE_LE(wrapped.layoutsHeld(), held);

        LaidOutLine unwrapped(text, {m_view->font(), 0, 80, 16});
        unwrapped.settleAll();
        QCOMPARE_LE(unwrapped.layoutsHeld(), held);
        QList<qreal> lefts;
        // One position in every 999 reaches across the whole line. By the time the last is asked
        // for, the layouts of the first must have been given up to stay within the limit.
        for (qsizetype at = 0; at < text.size(); at += 999)
            lefts << unwrapped.xOf(at);
        QCOMPARE_LE(unwrapped.layoutsHeld(), held);
        // The second round has to lay those pieces out again and find the same places, or
        // characters would shift as the user scrolls back.
        for (qsizetype at = 0, i = 0; at < text.size(); at += 999, ++i)
            QCOMPARE(unwrapped.xOf(at), lefts[i]);
    }

    void copyAndPasteKeepEveryCharacter()
    {
        const QString text = QStringLiteral("a\u00A0b\u2028c\u2029") + QChar(0) + QStringLiteral("\U0001F600");
        show(text);
        m_view->selectAll();
        m_view->copy();
        // Only breaks are rewritten on a copy; the separators, the no-break space and the NUL must
        // arrive as they are.
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        m_view->setSelection(m_view->length(), m_view->length());
        m_view->paste();
        QCOMPARE(contents(*m_view), text + text);

        // With no text on offer, a paste must leave the document alone.
        QGuiApplication::clipboard()->setMimeData(new QMimeData); // no format at all
        m_view->paste();
        QCOMPARE(contents(*m_view), text + text);
    }

    void cutTakesTheSelectionOnly()
    {
        show(QStringLiteral("abcd"));
        m_view->cut(); // nothing selected: nothing happens
        QCOMPARE(contents(*m_view), QStringLiteral("abcd"));
        m_view->setSelection(1, 3);
        // The key has to do both halves of a cut, take the text out and leave it on the clipboard.
        QTest::keyClick(m_view, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("ad"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
    }

    void contextMenuOffersTheEdits()
    {
        show(QStringLiteral("abc"));
        m_view->setSelection(0, 1);
        QGuiApplication::clipboard()->setMimeData(new QMimeData); // nothing to paste
        QContextMenuEvent event(QContextMenuEvent::Mouse, pointAt(0), m_view->viewport()->mapToGlobal(pointAt(0)));
        QCoreApplication::sendEvent(m_view->viewport(), &event);
        // The menu is a child of the view and is still open when sendEvent() returns, so the
        // handler does not wait for a choice.
        auto *menu = m_view->findChild<QMenu *>();
        QVERIFY(menu);
        QStringList enabled;
        for (QAction *action : menu->actions()) {
            // Actions are told apart by object name, which stays the same when their texts are
            // translated.
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->objectName();
        }
        // Undo, redo and paste are missing: the text was just loaded and the clipboard is empty.
        QCOMPARE(enabled, QStringList({"Cut", "Copy", "Delete", "Select All"}));
        menu->close();
        // Deleted at once, so that the next findChild() finds the new menu and not this one.
        delete menu;

        // In the words of Qt's own text widgets, in Japanese where Qt has them.
        QTranslator japanese;
        // Needs Qt's own translation files where the library says they are; without them the test
        // fails here.
        QVERIFY(japanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                              QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&japanese);
        // The texts are looked up when a menu is built, so the same event now gives a Japanese
        // one.
        QCoreApplication::sendEvent(m_view->viewport(), &event);
        menu = m_view->findChild<QMenu *>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().constFirst()->text(), QStringLiteral("元に戻す(&U)"));
        QCoreApplication::removeTranslator(&japanese);
        menu->close();
    }

    void inputMethodComposesAtTheCaretAndCommits()
    {
        show(QStringLiteral("ab"));
        m_view->setSelection(1, 1);
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        // The three characters are to be underlined, and the Cursor attribute puts the caret
        // behind them, at 3, with length 1 for visible.
        QInputMethodEvent composing(QStringLiteral("にほん"),
                                    {{QInputMethodEvent::TextFormat, 0, 3, underline},
                                     {QInputMethodEvent::Cursor, 3, 1, {}}});
        QCoreApplication::sendEvent(m_view, &composing);
        QCOMPARE(contents(*m_view), QStringLiteral("ab")); // composing is no text yet
        const QRect before = m_view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The input method is told about the document's text and caret only; what it is composing
        // itself is left out of both.
        QCOMPARE(m_view->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
        QCOMPARE(m_view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
        // The caret stands after what is composed: three wide characters.
        QVERIFY2(before.x() - m_view->characterRect(0).x() > 3 * m_view->fontMetrics().averageCharWidth(),
                 qPrintable(QString::number(before.x())));

        QInputMethodEvent commit;
        // The committed text differs from the composed one and replaces it: two characters go in
        // at 1, the composed three vanish, and the caret ends at 3.
        commit.setCommitString(QStringLiteral("日本"));
        QCoreApplication::sendEvent(m_view, &commit);
        QCOMPARE(contents(*m_view), QStringLiteral("a日本b"));
        QCOMPARE(m_view->caret(), 3);
    }

    void composingPastTheRightEdgeIsShown()
    {
        show(QString(200, u'x'));
        m_view->setSelection(200, 200);
        m_view->ensureCaretVisible();
        // The scroll position with the end of the text in view, to compare with once composing has
        // made the line look longer.
        const int scrolled = m_view->horizontalScrollBar()->value();
        QInputMethodEvent composing(QString(40, QChar(0x3042)), {{QInputMethodEvent::Cursor, 40, 1, {}}});
        QCoreApplication::sendEvent(m_view, &composing);
        // The document has not changed, so the range and the scroll position have to take the
        // composed characters into account.
        QVERIFY(m_view->horizontalScrollBar()->value() > scrolled);
        const QRect caret = m_view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The input method's rectangle is in the view's coordinates, so it is held against the
        // view's own rectangle and not the viewport's.
        QVERIFY(m_view->rect().contains(caret));
    }

    void composingThatWrapsPutsTheCaretOnItsRow()
    {
        show(QStringLiteral("ab"));
        m_view->setWordWrap(true);
        m_view->setSelection(2, 2);
        // Sixty full-width characters do not fit one row of this view, so what is composed has to
        // wrap although the document holds just ab.
        QInputMethodEvent composing(QString(60, QChar(0x3042)), {{QInputMethodEvent::Cursor, 60, 1, {}}});
        QCoreApplication::sendEvent(m_view, &composing);
        const QRect caret = m_view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // characterRect() answers in viewport coordinates and the input method query in the
        // view's, so the former is moved by the viewport's place before the two are compared.
        QVERIFY2(caret.top() > m_view->characterRect(0).translated(m_view->viewport()->pos()).bottom(),
                 "the caret is on a later row");
        QVERIFY(m_view->rect().contains(caret));
    }

    void composingOverASelectionTakesItsPlace()
    {
        show(QStringLiteral("abcd"));
        m_view->setSelection(1, 3);
        QInputMethodEvent composing(QStringLiteral("に"), {{QInputMethodEvent::Cursor, 1, 1, {}}});
        // The selection goes as soon as composing starts, not when it is committed; the commit
        // then adds its text at 1.
        QCoreApplication::sendEvent(m_view, &composing);
        QCOMPARE(contents(*m_view), QStringLiteral("ad")); // the old text is gone from view
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日"));
        QCoreApplication::sendEvent(m_view, &commit);
        QCOMPARE(contents(*m_view), QStringLiteral("a日d"));
    }

    void screenReadersReadTheTextCaretAndSelection()
    {
        show(QStringLiteral("abc\r\nde"));
        m_view->setSelection(1, 3);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_view);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        // An end of -1 asks for the text up to its end. Breaks count two characters here as well,
        // so screen reader offsets are the document's own.
        QCOMPARE(text->text(0, -1), QStringLiteral("abc\r\nde"));
        QCOMPARE(text->cursorPosition(), 3);
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);
        // The way back works too: 5 is the d behind the break, and the view's caret follows.
        text->setCursorPosition(5);
        QCOMPARE(m_view->caret(), 5);
    }

    void scrollingStopsWithTheLastLineAtTheTop()
    {
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("line %1\r\n").arg(i);
        show(text + QStringLiteral("last"));
        m_view->scrollToRow(95);
        QCOMPARE(m_view->firstVisibleRow(), 95);
        // There are 101 rows, numbered 0 to 100. A target beyond them stops at 100, which puts the
        // last line at the top with empty space below.
        m_view->scrollToRow(500);
        QCOMPARE(m_view->firstVisibleRow(), 100);
        QCOMPARE(m_view->caret(), 0); // the view moved, the caret did not
    }

    void wordWrapGivesEveryRowItsPlace()
    {
        show(QString(300, u'x') + QStringLiteral("\r\n") + QString(300, u'y'));
        m_view->setWordWrap(true);
        m_view->settleAllRows();
        const auto rows = m_view->rowCount();
        // Both lines hold 300 letters and must wrap; the even count lets the loop take the middle
        // row as the start of the second line.
        QVERIFY(rows >= 4 && rows % 2 == 0);
        // Every row starts where the one before it ended, lines apart.
        for (TextView::TextPosition row = 1; row < rows; ++row) {
            const qsizetype end = m_view->rowStart(row - 1) + m_view->rowLength(row - 1);
            // A row's length leaves out the break, so the first row of the second line, at half
            // the count, starts two characters further on.
            QCOMPARE(m_view->rowStart(row), row == rows / 2 ? end + 2 : end);
            QCOMPARE(m_view->rowOfPosition(m_view->rowStart(row)), row);
        }
        // Typing a line longer by a row's worth gives it one row more.
        m_view->setSelection(0, 0);
        // A row's worth of letters at the start pushes the rest of the first line down by one row
        // and leaves the second line as it was.
        QTest::keyClicks(m_view, QString(static_cast<int>(m_view->rowLength(0)), u'z'));
        m_view->settleAllRows();
        QCOMPARE(m_view->rowCount(), rows + 1);
        m_view->setWordWrap(false);
        QCOMPARE(m_view->rowCount(), 2);
    }

    void wordWrapMeasuresInTheBackgroundAndKeepsTheTopLine()
    {
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("%1 ").arg(i) + QString(120, u'w') + QStringLiteral("\r\n");
        show(text);
        // The same text in a view of the same size, settled at once, tells which number of rows
        // the background work has to arrive at.
        TextView settled(std::make_shared<DocumentModel>());
        settled.resize(m_view->size());
        settled.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settled));
        settled.document().load(nolva::TextTree::fromText(
            {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())}));
        settled.setWordWrap(true);
        settled.settleAllRows();

        m_view->scrollToRow(1500);
        m_view->setWordWrap(true); // answers at once: the rows come while idle
        const qsizetype topLineStart = m_view->textOf(0, m_view->length()).indexOf(QStringLiteral("1500 "));
        QCOMPARE(m_view->rowStart(m_view->firstVisibleRow()), topLineStart);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->rowCount(), settled.rowCount(), 20000);
        // 3000 lines and the empty one after them make 3001 rows without wrap; more than that
        // shows that the lines did wrap.
        QVERIFY(settled.rowCount() > 3001);
        // Rows found above the top line change its row number, so the view has to follow the line
        // and not the number.
        QCOMPARE(m_view->rowStart(m_view->firstVisibleRow()), topLineStart);
    }

    // Keys draw again only what they change, and scrolling moves what is
    // drawn: what is on the screen after each step is what drawing the
    // whole view shows.
    void whatKeysDrawIsWhatAWholePaintDraws_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("no wrap") << false;
        QTest::newRow("word wrap") << true;
    }
    void whatKeysDrawIsWhatAWholePaintDraws()
    {
        QFETCH(bool, wrap);
        // A blinking caret could differ between the grab from the screen and the fresh paint.
        QGuiApplication::styleHints()->setCursorFlashTime(0); // the caret always shown
        // Every other line holds, where the others end, a letter with marks
        // stacked high and low into the rows around it; one line is laid
        // out in pieces.
        QString text;
        for (int i = 0; i < 200; ++i) {
            const QString words = QStringLiteral("%1 日本語の文章と words of a line ").arg(i);
            const QString stacked = i % 2 ? QStringLiteral("x\u0308\u0308\u0308\u0323\u0323\u0323 ") : QString();
            text += words + stacked + words.repeated(i == 7 ? 200 : i % 4) + QStringLiteral("\r\n");
        }
        show(text);
        m_view->setWordWrap(wrap);
        m_view->activateWindow();
        m_view->setFocus();
        // Sends each character as a key event that carries just its text, for letters and marks
        // that have no key code here.
        const auto type = [this](const QString &text) {
            for (const QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(m_view, &press);
            }
        };
        const auto backspaces = [this](int count) {
            for (int i = 0; i < count; ++i)
                QTest::keyClick(m_view, Qt::Key_Backspace);
        };
        // The steps build on each other: each starts from the text, caret and scroll position the
        // one before it left, so their order matters.
        const std::vector<std::pair<const char *, std::function<void()>>> steps = {
            // At the end of a line between two with marks: only what the
            // keys changed is drawn, letters that join, kern or take marks
            // included, and text that runs right to left.
            {"type at a line's end", [this] {
                 const qsizetype end = contents(*m_view).indexOf(QStringLiteral("\r\n5 "));
                 m_view->setSelection(end, end);
                 QTest::keyClicks(m_view, QStringLiteral("fi AV WAVE"));
             }},
            {"undo at a line's end", [this] { QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier); }},
            {"type a ligature", [this] { QTest::keyClicks(m_view, QStringLiteral("ff")); }},
            {"finish it", [this] { QTest::keyClicks(m_view, QStringLiteral("i")); }},
            {"type a mark", [&] { type(QStringLiteral("\u0308")); }},
            {"take it back", [&] { backspaces(1); }},
            {"type right to left", [&] { type(QStringLiteral("\u0628\u062A\u062B\u062C\u062D\u062E").repeated(2)); }},
            {"take that back", [&] { backspaces(12); }},
            {"type at a long line's end", [this] {
                 const qsizetype end = contents(*m_view).indexOf(QStringLiteral("\r\n8 "));
                 m_view->setSelection(end, end);
                 QTest::keyClicks(m_view, QStringLiteral("fi AV WAVE"));
             }},
            {"undo there", [this] { QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier); }},
            {"type before a word", [this] {
                 QTest::keyClick(m_view, Qt::Key_Home);
                 QTest::keyClicks(m_view, QStringLiteral("W"));
             }},
            {"type", [this] {
                 m_view->setSelection(40, 40);
                 QTest::keyClicks(m_view, QStringLiteral("typed"));
             }},
            {"type far in a wrapped line", [this] {
                 // Five letters typed at 40 leave the caret at 45, so this goes on at 105.
                 m_view->setSelection(m_view->caret() + 60, m_view->caret() + 60);
                 QTest::keyClicks(m_view, QStringLiteral("x y z "));
             }},
            {"Backspace", [this] { QTest::keyClick(m_view, Qt::Key_Backspace); }},
            {"Return", [this] { QTest::keyClick(m_view, Qt::Key_Return); }},
            {"Down", [this] { QTest::keyClick(m_view, Qt::Key_Down); }},
            {"Right", [this] { QTest::keyClick(m_view, Qt::Key_Right); }},
            {"select", [this] { QTest::keyClick(m_view, Qt::Key_Right, Qt::ShiftModifier); }},
            {"type over it", [this] { QTest::keyClick(m_view, Qt::Key_A); }},
            {"scroll down",
             [this] { m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() + 3); }},
            {"scroll up", [this] { m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() - 2); }},
            {"type after scrolling", [this] { QTest::keyClick(m_view, Qt::Key_B); }},
            {"Page Down", [this] { QTest::keyClick(m_view, Qt::Key_PageDown); }},
            {"type and scroll at once", [this] {
                 // No event is handled between the key and the scroll, so the changed row is still
                 // waiting to be drawn when the view moves, and it must be drawn at its new place.
                 QTest::keyClick(m_view, Qt::Key_C);
                 m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() + 1);
             }},
            {"undo", [this] { QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier); }},
        };
        // Lets the first whole paint finish, so that the first step is drawn on top of a complete
        // picture.
        shownOnScreen(m_view->viewport());
        for (const auto &[name, step] : steps) {
            step();
            const QImage shown = shownOnScreen(m_view->viewport());
            // The step's name goes into the failure message and tells which of them left something
            // stale.
            QVERIFY2(shown == wholePaintOf(m_view->viewport()), name);
        }
        // A negative time goes back to the platform's own setting.
        QGuiApplication::styleHints()->setCursorFlashTime(-1);
    }

    void controlCharactersAreShownAndKept()
    {
        // Characters a layout would act on are shown as pictures of themselves.
        QCOMPARE(LaidOutLine::shownAs(QChar(0)), QChar(0x2400));
        // The line separator would start a new row in a layout, so an arrow stands in for it; a
        // tab is left to the layout, which moves on to the next tab stop.
        QCOMPARE(LaidOutLine::shownAs(QChar(0x2028)), QChar(0x21B5));
        QCOMPARE(LaidOutLine::shownAs(QChar(u'\t')), QChar(u'\t'));
        const QString text = QStringLiteral("a\u2028b") + QChar(0) + QStringLiteral("c\u2029d");
        show(text);
        // Neither separator starts a row, and the pictures are for display: the text read back
        // still holds the characters themselves.
        QCOMPARE(m_view->rowCount(), 1);
        QCOMPARE(contents(*m_view), text);
    }
};

NOLVA_UI_TEST_MAIN(TextViewTest)
#include "TextViewTest.moc"
