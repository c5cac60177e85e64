/*
 * Drives a shown main window with key, mouse and input method events, then compares slot A's text,
 * caret and line and column labels with exact values; slot B appears where it has to differ. A key
 * release or a left click refreshes the labels, while setting text or caret by code does not, so
 * the tests send a bare Shift before reading them. Auto-indent spans two events: pressing Enter
 * breaks the line and takes the count of leading blanks, and letting it go inserts them. Several
 * tests therefore send press and release apart, to show what may come between them.
 */
#include "ui/mainwindow/nolvaU.h"

#include "ShownWindow.h"
#include "ui/editor/SlotEditor.h"
#include "UiTestMain.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Builds runs of plain U+0020 blanks, so the expected indents can be read as counts.
QString blanks(int n)
{
    return QString(n, u' ');
}

} // namespace

class CaretAndIndentTest : public QObject
{
    Q_OBJECT

private:
    // Each test gets its own window, because the labels, the caret and a pending indent would
    // otherwise carry over into the next one.
    std::unique_ptr<TnolvaF> m_window;

    // Gives the widget that receives the key events. Text and caret are set through the editor
    // object that owns it.
    QWidget *amem() const { return m_window->amem()->widget(); }
    QWidget *bmem() const { return m_window->bmem()->widget(); }
    // The found label is used without a null check, so the name must be that of a QLabel in the
    // window.
    QString label(const char *name) const
    {
        return m_window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    // Line first, then column, as text. Both count from different bases: the line from 1 and the
    // column from 0, so the start of the text reads "1", "0".
    QStringList labelsA() const { return {label("a02lnL"), label("a03clL")}; }
    // Shift alone changes neither text nor caret, but letting it go refreshes the labels. This
    // makes it the neutral way to bring them up to date after setSelStart.
    void releaseShift(QWidget *w) { QTest::keyClick(w, Qt::Key_Shift); }

    // Sends one half of a key stroke, which QTest::keyClick cannot do, and can mark it as
    // auto-repeat. sendEvent returns only after the event is handled, so the event may live on the
    // stack and the result can be checked at once.
    static void sendKey(QWidget *w, QEvent::Type type, int key, bool autoRepeat, const QString &text = {})
    {
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(w, &event);
    }

private slots:
    void init()
    {
        m_window = shownWindow();
        QVERIFY(m_window);
    }
    void cleanup() { m_window.reset(); }

    // The text has two leading blanks, so a wrongly started indent would show as well as a wrong
    // line break. Three committed characters move the caret from 5 to 8 on the same line, and the
    // lone release still refreshes the labels to 1 and 8.
    void enterThatCommitsAConversionIsNoLineBreak()
    {
        // What the input method sends: the reading as it is composed, then
        // the conversion committed by an Enter that the input method keeps;
        // only its release reaches the control.
        QVERIFY(m_window->amem()->setText(QStringLiteral("  abc")));
        m_window->amem()->setSelStart(5);
        QInputMethodEvent composing(QStringLiteral("にほんご"), {});
        QCoreApplication::sendEvent(amem(), &composing);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本語"));
        QCoreApplication::sendEvent(amem(), &commit);
        sendKey(amem(), QEvent::KeyRelease, Qt::Key_Return, false);
        QCOMPARE(m_window->amem()->text(), QStringLiteral("  abc日本語"));
        QCOMPARE(labelsA(), QStringList({"1", "8"}));
    }

    void labelsShowTheirNamesUntilTheFirstRefresh()
    {
        QVERIFY(m_window->amem()->setText(QStringLiteral("ab\r\ncd")));
        m_window->amem()->setSelStart(5);
        QCOMPARE(labelsA(), QStringList({"a02lnL", "a03clL"}));
        releaseShift(amem());
        QCOMPARE(labelsA(), QStringList({"2", "1"}));
        QCOMPARE(label("b02lnL"), QStringLiteral("b02lnL"));
    }

    // Qt Test runs the slot of the same name without "_data" once for each row added here.
    void columnCountsCodeUnits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("|start") << "abc" << 0 << QStringList{"1", "0"};
        QTest::newRow("tab counts one") << "\tx" << 2 << QStringList{"1", "2"};
        // The emoji lies outside the basic plane and is a surrogate pair in UTF-16, so the caret
        // after "x" is at 2 + 1 = 3.
        QTest::newRow("emoji counts two") << QStringLiteral("\U0001F600x") << 3 << QStringList{"1", "3"};
        QTest::newRow("third line") << "a\r\nb\r\nxyz" << 8 << QStringList{"3", "2"};
    }
    void columnCountsCodeUnits()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QStringList, labels);
        QVERIFY(m_window->amem()->setText(text));
        m_window->amem()->setSelStart(caret);
        releaseShift(amem());
        QCOMPARE(labelsA(), labels);
    }

    // Both ways select "cd", offsets 2 to 4. Going left the moving end is at 2, going right it is
    // at 4, yet the label must read 2 each time: it follows the start of the selection and not its
    // moving end.
    void selectionShowsItsStartWhicheverWayItWasMade()
    {
        QVERIFY(m_window->amem()->setText(QStringLiteral("abcdef")));
        m_window->amem()->setSelStart(4);
        QTest::keyClick(amem(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(amem(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(labelsA(), QStringList({"1", "2"}));
        m_window->amem()->setSelStart(2);
        QTest::keyClick(amem(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(amem(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_window->amem()->selText(), QStringLiteral("cd"));
        QCOMPARE(labelsA(), QStringList({"1", "2"}));
    }

    void wrappedRowsCountAsLines()
    {
        QVERIFY(m_window->amem()->setText(QString(300, u'x')));
        m_window->amem()->setWordWrap(true);
        // How many letters fit on a row depends on font and width, so the start of the second row
        // is asked for instead of being written as a number.
        const int secondRow = m_window->amem()->lineIndex(1);
        m_window->amem()->setSelStart(secondRow + 3);
        releaseShift(amem());
        QCOMPARE(labelsA(), QStringList({"2", "3"}));
    }

    void aKeyInABigWrappedTextAnswersAtOnceAndItsLabelIsPutRight()
    {
        // Lines that each wrap, too many to measure at a key: the label
        // first counts the rows measured so far, then the exact row.
        QString text;
        // With "end" after the last break there are 20001 lines, and every one takes at least one
        // row. That is the lower bound checked for the first label.
        for (int i = 0; i < 20000; ++i)
            text += QString(120, u'x') + QStringLiteral("\r\n");
        QVERIFY(m_window->amem()->setText(text + QStringLiteral("end")));
        m_window->amem()->setWordWrap(true);
        amem()->setFocus();
        QTest::keyClick(amem(), Qt::Key_End, Qt::ControlModifier);
        const QString shownFirst = label("a02lnL");
        QVERIFY(shownFirst.toInt() >= 20001);
        // The wait runs the event loop, which the later correction needs. The test requires the
        // first number to differ from the exact one, so it also fails if the key already measured
        // everything.
        QTRY_VERIFY_WITH_TIMEOUT(label("a02lnL") != shownFirst, 60000);
        // Ctrl+End put the caret on the last row, so its line number must equal the count of all
        // rows. The column is 3, the length of "end".
        QCOMPARE(label("a02lnL"), QString::number(m_window->amem()->displayLineCount()));
        QCOMPARE(label("a03clL"), QStringLiteral("3"));
    }

    // The right click comes first, while the labels still hold their names, so any refresh by it
    // would be seen. The left click lands two pixels from the edge, before the first letter, which
    // gives column 0.
    void leftClickRefreshesOtherButtonsDoNot()
    {
        QVERIFY(m_window->amem()->setText(QStringLiteral("first\r\nsecond")));
        QWidget *viewport = m_window->amem()->textArea();
        QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(labelsA(), QStringList({"a02lnL", "a03clL"}));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(2, 5));
        QCOMPARE(labelsA(), QStringList({"1", "0"}));
    }

    void commandsAndPageChangesLeaveTheLabels()
    {
        releaseShift(amem());
        const QStringList before = labelsA();
        QVERIFY(m_window->amem()->setText(QStringLiteral("x\r\ny\r\nz")));
        m_window->amem()->setSelStart(6);
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("pc"));
        pages->setCurrentIndex(1);
        pages->setCurrentIndex(0);
        QCOMPARE(labelsA(), before);
    }

    // In each row caretAfter is caret + 2 for the break + the number of blanks repeated. For "end
    // of an indented line" that is 7 + 2 + 4 = 13.
    void enterRepeatsTheBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caretAfter");
        QTest::newRow("end of an indented line") << blanks(4) + "abc" << 7 << blanks(4) + "abc\r\n" + blanks(4) << 13;
        QTest::newRow("middle of a line") << blanks(4) + "abcdef" << 7 << blanks(4) + "abc\r\n" + blanks(4) + "def"
                                          << 13;
        // The count covers the whole line's leading blanks, even those behind the caret. Four are
        // inserted before the two that moved down, which makes six, and the caret stops at 2 + 2 +
        // 4 = 8.
        QTest::newRow("after two of four blanks") << blanks(4) + "x" << 2 << blanks(2) + "\r\n" + blanks(6) + "x" << 8;
        QTest::newRow("column 0") << blanks(4) + "x" << 0 << "\r\n" + blanks(8) + "x" << 6;
        QTest::newRow("blanks only") << blanks(3) << 3 << blanks(3) + "\r\n" + blanks(3) << 8;
        QTest::newRow("no blanks") << "abc" << 3 << "abc\r\n" << 5;
        // Only plain blanks count, and counting stops at the first other character. A leading tab
        // or ideographic space gives none, and blank-tab-blank gives one.
        QTest::newRow("tab first") << "\t x" << 3 << "\t x\r\n" << 5;
        QTest::newRow("ideographic space first") << QStringLiteral("\u3000x") << 2 << QStringLiteral("\u3000x\r\n") << 4;
        QTest::newRow("blank tab blank") << " \t x" << 4 << " \t x\r\n " << 7;
        // At most 4096 blanks are repeated, however long the indent is.
        QTest::newRow("5000 blanks") << blanks(5000) << 5000 << blanks(5000) + "\r\n" + blanks(4096) << 5000 + 2 + 4096;
    }
    void enterRepeatsTheBlanks()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, result);
        QFETCH(int, caretAfter);
        QVERIFY(m_window->amem()->setText(text));
        m_window->amem()->setSelStart(caret);
        QTest::keyClick(amem(), Qt::Key_Return);
        QCOMPARE(m_window->amem()->text(), result);
        QCOMPARE(m_window->amem()->selStart(), caretAfter);
    }

    // The break and the blanks are separate undo steps: one Ctrl+Z takes back the two blanks and
    // leaves the new line.
    void insertedBlanksCanBeUndone()
    {
        QVERIFY(m_window->amem()->setText(blanks(2) + "x"));
        m_window->amem()->setSelStart(3);
        QTest::keyClick(amem(), Qt::Key_Return);
        QCOMPARE(m_window->amem()->text(), blanks(2) + "x\r\n" + blanks(2));
        QTest::keyClick(amem(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_window->amem()->text(), blanks(2) + "x\r\n");
    }

    // Page B has to be in front before its editor gets keys. The line has four blanks, so an
    // indent applied here by mistake would be seen, and column 0 confirms that the caret has none
    // before it.
    void enterInSlotBInsertsTheBreakAlone()
    {
        m_window->findChild<QTabWidget *>(QStringLiteral("pc"))->setCurrentIndex(1);
        QVERIFY(m_window->bmem()->setText(blanks(4) + "x"));
        m_window->bmem()->setSelStart(5);
        QTest::keyClick(bmem(), Qt::Key_Return);
        QCOMPARE(m_window->bmem()->text(), blanks(4) + "x\r\n");
        QCOMPARE(label("b02lnL"), QStringLiteral("2"));
        QCOMPARE(label("b03clL"), QStringLiteral("0"));
    }

    // The Z stroke falls between press and release of Enter and drops the pending indent.
    // Otherwise four blanks would appear after the "z" when Enter is let go.
    void anotherKeyBeforeEnterIsReleasedInsertsNothing()
    {
        QVERIFY(m_window->amem()->setText(blanks(4) + "x"));
        m_window->amem()->setSelStart(5);
        sendKey(amem(), QEvent::KeyPress, Qt::Key_Return, false, QStringLiteral("\r"));
        QTest::keyClick(amem(), Qt::Key_Z);
        sendKey(amem(), QEvent::KeyRelease, Qt::Key_Return, false, QStringLiteral("\r"));
        QCOMPARE(m_window->amem()->text(), blanks(4) + "x\r\nz");
    }

    // Ctrl+M carries the same "\r" text as Enter, so the editor has to tell them apart by key and
    // modifier.
    void controlMBreaksNoLineAndStartsNoIndent()
    {
        QVERIFY(m_window->amem()->setText(blanks(4) + "x"));
        m_window->amem()->setSelStart(0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(amem(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(amem(), &release);
        QCOMPARE(m_window->amem()->text(), blanks(4) + "x");

        // A later Enter that went down in a dialog and is let go here adds nothing.
        sendKey(amem(), QEvent::KeyRelease, Qt::Key_Return, false, QStringLiteral("\r"));
        QCOMPARE(m_window->amem()->text(), blanks(4) + "x");
    }

    // Three presses make three breaks. The first takes four blanks, but the auto-repeat release
    // after it inserts nothing, and the next press replaces the count with 0 from the empty line.
    // If repeat releases inserted, the second line would hold four blanks.
    void heldEnterTakesTheIndentAnewAndInsertsOnce()
    {
        QVERIFY(m_window->amem()->setText(blanks(4) + "x"));
        m_window->amem()->setSelStart(5);
        sendKey(amem(), QEvent::KeyPress, Qt::Key_Return, false, QStringLiteral("\r"));
        for (int i = 0; i < 2; ++i) {
            sendKey(amem(), QEvent::KeyRelease, Qt::Key_Return, true, QStringLiteral("\r"));
            sendKey(amem(), QEvent::KeyPress, Qt::Key_Return, true, QStringLiteral("\r"));
        }
        sendKey(amem(), QEvent::KeyRelease, Qt::Key_Return, false, QStringLiteral("\r"));
        // The last press took its blanks from the new, empty line.
        QCOMPARE(m_window->amem()->text(), blanks(4) + "x\r\n\r\n\r\n");
    }

    // The first stroke has used up its indent, so a second release must not insert it again. The
    // label going to column 0 shows that this release was still handled as a refresh.
    void releaseWithoutAPressHereInsertsNothing()
    {
        QVERIFY(m_window->amem()->setText(blanks(4) + "x"));
        m_window->amem()->setSelStart(5);
        QTest::keyClick(amem(), Qt::Key_Return); // the blanks are held now
        m_window->amem()->setSelStart(0);
        // Enter went down elsewhere (a dialog that closed); its release lands here.
        sendKey(amem(), QEvent::KeyRelease, Qt::Key_Return, false, QStringLiteral("\r"));
        QCOMPARE(m_window->amem()->text(), blanks(4) + "x\r\n" + blanks(4));
        QCOMPARE(label("a03clL"), QStringLiteral("0"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included below,
// after the class, for its slots to be found.
NOLVA_UI_TEST_MAIN(CaretAndIndentTest)
#include "CaretAndIndentTest.moc"
