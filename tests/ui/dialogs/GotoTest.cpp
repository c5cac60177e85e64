/*
 * Tests the go-to-line dialog through the main window: acGotoExecute opens it modally, and a
 * ModalDriver made beforehand plays the user. typeAndGo fills the box and presses the go button,
 * cancelGoto leaves by the cancel button, and both can report what they saw. Most cases load a
 * text with lines of equal length, so the expected caret follows from the line number, and then
 * compare the editor's selection.
 */
#include "ui/mainwindow/nolvaU.h"

#include "ModalDriver.h"
#include "ShownWindow.h"
#include "ui/dialogs/gotoU.h"
#include "ui/editor/SlotEditor.h"
#include "UiTestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

// What a step saw of the dialog when it opened.
struct Seen {
    // Texts as displayed: box from the edit field, current from the label glnL, count from mlnL.
    QString box, current, count;
};

ModalDriver::Step typeAndGo(const QString &text, Seen *seen = nullptr)
{
    return [text, seen](QWidget *w) {
        auto *dialog = qobject_cast<TgotoF *>(w);
        QVERIFY(dialog);
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("edtE"));
        if (seen)
            *seen = {box->text(), dialog->findChild<QLabel *>(QStringLiteral("glnL"))->text(),
                     dialog->findChild<QLabel *>(QStringLiteral("mlnL"))->text()};
        // A null text leaves the number the dialog offers. An empty one that is not null, as in
        // the "empty" row, does clear the box.
        if (!text.isNull())
            box->setText(text); // as pasted: typing takes digits only
        // Queued, so that this step is over before the click is handled. A refused number opens a
        // message box, which is the next step's window.
        QMetaObject::invokeMethod(dialog->findChild<QPushButton *>(QStringLiteral("idoB")), &QPushButton::click,
                                  Qt::QueuedConnection);
    };
}

ModalDriver::Step cancelGoto(bool *boxSelectedAndFocused = nullptr)
{
    return [boxSelectedAndFocused](QWidget *w) {
        auto *box = w->findChild<QLineEdit *>(QStringLiteral("edtE"));
        QVERIFY(box);
        // The whole content must be selected, so that new typing replaces it. focusWidget() asks
        // the dialog itself and does not need it to be the active window.
        if (boxSelectedAndFocused)
            *boxSelectedAndFocused = box->selectedText() == box->text() && w->focusWidget() == box;
        QMetaObject::invokeMethod(w->findChild<QPushButton *>(QStringLiteral("canB")), &QPushButton::click,
                                  Qt::QueuedConnection);
    };
}

} // namespace

class GotoTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TnolvaF> m_window;

    SlotEditor *amem() const { return m_window->amem(); }

    void twelveLines()
    {
        QString text;
        // Two padded digits keep the lines equal, and \r\n counts as two characters, so line n
        // starts at (n - 1) * 8.
        for (int i = 1; i <= 12; ++i)
            text += QStringLiteral("line%1\r\n").arg(i, 2, 10, QChar(u'0'));
        QVERIFY(amem()->setText(text)); // 8 characters a line, and an empty 13th line
    }

private slots:
    void init()
    {
        m_window = shownWindow();
        QVERIFY(m_window);
    }
    void cleanup() { m_window.reset(); }

    void lineNumberLabelShowsItsMarkedLetterWhole()
    {
        TgotoF dialog(m_window.get());
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("Label1"));
        // The label holds rich text; the document strips the tags and leaves the words as the user
        // reads them.
        QTextDocument shown;
        shown.setHtml(label->text());
        QCOMPARE(shown.toPlainText(), QStringLiteral("行番号(L)"));
        QVERIFY(label->text().contains(QStringLiteral("<u>L</u>")));
        QVERIFY2(label->sizeHint().width() <= label->width(), "the caption is cut off");
        QVERIFY(!label->buddy()); // bound to no control: Alt+L does nothing
    }

    void dialogControlsCarryTheirNamesForScreenReaders()
    {
        QStringList names;
        ModalDriver driver({[&names](QWidget *w) {
            for (const char *name : {"edtE", "idoB", "canB", "Label1", "glnL", "mlnL"})
                names << w->findChild<QWidget *>(QString::fromLatin1(name))->accessibleName();
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        }});
        m_window->acGotoExecute();
        QVERIFY(driver.finished());
        QCOMPARE(names, QStringList({"edtE", "idoB", "canB", "Label1", "glnL", "mlnL"}));
    }

    void goesToTheChosenLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caret");
        QTest::newRow("3") << "3" << 16;
        QTest::newRow("$A") << "$A" << 72;
        QTest::newRow(" +2 with blank and sign") << " +2" << 8;
        QTest::newRow("the empty last line") << "13" << 96;
    }
    void goesToTheChosenLine()
    {
        QFETCH(QString, typed);
        QFETCH(int, caret);
        twelveLines();
        amem()->setSelStart(50);
        amem()->setSelLength(20);
        Seen seen;
        ModalDriver driver({typeAndGo(typed, &seen)});
        m_window->acGotoExecute();
        QVERIFY(driver.finished());
        QCOMPARE(seen.current, QStringLiteral("7"));
        QCOMPARE(seen.box, QStringLiteral("7"));
        QCOMPARE(seen.count, QStringLiteral("13"));
        QCOMPARE(amem()->selStart(), caret);
        QCOMPARE(amem()->selLength(), 0);
    }

    void enterAtOnceStaysOnTheCurrentLine()
    {
        twelveLines();
        amem()->setSelStart(35); // line 5
        ModalDriver driver({typeAndGo(QString())});
        m_window->acGotoExecute();
        QVERIFY(driver.finished());
        QCOMPARE(amem()->selStart(), 32);
    }

    void refusesANumberOutsideTheDocument_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("0") << "0";
        QTest::newRow("too large") << "14";
        QTest::newRow("negative") << "-1";
    }
    void refusesANumberOutsideTheDocument()
    {
        QFETCH(QString, typed);
        twelveLines();
        amem()->setSelStart(20);
        QString message;
        // Starts with a value the check below refuses, so NoIcon can only come from the message
        // box itself.
        QMessageBox::Icon icon = QMessageBox::Critical;
        bool selectedAndFocused = false;
        // The third step needs the go-to dialog after the message, so a refusal must lead back to
        // it and not end the command.
        ModalDriver driver({typeAndGo(typed),
                            [&](QWidget *w) {
                                auto *box = qobject_cast<QMessageBox *>(w);
                                QVERIFY(box);
                                message = box->text();
                                icon = box->icon();
                                QCOMPARE(box->windowTitle(), QStringLiteral("nolva"));
                                QMetaObject::invokeMethod(box->button(QMessageBox::Ok), &QAbstractButton::click,
                                                          Qt::QueuedConnection);
                            },
                            cancelGoto(&selectedAndFocused)});
        m_window->acGotoExecute();
        QVERIFY(driver.finished());
        // The same text is expected for 0 and -1, although it speaks of exceeding the number of
        // lines.
        QCOMPARE(message, QStringLiteral("指定した行番号は行の総数を超えています"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QVERIFY(selectedAndFocused);
        QCOMPARE(amem()->selStart(), 20);
    }

    void refusesTextThatIsNoInteger_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("12abc") << "12abc";
        QTest::newRow("empty") << "";
        // Too large for a 32-bit int, whose maximum is 2147483647, so it must be refused as no
        // integer and not as a line beyond the end.
        QTest::newRow("overflow") << "99999999999";
    }
    void refusesTextThatIsNoInteger()
    {
        QFETCH(QString, typed);
        twelveLines();
        QString message;
        ModalDriver driver({typeAndGo(typed), answerMessage(&message, QMessageBox::Ok), cancelGoto()});
        m_window->acGotoExecute();
        QVERIFY(driver.finished());
        QCOMPARE(message, QStringLiteral("'%1' は整数ではありません.").arg(typed));
        QCOMPARE(amem()->selStart(), 0);
    }

    void escapeDoesNothingCloseBoxCancels()
    {
        twelveLines();
        amem()->setSelStart(20);
        bool stillOpenAfterEscape = false;
        ModalDriver driver({[&](QWidget *w) {
            // A QDialog closes on Escape by default; this one must stay open, and only the queued
            // close ends it.
            QTest::keyClick(w, Qt::Key_Escape);
            stillOpenAfterEscape = w->isVisible();
            QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection);
        }});
        m_window->acGotoExecute();
        QVERIFY(driver.finished());
        QVERIFY(stillOpenAfterEscape);
        QCOMPARE(amem()->selStart(), 20);
    }

    void typingTakesDigitsOnly()
    {
        TgotoF dialog(m_window.get());
        auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("edtE"));
        box->clear();
        // The letter, the minus and the dollar sign are dropped. That is why the tests for $A and
        // -1 set the text directly.
        QTest::keyClicks(box, QStringLiteral("1a2-$3"));
        QCOMPARE(box->text(), QStringLiteral("123"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("行に移動"));
        QCOMPARE(dialog.size(), QSize(340, 120));
    }

    void pageCShowsNoDialog()
    {
        m_window->findChild<QTabWidget *>(QStringLiteral("pc"))->setCurrentIndex(2);
        ModalDriver driver({});
        m_window->acGotoExecute();
        // Gives a window that opens late the chance to appear before the check.
        QCoreApplication::processEvents();
        QVERIFY(driver.finished());
    }
};

NOLVA_UI_TEST_MAIN(GotoTest)
#include "GotoTest.moc"
