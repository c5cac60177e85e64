/*
 * Drives the find and replace dialogs of a live main window and checks the outcome in the amem
 * editor. A test sets text and selection, opens a dialog through a command of the window, then
 * lets press fill the fields and click a button. Clicks run synchronously, so selection and text
 * can be compared on the next line. A message box blocks the click that raises it, so the
 * ModalDriver that answers it has to exist beforehand. QTest calls init and cleanup around each
 * test, which gives each one a fresh window.
 */
#include "ui/mainwindow/nolvaU.h"

#include "ModalDriver.h"
#include "ShownWindow.h"
#include "ui/dialogs/FindReplaceDialog.h"
#include "ui/editor/SlotEditor.h"
#include "UiTestMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// What the not-found box showed.
struct Box {
    QString caption, text;
    // Stays NoIcon if no box was read, so a comparison with a real icon then fails.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The returned step keeps the pointer and writes through it when a box appears, so the Box has to
// outlive the driver that runs the step.
ModalDriver::Step readBox(Box *box)
{
    return [box](QWidget *w) {
        auto *message = qobject_cast<QMessageBox *>(w);
        QVERIFY(message);
        *box = {message->windowTitle(), message->text(), message->icon()};
        // Queued, so the box closes from the event loop after this step has returned with caption,
        // text and icon copied.
        QMetaObject::invokeMethod(message, "accept", Qt::QueuedConnection);
    };
}

} // namespace

class FindReplaceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TnolvaF> m_window;

    SlotEditor *amem() const { return m_window->amem(); }
    FindReplaceDialog *findDlg() const { return m_window->FindDlg(); }
    FindReplaceDialog *replaceDlg() const { return m_window->ReplaceDlg(); }

    template <class W>
    static W *child(QWidget *dialog, const char *name)
    {
        auto *w = dialog->findChild<W *>(QString::fromLatin1(name));
        // A missing widget ends the whole run: QVERIFY cannot stand here, because its bare return
        // does not fit a function that returns a pointer.
        if (!w)
            qFatal("no %s", name);
        return w;
    }

    // Types into the open dialog and presses one of its buttons.
    static void press(QWidget *dialog, const char *button, const QString &find, const QString &replacement = {},
                      bool matchCase = false)
    {
        // The text goes in before the click, as the find button is disabled while there is nothing
        // to find and click() on a disabled button does nothing.
        child<QLineEdit>(dialog, "findBox")->setText(find);
        if (auto *replaceBox = dialog->findChild<QLineEdit *>(QStringLiteral("replaceBox")))
            replaceBox->setText(replacement);
        // Set on each press, so a tick left by an earlier press is cleared unless matchCase is
        // passed.
        child<QCheckBox>(dialog, "matchCaseBox")->setChecked(matchCase);
        child<QPushButton>(dialog, button)->click();
    }

    Box pressExpectingNotFound(QWidget *dialog, const char *button, const QString &find)
    {
        Box box;
        // Made before the press, which does not return until the box is answered. The Box is
        // declared first so that it outlives the driver.
        ModalDriver driver({readBox(&box)});
        press(dialog, button, find);
        // The lambda gives QVERIFY a void function to return from. A failure is recorded, yet the
        // caller still gets the Box, perhaps with its defaults.
        [&] { QVERIFY(driver.finished()); }();
        return box;
    }

    QPair<int, int> selection() const { return {amem()->selStart(), amem()->selLength()}; }

private slots:
    void init()
    {
        m_window = shownWindow();
        QVERIFY(m_window);
    }
    void cleanup() { m_window.reset(); }

    void findNextWalksDownAndDoesNotWrap()
    {
        QVERIFY(amem()->setText(QStringLiteral("abcabc")));
        amem()->setSelStart(0);
        amem()->setSelLength(3);
        m_window->acFindExecute();
        QVERIFY(findDlg()->isVisible());
        // The search starts behind the selection 0 to 3, so it finds the second "abc" at 3.
        // Nothing is left below that one, and a wrapping search would go back to 0 instead of
        // showing the box.
        press(findDlg(), "findNextButton", QStringLiteral("abc"));
        QCOMPARE(selection(), qMakePair(3, 3));
        QVERIFY(findDlg()->isVisible());

        const Box box = pressExpectingNotFound(findDlg(), "findNextButton", QStringLiteral("abc"));
        QCOMPARE(box.caption, QStringLiteral("情報"));
        QCOMPARE(box.text, QStringLiteral("\"abc\" が見つかりません。"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(selection(), qMakePair(3, 3));
    }

    void upwardSearchWalksBack()
    {
        QVERIFY(amem()->setText(QStringLiteral("aaaa")));
        amem()->setSelStart(4);
        m_window->acFindExecute();
        // press leaves this button alone, so the direction holds for all three searches. From the
        // caret at 4 the nearest match above is 2 to 4; the next has to end at 2 or before, which
        // gives 0 to 2 and not the overlapping match at 1.
        child<QRadioButton>(findDlg(), "upButton")->setChecked(true);
        press(findDlg(), "findNextButton", QStringLiteral("aa"));
        QCOMPARE(selection(), qMakePair(2, 2));
        press(findDlg(), "findNextButton", QStringLiteral("aa"));
        QCOMPARE(selection(), qMakePair(0, 2));
        pressExpectingNotFound(findDlg(), "findNextButton", QStringLiteral("aa"));
        QCOMPARE(selection(), qMakePair(0, 2));
    }

    void findNextCommandOnPageCReportsTheInitialText()
    {
        m_window->findChild<QTabWidget *>(QStringLiteral("pc"))->setCurrentIndex(2);
        Box box;
        ModalDriver driver({readBox(&box)});
        // Nothing was typed, so the command searches for the text the find dialog starts with.
        m_window->acFindNextExecute();
        QVERIFY(driver.finished());
        QCOMPARE(box.text, QStringLiteral("\"時間\" が見つかりません。"));
        QCOMPARE(amem()->text(), QStringLiteral("amem\r\n"));
    }

    void findNextCommandWithoutTextOpensTheDialog()
    {
        findDlg()->setFindText(QString());
        m_window->acFindNextExecute();
        QVERIFY(findDlg()->isVisible());
        QVERIFY(!child<QPushButton>(findDlg(), "findNextButton")->isEnabled());
    }

    void findNextCommandSearchesWithTheSettings()
    {
        QVERIFY(amem()->setText(QStringLiteral("x ABC")));
        findDlg()->setFindText(QStringLiteral("abc"));
        m_window->acFindNextExecute();
        // Case is ignored while the box is unticked, so "abc" matches "ABC" behind the two
        // characters "x ".
        QCOMPARE(selection(), qMakePair(2, 3));
        QVERIFY(!findDlg()->isVisible());
    }

    void badFindTextIsReportedAsAnError()
    {
        QVERIFY(amem()->setText(QStringLiteral("text")));
        // A lone high surrogate is not valid UTF-16, so the pattern is refused at offset 0. Just
        // the start of the message is compared.
        findDlg()->setFindText(QString(QChar(0xD800)));
        QString message;
        ModalDriver driver({answerMessage(&message, QMessageBox::Ok)});
        m_window->acFindNextExecute();
        QVERIFY(driver.finished());
        QVERIFY2(message.startsWith(QStringLiteral("オフセット 0 で正規表現にエラーがあります: ")), qPrintable(message));
    }

    void findTextIsKeptTo255()
    {
        findDlg()->setFindText(QString(300, u'x'));
        QCOMPARE(findDlg()->findText().size(), 255);
        m_window->acFindExecute();
        QCOMPARE(child<QLineEdit>(findDlg(), "findBox")->maxLength(), 255);
    }

    void openDialogsShowTheFindTextTheEditMenuSets()
    {
        QVERIFY(amem()->setText(QStringLiteral("old new")));
        m_window->acFindExecute();
        m_window->acReplaceExecute();
        child<QLineEdit>(findDlg(), "findBox")->setText(QStringLiteral("old"));
        amem()->setSelStart(4);
        amem()->setSelLength(3);
        // The two open dialogs may hold activation and focus, and the key is meant for the editor.
        amem()->widget()->activateWindow();
        amem()->widget()->setFocus();
        QTest::keyClick(amem()->widget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(child<QLineEdit>(findDlg(), "findBox")->text(), QStringLiteral("new"));
        QCOMPARE(child<QLineEdit>(replaceDlg(), "findBox")->text(), QStringLiteral("new"));

        // The dialog's button now searches what F3 searches.
        amem()->setSelStart(0);
        // A search still using "old" would select 0 to 3 here.
        child<QPushButton>(findDlg(), "findNextButton")->click();
        QCOMPARE(selection(), qMakePair(4, 3));
    }

    void dialogReopensWhereItWasClosed()
    {
        m_window->acFindExecute();
        findDlg()->move(findDlg()->pos() + QPoint(40, 30));
        // Read back after the move, since the platform may place a window differently from what
        // was asked.
        const QPoint place = findDlg()->pos();
        findDlg()->close();
        m_window->acFindExecute();
        QCOMPARE(findDlg()->pos(), place);
        m_window->acFindExecute(); // already open: stays where it is
        QCOMPARE(findDlg()->pos(), place);
    }

    void replaceAfterFindNextThenNothingMore()
    {
        QVERIFY(amem()->setText(QStringLiteral("one ＡＢＣ two")));
        m_window->acReplaceExecute();
        press(replaceDlg(), "findNextButton", QStringLiteral("ａｂｃ"), QStringLiteral("x"));
        // Ignoring case covers full-width letters too. After the replacement the caret stands
        // behind the "x" put in at 4, so at 5 with no selection.
        QCOMPARE(selection(), qMakePair(4, 3));
        press(replaceDlg(), "replaceButton", QStringLiteral("ａｂｃ"), QStringLiteral("x"));
        QCOMPARE(amem()->text(), QStringLiteral("one x two"));
        QCOMPARE(selection(), qMakePair(5, 0));
        press(replaceDlg(), "replaceButton", QStringLiteral("ａｂｃ"), QStringLiteral("x"));
        QCOMPARE(amem()->text(), QStringLiteral("one x two"));
        // The replacement can be undone.
        amem()->undo();
        QCOMPARE(amem()->text(), QStringLiteral("one ＡＢＣ two"));
    }

    void replaceWithOnlyACaretDoesNothing()
    {
        QVERIFY(amem()->setText(QStringLiteral("abc")));
        amem()->setSelStart(0);
        m_window->acReplaceExecute();
        // The caret is right before a match, so a button that searched forward and replaced would
        // give "x".
        press(replaceDlg(), "replaceButton", QStringLiteral("abc"), QStringLiteral("x"));
        QCOMPARE(amem()->text(), QStringLiteral("abc"));
    }

    void replaceAllPutsTheCaretAtTheStartAndUndoesInOneStep()
    {
        QVERIFY(amem()->setText(QStringLiteral("Abc abc\r\nABC")));
        // The line break counts as two characters, so 9 is the start of "ABC". Replace all still
        // reaches the matches above the caret, and the first undo has to bring back all three
        // while leaving the "!" for the second.
        amem()->setSelStart(9);
        amem()->insertAsTyped(QStringLiteral("!")); // an earlier edit the user may still undo
        m_window->acReplaceExecute();
        press(replaceDlg(), "replaceAllButton", QStringLiteral("abc"), QStringLiteral("x"));
        QCOMPARE(amem()->text(), QStringLiteral("x x\r\n!x"));
        QCOMPARE(selection(), qMakePair(0, 0));
        amem()->undo();
        QCOMPARE(amem()->text(), QStringLiteral("Abc abc\r\n!ABC"));
        amem()->undo();
        QCOMPARE(amem()->text(), QStringLiteral("Abc abc\r\nABC"));
    }

    void replaceAllWritesTheReplacementsBreaksAsCrLf()
    {
        QVERIFY(amem()->setText(QStringLiteral("a-b-c")));
        m_window->acReplaceExecute();
        press(replaceDlg(), "replaceAllButton", QStringLiteral("-"), QStringLiteral("x\ny\rz"));
        // The lone \n and the lone \r each become \r\n, in both places where "-" stood.
        QCOMPARE(amem()->text(), QStringLiteral("ax\r\ny\r\nzbx\r\ny\r\nzc"));
    }

    void replaceAllFindingNothingChangesNothing()
    {
        QVERIFY(amem()->setText(QStringLiteral("abc")));
        amem()->setSelStart(1);
        amem()->setSelLength(1);
        // Read beforehand, so the test does not depend on whether setText itself leaves something
        // to undo.
        const bool couldUndo = amem()->canUndo();
        m_window->acReplaceExecute();
        press(replaceDlg(), "replaceAllButton", QStringLiteral("zzz"), QStringLiteral("x"));
        QCOMPARE(amem()->text(), QStringLiteral("abc"));
        QCOMPARE(selection(), qMakePair(1, 1));
        QCOMPARE(amem()->canUndo(), couldUndo);
    }

    void replaceOnPageCDoesNothing()
    {
        QVERIFY(amem()->setText(QStringLiteral("abc")));
        m_window->acReplaceExecute();
        m_window->findChild<QTabWidget *>(QStringLiteral("pc"))->setCurrentIndex(2);
        press(replaceDlg(), "replaceAllButton", QStringLiteral("abc"), QStringLiteral("x"));
        QCOMPARE(amem()->text(), QStringLiteral("abc"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
NOLVA_UI_TEST_MAIN(FindReplaceTest)
#include "FindReplaceTest.moc"
