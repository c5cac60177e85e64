/*
 * Starts real main windows in a temporary folder and checks what the session file brings back at
 * the start and what a close writes to it and to the documents. The program looks for nolva.dat in
 * the current directory, so init moves into the folder and cleanup leaves it before deleting it. A
 * typical test writes documents and a session, calls start, edits, closes, and compares the bytes
 * on disk. Message boxes are modal, so a ModalDriver with the answers has to exist before the call
 * that raises them. Some tests mount small disks and need root.
 */
#include "ui/mainwindow/nolvaU.h"

#include "core/base/ContentHash.h"
#include "ModalDriver.h"
#include "TestFiles.h"
#include "ui/dialogs/TextFileDialog.h"
#include "ui/editor/SlotEditor.h"
#include "ui/session/EncodingLedgerFile.h"
#include "UiTestMain.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>

#include <sys/stat.h>

namespace {

using Mode = TnolvaF::StartMode;

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The directory the run began in; cleanup goes back to it, so no test inherits a folder that
    // has been deleted.
    QString m_startDir;

    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    QString sessionFile() const { return path(QStringLiteral("nolva.dat")); }

    // The session file's text with %DIR% standing for the test folder.
    void writeSession(const QByteArray &text)
    {
        // The program reads the session file in code page 932, while the folder's path goes in as
        // UTF-8. The two agree as long as that path is ASCII.
        QVERIFY(writeFile(sessionFile(), QByteArray(text).replace("%DIR%", m_dir->path().toUtf8())));
    }

    static QString label(const TnolvaF &w, const char *name)
    {
        return w.findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    static QTabWidget *pages(const TnolvaF &w) { return w.findChild<QTabWidget *>(QStringLiteral("pc")); }

    // Starts a window, answering the one error box the restore may show.
    std::unique_ptr<TnolvaF> start(Mode mode, QString *error = nullptr)
    {
        // Made before the window, because the box can come up while the window is constructed or
        // shown. It ends with this method, so a box raised later, such as at close, needs a driver
        // of the test's own. Without an error pointer no box is expected and none is answered.
        std::unique_ptr<ModalDriver> driver;
        if (error)
            driver = std::make_unique<ModalDriver>(QList<ModalDriver::Step>{answerMessage(error, QMessageBox::Ok)});
        auto window = std::make_unique<TnolvaF>(mode);
        window->show();
        return window;
    }

private slots:
    void init()
    {
        m_startDir = QDir::currentPath();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QVERIFY(writeFile(path(QStringLiteral("a.txt")), "alpha\r\n"));
        QVERIFY(writeFile(path(QStringLiteral("b.txt")), "beta"));
        // These bytes are 日本 in Shift-JIS and are not valid UTF-8, so the same file serves for a
        // good read as ANSI and a failing one as UTF-8.
        QVERIFY(writeFile(path(QStringLiteral("sjis.txt")), "\x93\xFA\x96\x7B"));
    }

    void cleanup()
    {
        // Done before the folder is removed, so the process does not stand in a deleted directory.
        QDir::setCurrent(m_startDir);
        m_dir.reset();
    }

    void bothBuildsWriteTheBoundsAtClose_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("nolva") << Mode::RestoreSession;
        QTest::newRow("nolva-plain") << Mode::Plain;
    }
    void bothBuildsWriteTheBoundsAtClose()
    {
        QFETCH(Mode, mode);
        auto w = start(mode);
        w->move(30, 40);
        w->resize(640, 480);
        // Taken while the window is still open, frame included, since the session records the
        // outer size and not the client area.
        const QRect outer = w->frameGeometry();
        QVERIFY(w->close());
        // The order is top, left, height, width, so the move to x 30, y 40 is recorded as
        // "40,30,...".
        QCOMPARE(contentOf(sessionFile()), QStringLiteral("%1,%2,%3,%4\r\n")
                                               .arg(outer.top()).arg(outer.left()).arg(outer.height()).arg(outer.width())
                                               .toLatin1());
        // Confirms that the platform honoured the move; otherwise the comparison above would say
        // little about the order of the fields.
        QCOMPARE(outer.topLeft(), QPoint(30, 40));
    }

    void restore_data()
    {
        QTest::addColumn<QByteArray>("session"); // empty: no session file at all
        QTest::addColumn<QString>("textA");
        QTest::addColumn<QString>("labelA");
        QTest::addColumn<QString>("textB");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("openEncoding");
        QTest::addColumn<QString>("error");
        const QString untouchedA = QStringLiteral("amem\r\n"), untouchedB = QStringLiteral("bmem\r\n");
        const QString placeholder = QStringLiteral("a01fnamL");
        // A null array means that no file is written, while QByteArray("") in the next row is
        // empty but not null and writes a file of no bytes. Both leave the texts, the label and
        // encoding 3 as a fresh window has them.
        QTest::newRow("no file") << QByteArray() << untouchedA << placeholder << untouchedB << 0 << 3 << QString();
        QTest::newRow("empty file") << QByteArray("") << untouchedA << placeholder << untouchedB << 0 << 3 << QString();
        QTest::newRow("geometry only") << QByteArray("10,20,400,500\r\n") << untouchedA << placeholder << untouchedB
                                       << 0 << 3 << QString();
        // Encoding 1 is little-endian UTF-16, so the four bytes of "beta" (62 65 74 61) pair up to
        // U+6562 and U+6174. The open dialog ends up with the encoding of the last line, here 1
        // and not slot A's 3.
        QTest::newRow("both slots") << QByteArray("1,2,400,500\r\nAPG,%DIR%/a.txt,3,0\r\nBPG,%DIR%/b.txt,1,0\r\n")
                                    << "alpha\r\n" << "%DIR%/a.txt" << QStringLiteral("\u6562\u6174") << 0 << 1
                                    << QString();
        QTest::newRow("B only leaves page A showing")
            << QByteArray("1,2,400,500\r\nBPG,%DIR%/b.txt,3,0\r\n") << untouchedA << placeholder << "beta" << 0 << 3
            << QString();
        // The second line replaces what the first one loaded. Encoding 2 is big-endian UTF-16, so
        // the same four bytes now give U+6265 and U+7461.
        QTest::newRow("same tag twice") << QByteArray("1,2,400,500\r\nAPG,%DIR%/a.txt,3,0\r\nAPG,%DIR%/b.txt,2,0\r\n")
                                        << QStringLiteral("\u6265\u7461") << "%DIR%/b.txt" << untouchedB << 0 << 2
                                        << QString();
        // Tags match by exact case, so no slot is loaded, yet the line's encoding still reaches
        // the open dialog.
        QTest::newRow("lower-case tag") << QByteArray("1,2,400,500\r\napg,%DIR%/a.txt,1,0\r\n") << untouchedA
                                        << placeholder << untouchedB << 0 << 1 << QString();
        QTest::newRow("missing document")
            << QByteArray("1,2,400,500\r\nAPG,%DIR%/gone.txt,3,0\r\n") << untouchedA << placeholder << untouchedB << 0
            << 3 << "ファイル %DIR%/gone.txt は開けません。 指定されたファイルが見つかりません ";
        // The empty path leaves two spaces in a row in the message.
        QTest::newRow("empty path") << QByteArray("1,2,400,500\r\nAPG,,3,0\r\n") << untouchedA << placeholder
                                    << untouchedB << 0 << 3 << "ファイル  は開けません。 指定されたファイルが見つかりません ";
        QTest::newRow("invalid bytes")
            << QByteArray("1,2,400,500\r\nAPG,%DIR%/sjis.txt,3,0\r\n") << untouchedA << placeholder << untouchedB << 0
            << 3 << "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません.";
        // In code page 932 the three bytes of the UTF-8 mark come out as two characters in front
        // of the 1, so the first field is no integer.
        QTest::newRow("mark at the start") << QByteArray("\xEF\xBB\xBF" "1,2,400,500\r\n") << untouchedA << placeholder
                                           << untouchedB << 0 << 3 << "'\u30FB\uFF7F1' は整数ではありません.";
        // The lines ahead of the bad one have already taken effect: slot A is loaded and the
        // encoding is 0 when the empty line is refused.
        QTest::newRow("trailing empty line")
            << QByteArray("1,2,400,500\r\nAPG,%DIR%/a.txt,0,0\r\n\r\n") << "alpha\r\n" << "%DIR%/a.txt" << untouchedB
            << 0 << 0 << "'' は整数ではありません.";
        QTest::newRow("sjis document read as ANSI")
            << QByteArray("1,2,400,500\r\nBPG,%DIR%/sjis.txt,0,0\r\n") << untouchedA << placeholder << "日本" << 0 << 0
            << QString();
    }
    void restore()
    {
        QFETCH(QByteArray, session);
        QFETCH(QString, textA);
        QFETCH(QString, labelA);
        QFETCH(QString, textB);
        QFETCH(int, page);
        QFETCH(int, openEncoding);
        QFETCH(QString, error);
        // Tests for null and not for empty, so that the "empty file" row still writes its file.
        if (!session.isNull())
            writeSession(session);

        QString shown;
        // Just the rows that expect an error get a driver.
        auto w = start(Mode::RestoreSession, error.isEmpty() ? nullptr : &shown);

        const QString dir = m_dir->path();
        QCOMPARE(shown, QString(error).replace(QStringLiteral("%DIR%"), dir));
        QCOMPARE(w->amem()->text(), textA);
        QCOMPARE(label(*w, "a01fnamL"), QString(labelA).replace(QStringLiteral("%DIR%"), dir));
        // A slot without a file has an empty file name although its label still shows the
        // placeholder, so the two cannot be compared directly in that case.
        QCOMPARE(w->fileNameA(), labelA == QLatin1String("a01fnamL") ? QString() : label(*w, "a01fnamL"));
        QCOMPARE(w->bmem()->text(), textB);
        QCOMPARE(pages(*w)->currentIndex(), page);
        QCOMPARE(w->optxD()->encodingIndex(), openEncoding);
    }

    void restoreSetsBoundsAndCaptions()
    {
        writeSession("10,20,400,500\r\nAPG,%DIR%/a.txt,3,0\r\nBPG,%DIR%/b.txt,3,0\r\n");
        auto w = start(Mode::RestoreSession);
        // QRect takes left, top, width, height, so the fields 10,20,400,500 appear in pairs
        // swapped.
        QCOMPARE(w->frameGeometry(), QRect(20, 10, 500, 400));
        QCOMPARE(pages(*w)->tabText(0), QStringLiteral("A:a.txt | "));
        QCOMPARE(pages(*w)->tabText(1), QStringLiteral("B:b.txt | "));
        QCOMPARE(label(*w, "b01fnamL"), path(QStringLiteral("b.txt")));
        QCOMPARE(w->fileNameB(), path(QStringLiteral("b.txt")));
    }

    void geometryStopsAtTheFirstBadField()
    {
        // Height and width are absent. The top is set by the time the missing field is refused,
        // and the size stays that of a fresh window.
        writeSession("10,20\r\n");
        QString shown;
        auto w = start(Mode::RestoreSession, &shown);
        QCOMPARE(shown, QStringLiteral("'' は整数ではありません."));
        QCOMPARE(w->frameGeometry().top(), 10);
        QCOMPARE(w->centralWidget()->size(), QSize(708, 608));
    }

    void windowOffEveryScreenComesBack()
    {
        writeSession("-5000,-9000,400,500\r\n");
        auto w = start(Mode::RestoreSession);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Just the position is corrected; the recorded size is kept, as the next check shows.
        QVERIFY(screen.intersects(w->frameGeometry()));
        QCOMPARE(w->frameGeometry().size(), QSize(500, 400));
    }

    void plainBuildNeverReadsTheSession()
    {
        writeSession("10,20,400,500\r\nAPG,%DIR%/a.txt,3,0\r\n");
        auto w = start(Mode::Plain);
        QCOMPARE(w->amem()->text(), QStringLiteral("amem\r\n"));
        QCOMPARE(label(*w, "a01fnamL"), QStringLiteral("a01fnamL"));
        QVERIFY(w->close());
        // Slot A was not bound to a file in this window, so the close writes a session without its
        // line, dropping the one that was there.
        QVERIFY(!contentOf(sessionFile()).contains("APG"));
    }

    void restoreScrollsToTheRecordedLineWithTheCaretAtTheStart()
    {
        QByteArray text;
        for (int i = 0; i < 100; ++i)
            text += "line\r\n";
        QVERIFY(writeFile(path(QStringLiteral("long.txt")), text));
        writeSession("1,2,400,500\r\nAPG,%DIR%/long.txt,3,57\r\n");
        auto w = start(Mode::RestoreSession);
        // The recorded number counts from 0 and goes straight to the first visible line. Scrolling
        // must not take the caret along, hence the check for position 0.
        QCOMPARE(w->amem()->firstVisibleLine(), 57);
        QCOMPARE(w->amem()->selStart(), 0);
    }

    void closeWritesEachSlotBackAndRecordsItsLine()
    {
        QVERIFY(writeFile(path(QStringLiteral("sjis.txt")), "\x93\xFA\x96\x7B\r\n\x82\xA0"));
        writeSession("1,2,400,500\r\nAPG,%DIR%/sjis.txt,0,0\r\nBPG,%DIR%/b.txt,3,0\r\n");
        auto w = start(Mode::RestoreSession);
        // 日本 takes two characters and \r\n two more, so 4 is the start of the second line. Lines
        // count from 0, which gives the 1 at the end of slot A's session line.
        w->amem()->setSelStart(4); // on the second line
        QVERIFY(w->bmem()->setText(QStringLiteral("beta edited")));
        // The save encoding is separate from the open encoding, which the restore has set.
        QCOMPARE(w->svtxD()->encodingIndex(), 3);
        w->move(5, 6);
        w->resize(700, 500);
        const QRect outer = w->frameGeometry();

        QVERIFY(w->close());

        // Read as ANSI, written back in the save dialog's UTF-8.
        QCOMPARE(contentOf(path(QStringLiteral("sjis.txt"))), QByteArray("\xEF\xBB\xBF日本\r\nあ"));
        QCOMPARE(contentOf(path(QStringLiteral("b.txt"))), QByteArray("\xEF\xBB\xBF" "beta edited"));
        // The recorded encoding is 3 for slot A although it was read with 0: the line has to
        // describe the file as it was just written, or the next start would misread it.
        QCOMPARE(contentOf(sessionFile()),
                 QStringLiteral("6,5,%2,%3\r\nAPG,%1/sjis.txt,3,1\r\nBPG,%1/b.txt,3,0\r\n")
                     .arg(m_dir->path())
                     .arg(outer.height())
                     .arg(outer.width())
                     .toUtf8());

        // The next start puts it all back.
        auto again = start(Mode::RestoreSession);
        QCOMPARE(again->amem()->text(), QStringLiteral("日本\r\nあ"));
        QCOMPARE(again->frameGeometry(), outer);
    }

    void ansiWriteBackKeepsCharactersByWritingUtf8()
    {
        writeSession("1,2,400,500\r\nAPG,%DIR%/a.txt,0,0\r\n");
        auto w = start(Mode::RestoreSession);
        w->svtxD()->setEncodingIndex(0);
        // Code page 932 has no é, so writing as ANSI would lose it. The file is written as UTF-8
        // instead, and the session line says 3 and not the chosen 0.
        QVERIFY(w->amem()->setText(QStringLiteral("café")));
        QVERIFY(w->close());
        QCOMPARE(contentOf(path(QStringLiteral("a.txt"))), QByteArray("\xEF\xBB\xBF" "café"));
        QVERIFY(contentOf(sessionFile()).endsWith("/a.txt,3,0\r\n"));
    }

    void pathCodePage932CannotSpellIsWrittenButNotRecorded()
    {
        const QString odd = path(QStringLiteral("café.txt"));
        // The session file is written in code page 932, which has no é. A recorded path would name
        // some other file, so the document is saved but its line is left out.
        QVERIFY(writeFile(odd, "x"));
        writeSession(QStringLiteral("1,2,400,500\r\nBPG,%DIR%/café.txt,3,0\r\n").toUtf8()); // UTF-8 bytes: no such file
        auto w = start(Mode::Plain);
        QVERIFY(w->bmem()->setText(QStringLiteral("kept")));
        // Bind slot B the way a read does.
        ModalDriver driver({chooseFile(odd, 3)});
        w->findChild<QTabWidget *>(QStringLiteral("pc"))->setCurrentIndex(1);
        w->a01rdBClick();
        QVERIFY(w->bmem()->setText(QStringLiteral("edited")));
        QVERIFY(w->close());
        QCOMPARE(contentOf(odd), QByteArray("\xEF\xBB\xBF" "edited"));
        QVERIFY(!contentOf(sessionFile()).contains("BPG"));
    }

    void fileChangedByAnotherProgramIsNotOverwrittenSilently_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("fileAfterClose");
        QTest::addColumn<QByteArray>("recorded");
        // The recorded encoding follows what is on disk: a file that was kept still counts as read
        // with 1, while an overwritten one is now in the save dialog's encoding 3.
        QTest::newRow("keep the file") << int(QMessageBox::No) << QByteArray("changed elsewhere") << QByteArray(",1,0\r\n");
        QTest::newRow("overwrite") << int(QMessageBox::Yes) << QByteArray("\xEF\xBB\xBF" "mine") << QByteArray(",3,0\r\n");
    }
    void fileChangedByAnotherProgramIsNotOverwrittenSilently()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, fileAfterClose);
        QFETCH(QByteArray, recorded);
        // The length is given because the literal holds zero bytes, at which a plain conversion
        // would stop. The bytes are a little-endian UTF-16 mark and "hi".
        QVERIFY(writeFile(path(QStringLiteral("u16.txt")), QByteArray("\xFF\xFEh\0i\0", 6)));
        writeSession("1,2,400,500\r\nAPG,%DIR%/u16.txt,1,0\r\n");
        auto w = start(Mode::RestoreSession);
        QVERIFY(w->amem()->setText(QStringLiteral("mine")));
        // Written after the restore, so the file on disk is no longer the one the slot has read.
        QVERIFY(writeFile(path(QStringLiteral("u16.txt")), "changed elsewhere"));

        QString question;
        ModalDriver driver({answerMessage(&question, answer)});
        QVERIFY(w->close());
        QVERIFY(driver.finished());
        QVERIFY(question.contains(path(QStringLiteral("u16.txt"))));
        QCOMPARE(contentOf(path(QStringLiteral("u16.txt"))), fileAfterClose);
        QVERIFY2(contentOf(sessionFile()).endsWith(recorded), contentOf(sessionFile()).constData());
    }

    void closeThatCannotWriteKeepsTheWindowOpenAndLosesNothing()
    {
        writeSession("1,2,400,500\r\nAPG,%DIR%/a.txt,3,0\r\nBPG,%DIR%/b.txt,3,0\r\n");
        // Kept for the comparison after the failed close, which must leave the session file as it
        // was.
        const QByteArray oldSession = contentOf(sessionFile());
        auto w = start(Mode::RestoreSession);
        QVERIFY(w->amem()->setText(QStringLiteral("new A")));
        // Slot B's file is replaced by a folder: it cannot be written back.
        QVERIFY(QFile::remove(path(QStringLiteral("b.txt"))));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("b.txt")));

        QString shown;
        ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
        // close() gives false when the window refuses to close, so the user still has both texts.
        QVERIFY(!w->close());
        QVERIFY(driver.finished());
        QVERIFY2(shown.startsWith(QStringLiteral("ファイル \"%1\" を作成できません。").arg(path(QStringLiteral("b.txt")))),
                 qPrintable(shown));
        QVERIFY(w->isVisible());
        QCOMPARE(w->bmem()->text(), QStringLiteral("beta"));
        QCOMPARE(contentOf(sessionFile()), oldSession);

        // Once the cause is gone, the close goes through.
        QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("b.txt")));
        // No box is answered here: a file that does not exist is made anew without a question.
        QVERIFY(w->close());
        QCOMPARE(contentOf(path(QStringLiteral("b.txt"))), QByteArray("\xEF\xBB\xBF" "beta"));
    }

    void fullDiskDuringTheWriteBackKeepsEveryByte()
    {
        // A file system of its own gives a disk that can be filled without touching the real one.
        ScratchMount mount(QStringLiteral("size=64k"));
        if (!mount.mounted())
            QSKIP("needs root to mount a small file system");
        const QString document = mount.path(QStringLiteral("doc.txt"));
        QVERIFY(writeFile(document, "the old text"));
        writeSession(QStringLiteral("1,2,400,500\r\nAPG,%1,3,0\r\n").arg(document).toUtf8());
        const QByteArray oldSession = contentOf(sessionFile());
        auto w = start(Mode::RestoreSession);
        // At one byte a character this is already about three times the 64k disk, so the write has
        // to fail part way. The old text survives if it is not touched before the new one is
        // complete.
        QVERIFY(w->amem()->setText(QString(200000, u'x')));

        QString shown;
        ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
        QVERIFY(!w->close());
        QVERIFY(driver.finished());
        QVERIFY2(shown.startsWith(QStringLiteral("ストリームへの書き込みエラー")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("ディスクに十分な空き領域がありません")), qPrintable(shown));
        QCOMPARE(contentOf(document), QByteArray("the old text"));
        QCOMPARE(contentOf(sessionFile()), oldSession);
        QCOMPARE(w->amem()->text(), QString(200000, u'x'));
    }

    void sessionFileOnAFullDiskKeepsTheLastOne()
    {
        ScratchMount mount(QStringLiteral("size=8k"));
        if (!mount.mounted())
            QSKIP("needs root to mount a small file system");
        QVERIFY(QDir::setCurrent(mount.folder()));
        const QString session = mount.path(QStringLiteral("nolva.dat"));
        QVERIFY(writeFile(session, "1,2,400,500\r\n"));
        // Comes after the session file is written, so that file exists and there is no room for
        // its successor.
        mount.fillUp();
        auto w = start(Mode::RestoreSession);
        QString shown;
        ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
        // The result is kept and the current directory moved out before it is checked. A failing
        // QVERIFY returns at once and would leave the process inside the mount, which keeps a
        // mount busy.
        const bool closed = w->close();
        QDir::setCurrent(m_dir->path());
        QVERIFY(!closed);
        QVERIFY(driver.finished());
        QCOMPARE(shown, QStringLiteral("ディスクがいっぱいです."));
        QCOMPARE(contentOf(session), QByteArray("1,2,400,500\r\n"));
    }

    // Both slots on one file; the file holds UTF-8 that slot B reads as ANSI.
    void fileInBothSlotsIsWrittenOnceFromTheEditedSlot_data()
    {
        QTest::addColumn<bool>("editA");
        QTest::addColumn<bool>("editB");
        QTest::addColumn<QString>("choice"); // the button taken when both were edited
        QTest::addColumn<QByteArray>("file");
        const QByteArray mark("\xEF\xBB\xBF");
        // With no edit to decide, slot A's reading is the one written. Slot B has read the UTF-8
        // bytes of 日本 as code page 932, which gives 譌･譛ｬ, so the rows that end with B hold that
        // text, now spelled in UTF-8. Each expected file thus shows which slot wrote it.
        QTest::newRow("neither edited: A's reading") << false << false << QString() << mark + "日本";
        QTest::newRow("A edited") << true << false << QString() << mark + "日本 A";
        QTest::newRow("B edited") << false << true << QString() << mark + "譌･譛ｬ B";
        QTest::newRow("both edited, B chosen") << true << true << QStringLiteral("ページB(&B)") << mark + "譌･譛ｬ B";
        QTest::newRow("both edited, A chosen") << true << true << QStringLiteral("ページA(&A)") << mark + "日本 A";
    }
    void fileInBothSlotsIsWrittenOnceFromTheEditedSlot()
    {
        QFETCH(bool, editA);
        QFETCH(bool, editB);
        QFETCH(QString, choice);
        QFETCH(QByteArray, file);
        QVERIFY(writeFile(path(QStringLiteral("f.txt")), "日本"));
        writeSession("1,2,400,500\r\nAPG,%DIR%/f.txt,3,0\r\nBPG,%DIR%/f.txt,0,0\r\n");
        auto w = start(Mode::RestoreSession);
        for (auto [edit, editor, letter] : {std::tuple{editA, w->amem(), u" A"}, std::tuple{editB, w->bmem(), u" B"}}) {
            if (edit) {
                // Far beyond the end of the text; the editor takes it as the end, so the letter is
                // appended.
                editor->setSelStart(INT_MAX);
                editor->insertAsTyped(QString::fromUtf16(letter));
            }
        }

        QString question;
        QList<ModalDriver::Step> steps;
        // The list stays empty when at most one slot is edited, as there is nothing to ask then.
        if (!choice.isEmpty()) {
            steps << [&question, choice](QWidget *dialog) {
                auto *box = qobject_cast<QMessageBox *>(dialog);
                question = box->text();
                for (QAbstractButton *button : box->buttons()) {
                    // Chosen by its caption, since the box offers pages and not standard buttons
                    // such as Yes or No. If no caption matches, nothing is clicked.
                    if (button->text() == choice)
                        button->click();
                }
            };
        }
        ModalDriver driver(steps); // no question about a change by another program
        QVERIFY(w->close());
        QVERIFY(driver.finished());
        if (!choice.isEmpty())
            QVERIFY2(question.contains(path(QStringLiteral("f.txt"))), qPrintable(question));
        QCOMPARE(contentOf(path(QStringLiteral("f.txt"))), file);
        // Both lines name the encoding the file is in now.
        QVERIFY2(contentOf(sessionFile()).endsWith(QStringLiteral("/f.txt,3,0\r\nBPG,%1/f.txt,3,0\r\n")
                                                        .arg(m_dir->path()).toUtf8()),
                 contentOf(sessionFile()).constData());
    }

    void saveFromOneSlotIsNoOutsideChangeForTheOther()
    {
        writeSession("1,2,400,500\r\nAPG,%DIR%/a.txt,3,0\r\nBPG,%DIR%/a.txt,3,0\r\n");
        auto w = start(Mode::RestoreSession);
        QVERIFY(w->amem()->setText(QStringLiteral("saved from A")));
        {
            // Two modal dialogs follow each other: the file dialog, answered with encoding 1, and
            // the question whether to replace the existing file. The driver's scope ends before
            // the close, which gets one of its own.
            ModalDriver save({chooseFile(path(QStringLiteral("a.txt")), 1), answerMessage(nullptr, QMessageBox::Yes)});
            w->a02svBClick();
            QVERIFY(save.finished());
        }
        QVERIFY(w->bmem()->setText(QStringLiteral("then B")));
        ModalDriver driver({}); // no question
        QVERIFY(w->close());
        QVERIFY(driver.finished());
        // The file changed on disk after slot B had read it, but through the program itself, so no
        // question comes up. B's text goes out in the encoding of that save: a mark of 2 bytes and
        // six characters of 2 bytes make 14.
        QCOMPARE(contentOf(path(QStringLiteral("a.txt"))), QByteArray("\xFF\xFEt\0h\0e\0n\0 \0B\0", 14));
    }

    void sameSizeRewriteWithItsOldTimeIsStillAChange()
    {
        writeSession("1,2,400,500\r\nAPG,%DIR%/a.txt,3,0\r\n");
        auto w = start(Mode::RestoreSession);
        const QString file = path(QStringLiteral("a.txt"));
        // Read before the rewrite, so it can be put back afterwards.
        const QDateTime modified = QFileInfo(file).lastModified();
        QVERIFY(writeFile(file, "ALPHA\r\n"));
        QFile handle(file);
        // Both texts are 7 bytes long and the modification time is now the old one again, so a
        // comparison of size and time alone would miss the change and overwrite the file.
        QVERIFY(handle.open(QIODevice::ReadWrite) && handle.setFileTime(modified, QFileDevice::FileModificationTime));
        handle.close();
        QVERIFY(w->amem()->setText(QStringLiteral("mine")));

        QString question;
        ModalDriver driver({answerMessage(&question, QMessageBox::No)});
        QVERIFY(w->close());
        QVERIFY(driver.finished());
        QVERIFY(question.contains(file));
        QCOMPARE(contentOf(file), QByteArray("ALPHA\r\n"));
    }

    void closeStoppedBetweenTheDocumentAndTheSessionFileDoesNotMisreadIt()
    {
        // The session file sits on a small disk that fills up while the
        // program runs: the close writes the document, then fails.
        ScratchMount mount(QStringLiteral("size=64k"));
        QVERIFY2(mount.mounted(), "mounting needs root; CI runs as root");
        const QString document = path(QStringLiteral("sjis.txt"));
        QVERIFY(QDir::setCurrent(mount.folder()));
        // Declared after the mount, so it runs before the mount is taken down, also when a check
        // returns early.
        auto back = qScopeGuard([&] { QDir::setCurrent(m_dir->path()); });
        QVERIFY(writeFile(mount.path(QStringLiteral("nolva.dat")),
                          QStringLiteral("1,2,400,500\r\nAPG,%1,0,0\r\n").arg(document).toUtf8()));
        auto w = start(Mode::RestoreSession);
        QCOMPARE(w->amem()->text(), QStringLiteral("日本"));
        // Comes after the start, so that the restore can still read and work as usual.
        mount.fillUp();
        QString shown;
        {
            ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
            QVERIFY(!w->close());
            QVERIFY(driver.finished());
        }
        QCOMPARE(shown, QStringLiteral("ディスクがいっぱいです."));
        // The document is now UTF-8 while the session line still says 0. Read as ANSI at the next
        // start it would come out garbled.
        QCOMPARE(contentOf(document), QByteArray("\xEF\xBB\xBF日本"));
        w.reset(); // the program ends here, killed

        auto again = start(Mode::RestoreSession);
        // The text is right although the session line is out of date, so the restore has to know
        // that the stopped close changed the document's encoding.
        QCOMPARE(again->amem()->text(), QStringLiteral("日本"));
    }

    void sessionFileInAFolderThatTakesNoNewFileIsWrittenInPlace()
    {
        // Root may write anywhere, so the case cannot be shown as root. The root run prepares a
        // folder in which another user can make no file but owns nolva.dat, then has this test run
        // as that user, with the folder's name in the environment.
        if (runsAsRoot()) {
            ScratchMount mount(QStringLiteral("size=64k,mode=0755"));
            QVERIFY(mount.mounted());
            QVERIFY(writeFile(mount.path(QStringLiteral("nolva.dat")), "1,2,400,500\r\n"));
            QVERIFY(giveToNobody(mount.path(QStringLiteral("nolva.dat"))));
            QProcessEnvironment folder;
            folder.insert(QStringLiteral("NOLVA_TEST_FOLDER"), mount.folder());
            QVERIFY(passesAsNobody(folder));
            return;
        }
        // From here on the code runs unprivileged. Without the variable nobody has prepared a
        // folder, as in an ordinary run by a normal user.
        const QString folder = qEnvironmentVariable("NOLVA_TEST_FOLDER");
        if (folder.isEmpty())
            QSKIP("run by the root run of this test, which prepares the folder");
        QVERIFY(QDir::setCurrent(folder));
        auto w = start(Mode::Plain);
        w->move(30, 40);
        const bool closed = w->close();
        QDir::setCurrent(m_dir->path());
        QVERIFY(closed);
        // Top and left of the window moved to x 30, y 40 show that this close wrote the file,
        // although no new file could be put beside it to replace it.
        QVERIFY2(contentOf(folder + QStringLiteral("/nolva.dat")).startsWith("40,30,"),
                 contentOf(folder + QStringLiteral("/nolva.dat")).constData());
    }

    void documentLargerThanMemoryStopsTheRestoreOnly_data()
    {
        QTest::addColumn<bool>("ledgerNamesIt");
        QTest::addColumn<QString>("message");
        // Read a piece at a time, it is refused by its size before a byte is read.
        QTest::newRow("read in pieces") << false << QStringLiteral("テキストがメモの容量を超えています.");
        // A file that a stopped close wrote is read whole for its hash.
        QTest::newRow("read whole for the ledger") << true << QStringLiteral("メモリが不足しています.");
    }

    void documentLargerThanMemoryStopsTheRestoreOnly()
    {
        QFETCH(bool, ledgerNamesIt);
        QFETCH(QString, message);
        const HugeSparseFile huge;
        QVERIFY(huge.made());
        EncodingLedgerFile ledger;
        // An entry for the file's path is enough to have it read whole. The row expects memory to
        // run out at that point, before the hash given here could be compared.
        if (ledgerNamesIt)
            ledger.add(huge.path(), 0, nolva::contentHash(""), 3);
        writeSession(QStringLiteral("1,2,400,500\r\nAPG,%DIR%/a.txt,3,0\r\nBPG,%1,3,0\r\n").arg(huge.path()).toUtf8());
        QString shown;
        auto w = start(Mode::RestoreSession, &shown);
        // Called ahead of the checks, because a failing one returns at once and would skip it.
        ledger.finished();
        QCOMPARE(shown, message);
        QVERIFY(w->isVisible());
        // Slot A comes first in the session, so it is loaded before slot B's document is refused,
        // and it stays loaded.
        QCOMPARE(w->amem()->text(), QStringLiteral("alpha\r\n"));
        QCOMPARE(w->bmem()->text(), QStringLiteral("bmem\r\n"));
    }

    void pipesAreNeverReadOrReplaced()
    {
        const QString fifo = path(QStringLiteral("fifo.txt"));
        // Opening a pipe for reading waits until somebody opens it for writing, so a restore that
        // simply opened the path would hang here. It has to look at the kind of file first.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        writeSession("1,2,400,500\r\nAPG,%DIR%/fifo.txt,3,0\r\n");
        QString shown;
        auto w = start(Mode::RestoreSession, &shown);
        QCOMPARE(shown, QStringLiteral("ファイル %1 は開けません。 通常のファイルではありません ").arg(fifo));
        QCOMPARE(w->amem()->text(), QStringLiteral("amem\r\n"));

        // A session file that is a pipe: nothing to restore, and the close
        // says it cannot write it.
        QVERIFY(QFile::remove(sessionFile()));
        QCOMPARE(::mkfifo(QFile::encodeName(sessionFile()).constData(), 0600), 0);
        auto second = start(Mode::RestoreSession);
        ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
        QVERIFY(!second->close());
        QCOMPARE(shown, QStringLiteral("ファイルへのアクセスが拒否されました."));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(sessionFile()).constData(), &info), 0);
        // A close that put a finished file in the pipe's place would leave an ordinary file here.
        QVERIFY(S_ISFIFO(info.st_mode));
    }

    void damagedBoundsGiveAWindowNoLargerThanTheScreens_data()
    {
        QTest::addColumn<QByteArray>("session");
        // The two rows take the ends of the 32-bit range, where a sum such as left plus width no
        // longer fits an int.
        QTest::newRow("largest") << QByteArray("0,0,2147483647,2147483647\r\n");
        QTest::newRow("smallest") << QByteArray("-2147483648,-2147483648,-2147483648,-2147483648\r\n");
    }
    void damagedBoundsGiveAWindowNoLargerThanTheScreens()
    {
        QFETCH(QByteArray, session);
        writeSession(session);
        auto w = start(Mode::RestoreSession);
        QRect screens;
        // The union of the screens is the limit, so a window may span several of them but not
        // exceed them together.
        for (const QScreen *screen : QGuiApplication::screens())
            screens |= screen->geometry();
        QVERIFY2(w->width() <= screens.width() && w->height() <= screens.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(w->width()).arg(w->height())));
        QVERIFY(w->close());
    }

    void documentDeletedBeforeCloseIsWrittenAnew()
    {
        writeSession("1,2,400,500\r\nAPG,%DIR%/a.txt,3,0\r\n");
        auto w = start(Mode::RestoreSession);
        QVERIFY(QFile::remove(path(QStringLiteral("a.txt"))));
        QVERIFY(w->close());
        // The text was not edited, yet the file is written again, now with the mark of the save
        // encoding. No driver is set up, as no question is expected.
        QCOMPARE(contentOf(path(QStringLiteral("a.txt"))), QByteArray("\xEF\xBB\xBF" "alpha\r\n"));
    }

    void removedCurrentDirectoryStopsTheCloseAndSaysWhy()
    {
        const QString gone = path(QStringLiteral("gone"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("gone")));
        QVERIFY(QDir::setCurrent(gone));
        auto w = start(Mode::Plain);
        // Linux lets a directory be removed while a process stands in it. After that no file can
        // be made in it, so the close finds no place for nolva.dat.
        QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("gone")));
        QString shown;
        ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
        QVERIFY(!w->close());
        QVERIFY(driver.finished());
        QCOMPARE(shown, QStringLiteral("ファイルが見つかりません."));
        QVERIFY(w->isVisible());
    }

    void hugeOrGarbageSessionFileStopsTheRestoreOnly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QByteArray huge(20 * 1024 * 1024, 'z');
        // The comma ends the first field after five characters, so the message names 'zzzzz' and
        // does not carry the other 20 MB.
        huge[5] = ',';
        QTest::newRow("20 MB") << huge << "'zzzzz' は整数ではありません.";
        QByteArray longField(100000, '7');
        longField += ",1,2,3\r\n";
        // The field is far too long for a message box, so the message quotes its first 256
        // characters and an ellipsis.
        QTest::newRow("long field") << longField << "'" + QString(256, u'7') + "…' は整数ではありません.";
        // The length 10 is given because the data begins with a zero byte. The first field is the
        // four bytes before the first comma, which code page 932 turns into the four characters of
        // the expected message, the zero included.
        QTest::newRow("garbage") << QByteArray("\x00\xFF\xFE\x80,\x01,\x02\r\n", 10)
                                 << QStringLiteral("'") + QChar(0) + QStringLiteral("\uF8F3\uF8F2\u0080' は整数ではありません.");
    }
    void hugeOrGarbageSessionFileStopsTheRestoreOnly()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QVERIFY(writeFile(sessionFile(), content));
        QString shown;
        auto w = start(Mode::RestoreSession, &shown);
        QCOMPARE(shown, message);
        QVERIFY(w->isVisible());
        QCOMPARE(w->amem()->text(), QStringLiteral("amem\r\n"));
        QVERIFY(w->close()); // and the next close writes a good one
        QVERIFY(contentOf(sessionFile()).endsWith("\r\n"));
        // Shows that the close replaces the old content: the 20 MB are gone and one short line of
        // bounds is left.
        QVERIFY(contentOf(sessionFile()).size() < 100);
    }

    void sessionFileThatIsAFolderStopsTheClose()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("nolva.dat")));
        auto w = start(Mode::RestoreSession); // a folder is no session file: nothing to restore
        QString shown;
        ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
        // The folder cannot be replaced by a file of that name, so the close reports it and the
        // window stays.
        QVERIFY(!w->close());
        QCOMPARE(shown, QStringLiteral("ファイルへのアクセスが拒否されました."));
    }
};

// QTest finds the tests through the meta-object, which the .moc include below supplies for a class
// defined in a .cpp file.
NOLVA_UI_TEST_MAIN(SessionTest)
#include "SessionTest.moc"
