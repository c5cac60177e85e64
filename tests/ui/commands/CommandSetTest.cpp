/*
 * Tests the main window's commands from outside: the command table and menu tree, item states
 * after a menu opens, shortcut keys sent to the editor, the font dialog and the exit path. Each
 * test starts with a fresh window from init, holding "abcdef" in amem, and cleanup destroys it.
 * Tests trigger items or click keys, then read back the slots, the clipboard and the dialogs. Item
 * states are read after open(), because the opening of a menu brings them up to date.
 */
#include "ui/mainwindow/nolvaU.h"

#include "ModalDriver.h"
#include "ShownWindow.h"
#include "ui/commands/CommandSet.h"
#include "ui/dialogs/FindReplaceDialog.h"
#include "ui/editor/SlotEditor.h"
#include "ui/web/WebPage.h"
#include "UiTestMain.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class CommandSetTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TnolvaF> m_window;

    SlotEditor *amem() const { return m_window->amem(); }
    QWidget *amemWidget() const { return amem()->widget(); }
    QTabWidget *pages() const { return m_window->findChild<QTabWidget *>(QStringLiteral("pc")); }
    QMenu *menu(const char *name) const { return m_window->menuBar()->findChild<QMenu *>(QString::fromLatin1(name)); }
    // Searches by object name at any depth below the menu bar. A name that matches nothing gives
    // nullptr, so the names used here must match the window's.
    QAction *item(const char *name) const
    {
        return m_window->menuBar()->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Emits the signal itself, so whatever is connected to the menu's opening runs without a popup
    // on screen.
    void open(const char *menuName) const { emit menu(menuName)->aboutToShow(); }
    // Marks length characters from start: select(1, 2) on "abcdef" marks "bc", and a length of 0
    // only places the caret.
    void select(int start, int length) const
    {
        amem()->setSelStart(start);
        amem()->setSelLength(length);
    }

private slots:
    void init()
    {
        // The clipboard outlives the window: text copied by an earlier test would otherwise be
        // there when editMenuStates expects Paste to be disabled.
        QGuiApplication::clipboard()->clear();
        m_window = shownWindow();
        QVERIFY(m_window);
        QVERIFY(amem()->loadText(QStringLiteral("abcdef"))); // nothing to undo yet
    }
    // Runs after a test function even when one of its checks returned early, so the next init does
    // not meet an old window.
    void cleanup() { m_window.reset(); }

    void commandTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("shortcut");
        QTest::addColumn<QString>("menuItem");
        // Captions are UTF-16 because they hold Japanese; the other texts are plain ASCII, so
        // fromLatin1 is enough for them.
        const struct {
            const char *name, *category;
            const char16_t *caption;
            int shortcut;
            const char *item;
        } rows[] = {
            {"acNew", "File", u"新規(&N)", 16462, "N1"},
            {"acOpen", "File", u"開く(&O)...", 16463, "O1"},
            {"acSave", "File", u"保存(&S)", 16467, "S1"},
            {"asSaveAs", "File", u"名前をつけて保存(&A)...", 0, "A1"},
            {"acPageSetup", "File", u"ページ設定(&U)...", 0, "U1"},
            {"acPrint", "File", u"印刷(&P)...", 16464, "P1"},
            {"acExit", "File", u"エディタの終了(&X)", 0, "X1"},
            {"acUndo", "Edit", u"元に戻す(&U)", 0, "U2"},
            {"acCut", "Edit", u"切り取り(&T)", 16472, "T1"},
            {"acCopy", "Edit", u"コピー(&C)", 16451, "C1"},
            {"acPaste", "Edit", u"貼り付け(&P)", 16470, "P2"},
            {"acDelete", "Edit", u"削除(&L)", 46, "L1"},
            {"acFind", "Edit", u"検索(&F)", 16454, "F2"},
            {"acTimeDate", "Edit", u"日付と時刻(&D)", 116, "D1"},
            {"acFindNext", "Edit", u"次の検索(N)", 114, "N4"},
            {"acReplace", "Edit", u"置換(&R)", 16456, "R1"},
            {"acGoto", "Edit", u"行に移動(&G)", 16455, "G1"},
            {"acSelectAll", "Edit", u"すべて選択(&A)", 16449, "A2"},
            {"acWordwrap", "Format", u"右側で折り返す(&W)", 0, "W1"},
            {"acFont", "Format", u"フォント(&F)", 0, "F3"},
            {"acStatusBar", "View", u"ステータス(&S)", 0, ""},
        };
        // The position in the table becomes the index that commandTable looks up: acSave, in the
        // third row, gets 2. Moving a row here therefore demands the same move in the command
        // list.
        int index = 0;
        for (const auto &row : rows)
            QTest::newRow(row.name) << index++ << QString::fromLatin1(row.name) << QString::fromLatin1(row.category)
                                    << QString::fromUtf16(row.caption) << row.shortcut << QString::fromLatin1(row.item);
    }
    void commandTable()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, caption);
        QFETCH(int, shortcut);
        QFETCH(QString, menuItem);
        const auto &commands = m_window->ActLst()->commands();
        // QCOMPARE returns on a mismatch, so an index of up to 20 is not used on a shorter list.
        QCOMPARE(commands.size(), size_t(21));
        const Command &command = *commands[index]; // list order is table order
        QCOMPARE(command.name(), name);
        QCOMPARE(command.category(), category);
        QCOMPARE(command.caption(), caption);
        QCOMPARE(command.shortcut(), shortcut);
        QVERIFY(command.enabled());
        QVERIFY(!command.checked());
        // A command without a menu item gives a null QString, which compares equal to the empty
        // text in the acStatusBar row.
        QCOMPARE(command.menuItem() ? command.menuItem()->objectName() : QString(), menuItem);
    }

    void menuTree()
    {
        const QStringList bar = {"ファイル(&F)", "編集(&E)", "書式(&O)", "表示(&V)"};
        QStringList shown;
        for (QAction *a : m_window->menuBar()->actions())
            shown << a->text();
        QCOMPARE(shown, bar);
        auto items = [this](const char *name) {
            QStringList names;
            for (QAction *a : menu(name)->actions())
                names << a->objectName();
            return names;
        };
        QCOMPARE(items("F1"), QStringList({"N1", "O1", "S1", "A1", "N2", "U1", "P1", "N3", "X1"}));
        QCOMPARE(items("E1"), QStringList({"U2", "N5", "T1", "C1", "P2", "L1", "N6", "F2", "N4", "R1", "G1", "N7",
                                           "A2", "D1"}));
        QCOMPARE(items("O2"), QStringList({"W1", "F3"}));
        QCOMPARE(items("V1"), QStringList({"S2"}));
        // S2 carries a text of its own, longer than the caption of acStatusBar, a command with no
        // menu item.
        QCOMPARE(item("S2")->text(), QStringLiteral("ステータスバー(&S)"));
        QVERIFY(item("S2")->isEnabled());
        // The part after the tab is what the menu shows as the shortcut. The item marks its letter
        // with &, which the caption of acFindNext in the table lacks.
        QCOMPARE(item("N4")->text(), QStringLiteral("次の検索(&N)\tF3"));
        QCOMPARE(item("N1")->text(), QStringLiteral("新規(&N)\tCtrl+N"));
    }

    // commandTable finds all commands enabled in a new window; here the items are read after the
    // File menu's opening step has run.
    void fileMenuShowsCommandsWithoutHandlersDisabled()
    {
        open("F1");
        for (const char *name : {"N1", "A1", "U1", "P1"})
            QVERIFY2(!item(name)->isEnabled(), name);
        for (const char *name : {"O1", "S1", "X1"})
            QVERIFY2(item(name)->isEnabled(), name);
    }

    void editMenuStates()
    {
        select(0, 0);
        open("E1");
        QVERIFY(!item("T1")->isEnabled());
        QVERIFY(!item("L1")->isEnabled());
        QVERIFY(!item("C1")->isEnabled());
        QVERIFY(!item("P2")->isEnabled()); // empty clipboard
        QVERIFY(item("G1")->isEnabled());
        QCOMPARE(item("L1")->text(), QStringLiteral("削除(&L)\tDel"));
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        select(1, 2);
        // Opened again, since the states read above belong to the earlier opening, with no
        // selection and an empty clipboard.
        open("E1");
        QVERIFY(item("T1")->isEnabled());
        QVERIFY(item("L1")->isEnabled());
        QVERIFY(item("P2")->isEnabled());
    }

    void editMenuSeedsBothFindTextsFromTheSelection()
    {
        // 300 characters selected against 255 expected below: a longer selection is cut to its
        // first 255 characters.
        QVERIFY(amem()->setText(QString(300, u'x')));
        select(0, 300);
        open("E1");
        QCOMPARE(m_window->FindDlg()->findText(), QString(255, u'x'));
        QCOMPARE(m_window->ReplaceDlg()->findText(), QString(255, u'x'));
        // An empty selection clears the find text; it does not leave the 255 characters from the
        // last opening.
        select(0, 0);
        open("E1");
        QCOMPARE(m_window->FindDlg()->findText(), QString());
        m_window->FindDlg()->setFindText(QStringLiteral("kept"));
        // On the third page the opening step must leave the find text alone, unlike the empty
        // selection above, which cleared it.
        pages()->setCurrentIndex(2);
        open("E1");
        QCOMPARE(m_window->FindDlg()->findText(), QStringLiteral("kept"));
    }

    void ctrlCAndCtrlZReachTheEditControl()
    {
        select(0, 3);
        QTest::keyClick(amemWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        // Moves the caret to the end first: with "abc" still selected, the typed z would replace
        // it.
        select(6, 0);
        QTest::keyClick(amemWidget(), Qt::Key_Z);
        QCOMPARE(amem()->text(), QStringLiteral("abcdefz"));
        QTest::keyClick(amemWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(amem()->text(), QStringLiteral("abcdef"));
    }

    void ctrlXAndCtrlVRunTheCommands()
    {
        // A marker: if the Edit menu's opening step did not run on the key press, this text would
        // still be there at the check below.
        m_window->FindDlg()->setFindText(QStringLiteral("before"));
        select(1, 2);
        QTest::keyClick(amemWidget(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(amem()->text(), QStringLiteral("adef"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
        // The Edit menu's opening step ran on the way to the command.
        QCOMPARE(m_window->FindDlg()->findText(), QStringLiteral("bc"));
        select(4, 0);
        QTest::keyClick(amemWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(amem()->text(), QStringLiteral("adefbc"));
        // Nothing selected: the key falls through and the control cuts nothing.
        QTest::keyClick(amemWidget(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(amem()->text(), QStringLiteral("adefbc"));
    }

    void deleteKeyAlwaysDeletesLikeTheControl()
    {
        // Removes a, the character after the caret. After the opening below, the Delete item is
        // disabled for want of a selection, yet the key must still remove b.
        select(0, 0);
        QTest::keyClick(amemWidget(), Qt::Key_Delete);
        QCOMPARE(amem()->text(), QStringLiteral("bcdef"));
        open("E1"); // the Delete command has the key again
        QTest::keyClick(amemWidget(), Qt::Key_Delete);
        QCOMPARE(amem()->text(), QStringLiteral("cdef"));
        select(1, 2);
        open("E1");
        QTest::keyClick(amemWidget(), Qt::Key_Delete);
        QCOMPARE(amem()->text(), QStringLiteral("cf"));
        // No opening comes between this selection and the key, so deleting c must not depend on a
        // menu having been opened for it.
        select(0, 1);
        QTest::keyClick(amemWidget(), Qt::Key_Delete);
        QCOMPARE(amem()->text(), QStringLiteral("f"));
    }

    void f3WithNothingSelectedOpensTheFindDialog()
    {
        select(2, 0);
        QTest::keyClick(amemWidget(), Qt::Key_F3);
        // The dialog is visible after keyClick has returned, and no ModalDriver was needed: it
        // does not block like the font dialog.
        QVERIFY(m_window->FindDlg()->isVisible());
        QCOMPARE(m_window->FindDlg()->findText(), QString());
    }

    void f3FindsTheSelectedTextAgain()
    {
        QVERIFY(amem()->setText(QStringLiteral("ab ab ab")));
        select(0, 2);
        QTest::keyClick(amemWidget(), Qt::Key_F3);
        // The matches start at 0, 3 and 6. The first one is selected, so the search goes on behind
        // it and stops at 3.
        QCOMPARE(amem()->selStart(), 3);
        QCOMPARE(amem()->selLength(), 2);
    }

    void ctrlVInTheAddressBoxOnPageCPastes()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("127.0.0.1"));
        pages()->setCurrentIndex(2);
        QLineEdit *box = m_window->webPage()->addressBox();
        box->clear();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("127.0.0.1"));
        // Ctrl+A and Delete belong to document commands too, so they must act on the box here and
        // leave amem's text as it was.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QString());
        QCOMPARE(amem()->text(), QStringLiteral("abcdef"));
    }

    void keysInTheFindDialogStayThere()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        m_window->acFindExecute();
        auto *box = m_window->FindDlg()->findChild<QLineEdit *>(QStringLiteral("findBox"));
        // Emptied so that the comparison below sees the pasted text alone, whatever the dialog put
        // in the box when it opened.
        box->clear();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("pasted"));
        QCOMPARE(amem()->text(), QStringLiteral("abcdef"));
    }

    void f5ReplacesTheSelectionWithTheStampAndUndoBringsItBack()
    {
        select(0, 3);
        QTest::keyClick(amemWidget(), Qt::Key_F5);
        const QString text = amem()->text();
        // Each \D? allows one separator or none between the digits, so the check does not depend
        // on which one is used. The closing "def" shows that only the selected "abc" was replaced.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}\\D?\\d{2}\\D?\\d{2} \\d{2}\\D?\\d{2}def$")).match(text).hasMatch(),
                 qPrintable(text));
        // A single Ctrl+Z must bring "abc" back, so removing the selection and inserting the stamp
        // have to form one undo step.
        QTest::keyClick(amemWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(amem()->text(), QStringLiteral("abcdef"));
    }

    void undoMenuItemUndoesTheLastEdit()
    {
        select(6, 0);
        QTest::keyClick(amemWidget(), Qt::Key_Q);
        open("E1");
        QVERIFY(item("U2")->isEnabled());
        item("U2")->trigger();
        QCOMPARE(amem()->text(), QStringLiteral("abcdef"));
    }

    void wordWrapCheckMarkFollowsTheActiveSlotAtTheNextOpening()
    {
        item("W1")->trigger();
        QVERIFY(amem()->wordWrap());
        QVERIFY(!m_window->bmem()->wordWrap());
        open("O2");
        QVERIFY(item("W1")->isChecked());
        open("E1");
        QVERIFY(!item("G1")->isEnabled()); // no go-to while the slot wraps
        // No ModalDriver stands ready here, so a go-to dialog opened with exec() would block the
        // test.
        QTest::keyClick(amemWidget(), Qt::Key_G, Qt::ControlModifier); // no dialog opens
        pages()->setCurrentIndex(1);
        // Still the mark of the slot on the first page: changing the page does not refresh it, the
        // opening below does.
        QVERIFY(item("W1")->isChecked());
        open("O2");
        QVERIFY(!item("W1")->isChecked());
    }

    void wordWrapKeepsTheUndoHistory()
    {
        select(6, 0);
        QTest::keyClick(amemWidget(), Qt::Key_Q);
        item("W1")->trigger();
        // Switching the wrap must not reload the text or rebuild the control in a way that drops
        // the typed q from the history.
        QVERIFY(amem()->canUndo());
    }

    void fontDialogChangesOnlyTheActiveSlot()
    {
        const QFont before = amem()->font();
        {
            // Queued, so that the dialog closes after the step has returned and not from inside
            // it. The enclosing block destroys this driver before the next one is made.
            ModalDriver driver({[](QWidget *w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); }});
            item("F3")->trigger();
            QVERIFY(driver.finished());
        }
        QCOMPARE(amem()->font(), before);

        ModalDriver driver({[](QWidget *w) {
            auto *dialog = qobject_cast<QFontDialog *>(w);
            QVERIFY(dialog);
            QFont font = dialog->currentFont();
            font.setPointSize(31);
            dialog->setCurrentFont(font);
            auto *colors = dialog->findChild<QComboBox *>(QStringLiteral("colorList"));
            // Picked by its text, so the test does not depend on the order of the colors in the
            // list.
            colors->setCurrentIndex(colors->findText(QStringLiteral("赤")));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }});
        item("F3")->trigger();
        QVERIFY(driver.finished());
        QCOMPARE(amem()->font().pointSize(), 31);
        QCOMPARE(amem()->textColor(), QColor(Qt::red));
        // Only a difference from 31 is asked for, as the size bmem starts with is not fixed by
        // this test.
        QVERIFY(m_window->bmem()->font().pointSize() != 31);
    }

    void fontDialogOpensOnTheFaceShownAndOkKeepsIt()
    {
        const QFont before = amem()->font();
        // A QFont keeps the family that was asked for, while QFontInfo tells which one is really
        // drawn. The two differ when the wanted font is not installed.
        const QFontInfo shown(before);
        QString offered;
        ModalDriver driver({[&offered](QWidget *w) {
            auto *dialog = qobject_cast<QFontDialog *>(w);
            QVERIFY(dialog);
            offered = dialog->currentFont().family();
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }});
        item("F3")->trigger();
        QVERIFY(driver.finished());
        QCOMPARE(offered, shown.family());
        QCOMPARE(QFontInfo(amem()->font()).family(), shown.family());
        // Accepting without a change must keep the font as requested, not swap its family for the
        // substitute that the dialog offered.
        QCOMPARE(amem()->font(), before);
    }

    void documentCommandsOnPageCChangeNoSlot()
    {
        pages()->setCurrentIndex(2);
        // Triggered straight from the third page, without keys, so the commands themselves must
        // leave the slots alone.
        for (const char *name : {"A2", "D1", "W1", "L1", "T1"})
            item(name)->trigger();
        QCOMPARE(amem()->text(), QStringLiteral("abcdef"));
        QVERIFY(!amem()->wordWrap());
        ModalDriver driver({}); // no font dialog either
        item("F3")->trigger();
        QVERIFY(driver.finished());
    }

    void exitRunsTheClosePathOnce()
    {
        QTemporaryDir dir;
        const QString startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Declared after dir and so run before dir's destructor: the process leaves the folder
        // before it is removed.
        auto back = qScopeGuard([&] { QDir::setCurrent(startDir); });
        const QString file = dir.filePath(QStringLiteral("memo.txt"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("first");
        }
        // Replaces the window from init, which was made before the change of folder. The test
        // expects nolva.dat in the new current folder at the end.
        m_window = std::make_unique<TnolvaF>(TnolvaF::StartMode::Plain);
        m_window->show();
        {
            ModalDriver driver({chooseFile(file, 3)});
            m_window->a01rdBClick();
        }
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("changed elsewhere"); // so that each write-back asks once
        }
        // One step for one question: the file changed on disk after it was opened, and leaving
        // must ask about it a single time.
        ModalDriver driver({answerMessage(nullptr, QMessageBox::No)});
        item("X1")->trigger();
        QVERIFY(driver.finished());
        QVERIFY(!m_window->isVisible());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("nolva.dat"))));
    }
};

// The class has Q_OBJECT but lives in a .cpp, so the moc output must be included below for its
// meta-object code to be linked.
NOLVA_UI_TEST_MAIN(CommandSetTest)
#include "CommandSetTest.moc"
