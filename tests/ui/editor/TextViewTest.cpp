#include "ui/editor/TextView.h"

#include "UiTestMain.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextCharFormat>
#include <QTranslator>

namespace {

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
    TextView *m_view = nullptr;

    void show(const QString &text)
    {
        m_view->load(nolva::TextTree::fromText(
            {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())}));
    }

    // The middle of the row's character at `position`, in the viewport.
    QPoint pointAt(qsizetype position) { return m_view->characterRect(position).center(); }

private slots:
    void init()
    {
        m_view = new TextView;
        m_view->resize(400, 300);
        m_view->show();
        m_view->setFocus();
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
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("Enter") << "a|b" << int(Qt::Key_Return) << none << "a\r\n|b";
        QTest::newRow("Shift+Enter") << "a|b" << int(Qt::Key_Return) << shift << "a\r\n|b";
        QTest::newRow("Ctrl+Enter") << "a|b" << int(Qt::Key_Return) << ctrl << "a\r\n|b";
        QTest::newRow("keypad Enter") << "a|b" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "a\r\n|b";
        QTest::newRow("Tab") << "a|b" << int(Qt::Key_Tab) << none << "a\t|b";
        QTest::newRow("Enter over a selection") << "[ab]" << int(Qt::Key_Return) << none << "\r\n|";
        QTest::newRow("Backspace over CR LF") << "a\r\n|b" << int(Qt::Key_Backspace) << none << "a|b";
        QTest::newRow("Backspace over a pair") << "a\U0001F600|b" << int(Qt::Key_Backspace) << none << "a|b";
        QTest::newRow("Delete over CR LF") << "a|\r\nb" << int(Qt::Key_Delete) << none << "a|b";
        QTest::newRow("Delete a selection") << "a[bc]d" << int(Qt::Key_Delete) << none << "a|d";
        QTest::newRow("Backspace at the start") << "|ab" << int(Qt::Key_Backspace) << none << "|ab";
        QTest::newRow("Right over CR LF") << "a|\r\nb" << int(Qt::Key_Right) << none << "a\r\n|b";
        QTest::newRow("Right over a pair") << "|\U0001F600" << int(Qt::Key_Right) << none << "\U0001F600|";
        QTest::newRow("Left ends a selection") << "a[bc]d" << int(Qt::Key_Left) << none << "a|bcd";
        QTest::newRow("Shift+Right") << "|ab" << int(Qt::Key_Right) << shift << "[a]b";
        QTest::newRow("Down") << "ab|c\r\nxyz" << int(Qt::Key_Down) << none << "abc\r\nxy|z";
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
        QTest::newRow("Ctrl+Right at a line end") << "ab|\r\ncd" << int(Qt::Key_Right) << ctrl << "ab\r\n|cd";
        QTest::newRow("Ctrl+Backspace") << "one two|" << int(Qt::Key_Backspace) << ctrl << "one |";
        QTest::newRow("Ctrl+A") << "a|b" << int(Qt::Key_A) << ctrl << "[ab]";
        QTest::newRow("PageDown to the end") << "a|b\r\ncd" << int(Qt::Key_PageDown) << none << "ab\r\ncd|";
        QTest::newRow("PageUp to the start") << "ab\r\nc|d" << int(Qt::Key_PageUp) << none << "|ab\r\ncd";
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
            shown.insert(m_view->selectionEnd(), u']');
            shown.insert(m_view->selectionStart(), u'[');
        } else {
            shown.insert(m_view->caret(), u'|');
        }
        QCOMPARE(shown, after);
    }

    void typedTextIsUndoneAsOneStep()
    {
        show(QStringLiteral("x"));
        m_view->setSelection(1, 1);
        QTest::keyClicks(m_view, QStringLiteral("abc"));
        QCOMPARE(contents(*m_view), QStringLiteral("xabc"));
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("x"));
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("xabc"));
        QCOMPARE(m_view->caret(), 4);
    }

    void clicksAndDragsSelect()
    {
        show(QStringLiteral("one two three\r\nfour"));
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(4) - QPoint(2, 0));
        QCOMPARE(m_view->caret(), 4);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(17) + QPoint(3, 0));
        QCOMPARE(m_view->anchor(), 4);
        QCOMPARE(m_view->caret(), 18);
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(5));
        QCOMPARE(m_view->selectedText(), QStringLiteral("two"));

        QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, pointAt(0) - QPoint(2, 0));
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
        const QPoint below(20, m_view->viewport()->height() + 30);
        QMouseEvent move(QEvent::MouseMove, below, m_view->viewport()->mapToGlobal(below), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view->viewport(), &move);
        const quint64 first = m_view->firstVisibleRow();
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
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view->viewport(), &drop);
        QCOMPARE(contents(*m_view), QStringLiteral("ab\u00A0XYcd"));
        QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(contents(*m_view), QStringLiteral("abcd"));
    }

    void aClickOnALongLineLandsWhereItWas()
    {
        // A line laid out in pieces: the click maps to the piece it hit.
        show(QString(20000, u'x') + QStringLiteral("\r\nend"));
        m_view->setSelection(15000, 15000);
        m_view->ensureCaretVisible();
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(15003) - QPoint(1, 0));
        QCOMPARE(m_view->caret(), 15003);
        QTest::keyClick(m_view, Qt::Key_Y);
        QCOMPARE(m_view->textOf(15002, 3), QStringLiteral("xyx"));
        // Only the piece typed in was laid out again: the pieces after it
        // moved along, and clicks still land where they are.
        for (const qsizetype at : {15004, 17500, 19990}) {
            m_view->setSelection(at, at);
            m_view->ensureCaretVisible();
            m_view->setSelection(0, 0);
            QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(at) - QPoint(1, 0));
            QCOMPARE(m_view->caret(), at);
        }
    }

    void copyAndPasteKeepEveryCharacter()
    {
        const QString text = QStringLiteral("a\u00A0b\u2028c\u2029") + QChar(0) + QStringLiteral("\U0001F600");
        show(text);
        m_view->selectAll();
        m_view->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        m_view->setSelection(m_view->length(), m_view->length());
        m_view->paste();
        QCOMPARE(contents(*m_view), text + text);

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
        auto *menu = m_view->findChild<QMenu *>();
        QVERIFY(menu);
        QStringList enabled;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->objectName();
        }
        QCOMPARE(enabled, QStringList({"Cut", "Copy", "Delete", "Select All"}));
        menu->close();
        delete menu;

        // In the words of Qt's own text widgets, in Japanese where Qt has them.
        QTranslator japanese;
        QVERIFY(japanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                              QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&japanese);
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
        QInputMethodEvent composing(QStringLiteral("にほん"),
                                    {{QInputMethodEvent::TextFormat, 0, 3, underline},
                                     {QInputMethodEvent::Cursor, 3, 1, {}}});
        QCoreApplication::sendEvent(m_view, &composing);
        QCOMPARE(contents(*m_view), QStringLiteral("ab")); // composing is no text yet
        const QRect before = m_view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QCOMPARE(m_view->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
        QCOMPARE(m_view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
        // The caret stands after what is composed: three wide characters.
        QVERIFY2(before.x() - m_view->characterRect(0).x() > 3 * m_view->fontMetrics().averageCharWidth(),
                 qPrintable(QString::number(before.x())));

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本"));
        QCoreApplication::sendEvent(m_view, &commit);
        QCOMPARE(contents(*m_view), QStringLiteral("a日本b"));
        QCOMPARE(m_view->caret(), 3);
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
        QCOMPARE(text->text(0, -1), QStringLiteral("abc\r\nde"));
        QCOMPARE(text->cursorPosition(), 3);
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);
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
        QCOMPARE(m_view->firstVisibleRow(), 95u);
        m_view->scrollToRow(500);
        QCOMPARE(m_view->firstVisibleRow(), 100u);
        QCOMPARE(m_view->caret(), 0); // the view moved, the caret did not
    }

    void wordWrapGivesEveryRowItsPlace()
    {
        show(QString(300, u'x') + QStringLiteral("\r\n") + QString(300, u'y'));
        m_view->setWordWrap(true);
        m_view->settleAllRows();
        const quint64 rows = m_view->rowCount();
        QVERIFY(rows >= 4 && rows % 2 == 0);
        // Every row starts where the one before it ended, lines apart.
        for (quint64 row = 1; row < rows; ++row) {
            const qsizetype end = m_view->rowStart(row - 1) + m_view->rowLength(row - 1);
            QCOMPARE(m_view->rowStart(row), row == rows / 2 ? end + 2 : end);
            QCOMPARE(m_view->rowOfPosition(m_view->rowStart(row)), row);
        }
        // Typing a line longer by a row's worth gives it one row more.
        m_view->setSelection(0, 0);
        QTest::keyClicks(m_view, QString(static_cast<int>(m_view->rowLength(0)), u'z'));
        m_view->settleAllRows();
        QCOMPARE(m_view->rowCount(), rows + 1);
        m_view->setWordWrap(false);
        QCOMPARE(m_view->rowCount(), 2u);
    }

    void wordWrapMeasuresInTheBackgroundAndKeepsTheTopLine()
    {
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("%1 ").arg(i) + QString(120, u'w') + QStringLiteral("\r\n");
        show(text);
        TextView settled;
        settled.resize(m_view->size());
        settled.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settled));
        settled.load(nolva::TextTree::fromText(
            {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())}));
        settled.setWordWrap(true);
        settled.settleAllRows();

        m_view->scrollToRow(1500);
        m_view->setWordWrap(true); // answers at once: the rows come while idle
        const qsizetype topLineStart = m_view->textOf(0, m_view->length()).indexOf(QStringLiteral("1500 "));
        QCOMPARE(m_view->rowStart(m_view->firstVisibleRow()), topLineStart);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->rowCount(), settled.rowCount(), 20000);
        QVERIFY(settled.rowCount() > 3001);
        QCOMPARE(m_view->rowStart(m_view->firstVisibleRow()), topLineStart);
    }

    void controlCharactersAreShownAndKept()
    {
        // Characters a layout would act on are shown as pictures of themselves.
        QCOMPARE(LaidOutLine::shownAs(QChar(0)), QChar(0x2400));
        QCOMPARE(LaidOutLine::shownAs(QChar(0x2028)), QChar(0x21B5));
        QCOMPARE(LaidOutLine::shownAs(QChar(u'\t')), QChar(u'\t'));
        const QString text = QStringLiteral("a\u2028b") + QChar(0) + QStringLiteral("c\u2029d");
        show(text);
        QCOMPARE(m_view->rowCount(), 1u);
        QCOMPARE(contents(*m_view), text);
    }
};

NOLVA_UI_TEST_MAIN(TextViewTest)
#include "TextViewTest.moc"
