/*
 * Checks what the main window looks like at start, how it behaves when widened and closed, and how
 * failures reach the user as message boxes. The window tests build their own window in Plain mode
 * and find controls by object name, so renaming a control breaks them. A message box blocks the
 * call that opens it, so a ModalDriver with the prepared answer is set up before that call, and
 * finished() then proves that the box did appear.
 */
#include "ui/mainwindow/nolvaU.h"

#include "ModalDriver.h"
#include "ui/app/AppStyle.h"
#include "ui/app/StandardError.h"
#include "ui/editor/SlotEditor.h"
#include "UiTestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <stdexcept>

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // Returns a marker for a label that is not found, so the comparison fails with a readable text
    // instead of crashing on a null pointer.
    static QString labelText(const TnolvaF &w, const char *name)
    {
        auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }

private slots:
    // The exception has to be caught on its way out of the event handler, or it would leave
    // close() and end the test. close() must return false, and the message is shown with a full
    // stop added.
    void failureThrownByAHandlerIsShownAndTheProgramGoesOn()
    {
        // A close handler that fails: the window stays, the error is shown.
        class FailingClose : public QWidget
        {
        protected:
            // The message is a narrow string, so showing it correctly also depends on its bytes
            // being decoded back to the same Japanese text.
            void closeEvent(QCloseEvent *) override { throw std::runtime_error("書き込めません"); }
        };
        FailingClose widget;
        widget.show();
        QString shown;
        ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
        QVERIFY(!widget.close());
        QVERIFY(driver.finished());
        QCOMPARE(shown, QStringLiteral("書き込めません."));
        QVERIFY(widget.isVisible());
    }

    void startState()
    {
        TnolvaF w(TnolvaF::StartMode::Plain);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("nolva"));
        auto *pc = w.findChild<QTabWidget *>(QStringLiteral("pc"));
        QVERIFY(pc);
        QCOMPARE(pc->currentWidget()->objectName(), QStringLiteral("ats"));
        QCOMPARE(pc->tabText(0), QStringLiteral("ページA"));
        QCOMPARE(pc->tabText(1), QStringLiteral("ページB"));
        QCOMPARE(pc->tabText(2), QStringLiteral("ページC"));

        QCOMPARE(w.amem()->text(), QStringLiteral("amem\r\n"));
        // The two counts differ on text that ends in a break: lineCount leaves out the empty line
        // after it, while displayLineCount includes the row where the caret can stand.
        QCOMPARE(w.amem()->lineCount(), 1);
        QCOMPARE(w.amem()->displayLineCount(), 2);
        QCOMPARE(w.bmem()->text(), QStringLiteral("bmem\r\n"));
        QVERIFY(w.fileNameA().isEmpty());
        QVERIFY(w.fileNameB().isEmpty());
        QVERIFY(!w.amem()->wordWrap());
        // No event has refreshed anything yet, so each of these labels still shows its own object
        // name.
        for (const char *name : {"a01fnamL", "a02lnL", "a03clL", "b01fnamL", "b02lnL", "b03clL"})
            QCOMPARE(labelText(w, name), QString::fromLatin1(name));
        QCOMPARE(labelText(w, "Label1"), QStringLiteral("ﾌｧｲﾙ名"));
        // Screen readers find each control by its name, and hear what it shows.
        for (const char *name : {"a01fnamL", "a02lnL", "a01rdB", "amem", "pc", "c03adE"})
            QCOMPARE(w.findChild<QWidget *>(QString::fromLatin1(name))->accessibleName(), QString::fromLatin1(name));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label1"))->accessibleDescription(), QStringLiteral("ﾌｧｲﾙ名"));
        QCOMPARE(labelText(w, "Label2"), QStringLiteral("行"));

        // text() keeps the ampersand that marks the shortcut letter, so the expected strings
        // contain it.
        const auto buttonText = [&](const char *name) {
            return w.findChild<QPushButton *>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(buttonText("a01rdB"), QStringLiteral("読込(&R)"));
        QCOMPARE(buttonText("a02svB"), QStringLiteral("保存(&S)"));
        QCOMPARE(buttonText("a03bB"), QStringLiteral("閉じる(&C)"));
        // The size is that of the area inside the frame, which does not depend on the window
        // borders of the platform. The fonts are likewise set in pixels, not points, so the
        // resolution of the screen does not change them.
        QCOMPARE(w.centralWidget()->size(), QSize(708, 608));
        QCOMPARE(w.font().pixelSize(), 20);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("a01fnamL"))->font().pixelSize(), 18);

        // Kept as a picture of the start state, for a person to look at,
        // beside the test in the build folder.
        w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/main-window.png"));
    }

    // The focus chain holds every widget of the window, including those that take no focus. The
    // test therefore asks for the three buttons to follow each other directly, with no label or
    // other widget between.
    void tabOrderRunsAlongTheToolbar()
    {
        TnolvaF w(TnolvaF::StartMode::Plain);
        auto *read = w.findChild<QWidget *>(QStringLiteral("a01rdB"));
        QCOMPARE(read->nextInFocusChain()->objectName(), QStringLiteral("a02svB"));
        QCOMPARE(read->nextInFocusChain()->nextInFocusChain()->objectName(), QStringLiteral("a03bB"));
    }

    // Controls tied to the right edge must move by exactly the added 100 pixels, those tied to the
    // left must stay, and the editor must take up the same 100 in width. Slot B's labels are in
    // the second group although their slot A counterparts move.
    void wideningMovesSlotALabelsButNotSlotB()
    {
        TnolvaF w(TnolvaF::StartMode::Plain);
        w.show();
        // Start positions are read only once the window is on screen, so that showing it cannot
        // shift them between the two measurements.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto x = [&](const char *name) { return w.findChild<QWidget *>(QString::fromLatin1(name))->x(); };
        const QStringList moving = {"a03bB", "Label2", "a02lnL", "a03clL"};
        const QStringList staying = {"Label4", "b02lnL", "b03clL", "a01rdB"};
        QMap<QString, int> before;
        // Positions are relative to each control's parent, so they can also be read for page B
        // while it is hidden.
        for (const QString &name : moving + staying)
            before[name] = x(name.toLatin1().constData());
        const int editWidth = w.amem()->widget()->width();

        w.resize(w.width() + 100, w.height());
        QCoreApplication::processEvents();
        // Page B's panel gets its size when the page is shown.
        w.findChild<QTabWidget *>(QStringLiteral("pc"))->setCurrentIndex(1);
        QCoreApplication::processEvents();

        for (const QString &name : moving)
            QCOMPARE(x(name.toLatin1().constData()), before[name] + 100);
        for (const QString &name : staying)
            QCOMPARE(x(name.toLatin1().constData()), before[name]);
        QCOMPARE(w.amem()->widget()->width(), editWidth + 100);
    }

    void closeButtonClosesTheWindow()
    {
        // Closing writes the session file into the current directory.
        QTemporaryDir dir;
        const QString startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Objects are destroyed in reverse order: first the window, then this guard, then the
        // temporary directory. The old current directory is thus back before the temporary one is
        // removed, which matters on Windows, where a directory in use as the current one cannot be
        // deleted. The guard also runs when a check returns early.
        auto restoreDir = qScopeGuard([&] { QDir::setCurrent(startDir); });
        TnolvaF w(TnolvaF::StartMode::Plain);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // click() runs the handler before it returns, so the window is already hidden and the file
        // written when the next lines look.
        w.findChild<QPushButton *>(QStringLiteral("a03bB"))->click();
        QVERIFY(!w.isVisible());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("nolva.dat"))));
    }

    // An unknown name must give both a false result and a box that names the style. The known
    // style is then judged by its effect: window colour lightness runs from 0 to 255, and below 80
    // counts as dark.
    void unknownStyleNameShowsAnErrorBox()
    {
        QString shown;
        ModalDriver driver({answerMessage(&shown, QMessageBox::Close)});
        QVERIFY(!trySetStyle(QStringLiteral("Nowhere Style")));
        QVERIFY(driver.finished());
        QCOMPARE(shown, QStringLiteral("スタイル 'Nowhere Style' が見つかりません"));
        // This changes the palette of the whole application, not of one window, and it stays in
        // force for the tests that run afterwards.
        QVERIFY(trySetStyle(QStringLiteral("Windows10 Dark")));
        QCOMPARE(QApplication::palette().color(QPalette::Window).lightness() < 80, true);
    }

    // A full stop is added after a letter, a digit or a Japanese character, so "12" becomes "12.".
    // Text that already ends in a full stop or in a blank stays as it is, and an empty message
    // does not turn into a lone ".".
    void standardErrorAddsAFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("japanese end") << QStringLiteral("エラー") << QStringLiteral("エラー.");
        QTest::newRow("trailing blank") << QStringLiteral("開けません。 x ") << QStringLiteral("開けません。 x ");
        QTest::newRow("full stop") << QStringLiteral("done.") << QStringLiteral("done.");
        QTest::newRow("letter") << QStringLiteral("abc") << QStringLiteral("abc.");
        QTest::newRow("digit") << QStringLiteral("12") << QStringLiteral("12.");
        // QString treats null and empty as equal in comparisons, so this row accepts either as the
        // result.
        QTest::newRow("empty") << QString() << QString();
    }
    void standardErrorAddsAFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(standardErrorText(message), shown);
    }
};

NOLVA_UI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
