/*
 * Drives the main window's read and save buttons through their dialogs, then compares the bytes on
 * disk, the slot texts, the file name labels and the page captions with what a user should find.
 * The helpers read() and save() queue the dialog answers first, click, and then check that the
 * queue was worked off. Two tests go below the window and call the file stamp and the piecewise
 * writer directly. Where the outcome depends on privilege, a run as root may hand the test over to
 * a run as nobody, so the same function can hold both the preparing and the checking half.
 */
#include "ui/mainwindow/nolvaU.h"

#include "core/base/ContentHash.h"
#include "ModalDriver.h"
#include "ShownWindow.h"
#include "TestFiles.h"
#include "ui/dialogs/TextFileDialog.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/FileStamp.h"
#include "ui/files/SafeFileWrite.h"
#include "UiTestMain.h"
#include "Unprivileged.h"

#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Gives the path as the bytes that POSIX calls take. Callers use constData() on the temporary,
// which lives just to the end of the full expression, so the pointer must not be stored.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Follows symbolic links, so for a link it describes the target. The word struct is needed because
// the function stat hides the type of the same name.
struct stat statOf(const QString &path)
{
    struct stat info {};
    ::stat(native(path).constData(), &info);
    return info;
}

// Runs the getfacl tool and returns its text. Leaving out the header drops the lines with file
// name, owner and group, so that just the entries are compared before and after a save.
QByteArray accessControlListOf(const QString &file)
{
    QProcess getfacl;
    getfacl.start(QStringLiteral("getfacl"), {QStringLiteral("--omit-header"), file});
    getfacl.waitForFinished();
    return getfacl.readAllStandardOutput();
}

// Returns bare names, not paths. Hidden files are included so that a leftover temporary file whose
// name starts with a dot is counted too.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The backups in the state folder, which holds the journals' files too.
QStringList backupsIn(const QString &folder)
{
    // The names come without the folder, so a caller that opens a backup has to put the folder in
    // front again.
    return QDir(folder).entryList({QStringLiteral("*.bak")}, QDir::Files | QDir::Hidden);
}

} // namespace


// Qt Test calls init and cleanup around every test function and every data row, so no row sees the
// files, texts or names an earlier one left.
class ReadSaveTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the window so that, even without cleanup, the window is destroyed first and
    // the folder with its files afterwards.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TnolvaF> m_window;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Page 0 holds slot A, page 1 slot B, and page 2 is page C, which has no slot. The current
    // page decides which slot a read or a save works on.
    QTabWidget *pages() const { return m_window->findChild<QTabWidget *>(QStringLiteral("pc")); }
    // The name must be that of an existing label, as the result of the search is used unchecked.
    // Until a file is bound, the label for slot A shows its own object name, which is why tests
    // compare it with "a01fnamL" to prove that nothing was bound.
    QString label(const char *name) const
    {
        return m_window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    // The driver must exist before the click, because the click returns only after the modal
    // dialogs are closed. Its first step picks the file; the steps in after answer the message
    // boxes that follow, in order. The encoding index is 0 for ANSI (Shift-JIS here), 1 for
    // Unicode, 2 for Big Endian Unicode and 3 for UTF-8. A failed QVERIFY in here records the
    // failure but leaves just this helper, not the calling test.
    void read(const QString &file, int encodingIndex, QList<ModalDriver::Step> after = {})
    {
        ModalDriver driver(QList<ModalDriver::Step>{chooseFile(file, encodingIndex)} + after);
        m_window->a01rdBClick();
        QVERIFY(driver.finished());
    }

    // The counterpart of read(), with the same encoding indexes. If the target exists, the first
    // step in after has to be the Yes to the overwrite question; a message about a failure comes
    // behind it.
    void save(const QString &file, int encodingIndex, QList<ModalDriver::Step> after = {})
    {
        ModalDriver driver(QList<ModalDriver::Step>{chooseFile(file, encodingIndex)} + after);
        m_window->a02svBClick();
        QVERIFY(driver.finished());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_window = shownWindow();
        QVERIFY(m_window);
    }

    // The window goes first, while the folder its files lie in still exists.
    void cleanup()
    {
        m_window.reset();
        m_dir.reset();
    }

    // Each row gives the page, the bytes on disk, the encoding chosen and the text the slot must
    // then hold, in which every line break is CR LF.
    void readBindsTheActiveSlot_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encodingIndex");
        QTest::addColumn<QString>("text");
        QTest::newRow("A, UTF-8 with LF breaks") << 0 << QByteArray("one\ntwo\n") << 3 << "one\r\ntwo\r\n";
        // LF followed by CR is two breaks, not one: after "b" the LF becomes CR LF and the lone CR
        // becomes another, which gives the empty line before "c". The final CR LF is one break and
        // stays as it is.
        QTest::newRow("A, every kind of break") << 0 << QByteArray("a\rb\n\rc\r\n") << 3 << "a\r\nb\r\n\r\nc\r\n";
        QTest::newRow("A, UTF-8 with its mark") << 0 << QByteArray("\xEF\xBB\xBF日本") << 3 << "日本";
        QTest::newRow("B, ANSI") << 1 << QByteArray("\x93\xFA\x96\x7B\r\n") << 0 << "日本\r\n";
        // The length is passed because the bytes contain a NUL, at which the constructor without a
        // length would stop. FF FE is the byte order mark and does not reach the text.
        QTest::newRow("B, Unicode") << 1 << QByteArray("\xFF\xFEz\0", 4) << 1 << "z";
        QTest::newRow("A, Big Endian Unicode") << 0 << QByteArray("\xFE\xFF\0z", 4) << 2 << "z";
    }
    void readBindsTheActiveSlot()
    {
        QFETCH(int, page);
        QFETCH(QByteArray, bytes);
        QFETCH(int, encodingIndex);
        QFETCH(QString, text);
        const QString file = path(QStringLiteral("memo.txt"));
        QVERIFY(writeFile(file, bytes));
        pages()->setCurrentIndex(page);

        read(file, encodingIndex);

        // The slot of the other page is looked at as well: it must keep the text a new window
        // starts with.
        SlotEditor *editor = page == 0 ? m_window->amem() : m_window->bmem();
        SlotEditor *other = page == 0 ? m_window->bmem() : m_window->amem();
        QCOMPARE(editor->text(), text);
        // The caret stands at the start of the text after a read, not at its end.
        QCOMPARE(editor->selStart(), 0);
        QCOMPARE(label(page == 0 ? "a01fnamL" : "b01fnamL"), file);
        QCOMPARE(page == 0 ? m_window->fileNameA() : m_window->fileNameB(), file);
        QCOMPARE(pages()->tabText(page), (page == 0 ? QStringLiteral("A:") : QStringLiteral("B:")) +
                                             QStringLiteral("memo.txt | "));
        QCOMPARE(other->text(), page == 0 ? QStringLiteral("bmem\r\n") : QStringLiteral("amem\r\n"));
        QCOMPARE(m_window->optxD()->encodingIndex(), encodingIndex);
    }

    // Both dialogs still open and are accepted on page C, but the read fills neither slot and the
    // save creates no file.
    void readAndSaveOnPageCTouchNoSlot()
    {
        const QString file = path(QStringLiteral("memo.txt"));
        QVERIFY(writeFile(file, "text"));
        pages()->setCurrentIndex(2);
        read(file, 3);
        save(path(QStringLiteral("out.txt")), 3);
        QCOMPARE(m_window->amem()->text(), QStringLiteral("amem\r\n"));
        QCOMPARE(m_window->bmem()->text(), QStringLiteral("bmem\r\n"));
        QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));
        QVERIFY(!QFile::exists(path(QStringLiteral("out.txt"))));
    }

    void failedReadChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<int>("encodingIndex");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing.txt" << QByteArray() << 3
                                      << "ファイル %1 は開けません。 指定されたファイルが見つかりません ";
        // 0x93 can only continue a UTF-8 sequence, never begin one, so the very first byte makes
        // the file unreadable in this encoding.
        QTest::newRow("Shift-JIS read as UTF-8")
            << "sjis.txt" << QByteArray("\x93\xFA\x96\x7B") << 3
            << "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません.";
        // A UTF-16 unit takes two bytes, so a single byte cannot be a whole character.
        QTest::newRow("one byte read as Unicode")
            << "one.txt" << QByteArray("a") << 1
            << "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません.";
    }
    void failedReadChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, encodingIndex);
        QFETCH(QString, message);
        // A good read and an edit come first, so that there is a bound name, a caption and an
        // unsaved text to lose. The failing read has to leave all of them alone.
        const QString first = path(QStringLiteral("first.txt"));
        QVERIFY(writeFile(first, "edited later"));
        read(first, 3);
        QVERIFY(m_window->amem()->setText(QStringLiteral("the user's edit")));

        const QString file = path(name);
        if (!bytes.isEmpty())
            QVERIFY(writeFile(file, bytes));
        QString shown;
        read(file, encodingIndex, {answerMessage(&shown, QMessageBox::Ok)});

        // arg() is called only for a message with a place for the file name; on a string without
        // one Qt prints a warning.
        QCOMPARE(shown, message.contains(QStringLiteral("%1")) ? message.arg(file) : message);
        QCOMPARE(m_window->amem()->text(), QStringLiteral("the user's edit"));
        QCOMPARE(label("a01fnamL"), first);
        QCOMPARE(m_window->fileNameA(), first);
        QCOMPARE(pages()->tabText(0), QStringLiteral("A:first.txt | "));
    }

    // With no file bound, the dialog proposes the text of the label, which is still its
    // placeholder. Saving under that name adds no extension and binds the file, yet the page
    // caption stays as it was.
    void saveProposesThePlaceholderName()
    {
        QString proposed;
        const auto look = [&proposed](QWidget *dialog) {
            proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        };
        m_window->svtxD()->setEncodingIndex(3);
        {
            // The inner scope ends this driver before save() makes its own.
            ModalDriver driver({expectFileDialog(look, false)});
            m_window->a02svBClick();
            QVERIFY(driver.finished());
        }
        QCOMPARE(proposed, QStringLiteral("a01fnamL"));

        const QString file = path(QStringLiteral("a01fnamL"));
        save(file, 3);
        // The literal is split because a hex escape takes every hex digit that follows: without
        // the gap, the "a" of "amem" would be read as part of \xBF.
        QCOMPARE(contentOf(file), QByteArray("\xEF\xBB\xBF" "amem\r\n"));
        QCOMPARE(label("a01fnamL"), file);
        QCOMPARE(m_window->fileNameA(), file);
        QCOMPARE(pages()->tabText(0), QStringLiteral("ページA"));
    }

    // A save changes the label and the bound name, while the caption keeps the name of the file
    // last read.
    void saveUnderANewNameKeepsThePageCaption()
    {
        const QString memo = path(QStringLiteral("memo.txt"));
        QVERIFY(writeFile(memo, "a\nb"));
        read(memo, 3);
        const QString other = path(QStringLiteral("other.txt"));
        save(other, 2);
        // The LF read from memo.txt is CR LF in the slot and is saved so: the two bytes of the
        // mark and four characters of two bytes each make 10.
        QCOMPARE(contentOf(other), QByteArray("\xFE\xFF\0a\0\r\0\n\0b", 10));
        QCOMPARE(label("a01fnamL"), other);
        QCOMPARE(m_window->fileNameA(), other);
        QCOMPARE(pages()->tabText(0), QStringLiteral("A:memo.txt | "));
    }

    void dialogsRememberEncodingAndFolder()
    {
        QTemporaryDir elsewhere;
        const QString memo = elsewhere.filePath(QStringLiteral("memo.txt"));
        // Little-endian UTF-16 without a byte order mark; index 1 reads it all the same.
        QVERIFY(writeFile(memo, QByteArray("x\0", 2)));
        read(memo, 1);
        QCOMPARE(m_window->optxD()->encodingIndex(), 1);
        {
            // Cancelled, yet the choice in the list stays.
            ModalDriver driver({cancelFileDialog(2)});
            m_window->a01rdBClick();
        }
        QCOMPARE(m_window->optxD()->encodingIndex(), 2);

        QString folder;
        int shownEncoding = -1;
        const auto look = [&](QWidget *w) {
            folder = qobject_cast<QFileDialog *>(w)->directory().absolutePath();
            shownEncoding = w->findChild<QComboBox *>(QStringLiteral("encodingList"))->currentIndex();
        };
        // The save is asked for on page B although the file was read into A: the folder is
        // remembered for the window, not for each slot.
        pages()->setCurrentIndex(1);
        ModalDriver driver({expectFileDialog(look, false)});
        m_window->a02svBClick();
        QCOMPARE(folder, QDir(elsewhere.path()).absolutePath());
        QCOMPARE(shownEncoding, 3); // the save dialog keeps its own encoding
    }

    void ansiSaveAsksBeforeReplacingCharacters()
    {
        QVERIFY(m_window->amem()->setText(QStringLiteral("ok\r\ncafé\u301C")));
        const QString file = path(QStringLiteral("cafe.txt"));
        QString question;
        // No stops the save before the file is created and before the slot is bound to it.
        save(file, 0, {answerMessage(&question, QMessageBox::No)});
        QVERIFY2(question.contains(QStringLiteral("2 行目")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("「é」")), qPrintable(question));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));

        save(file, 0, {answerMessage(nullptr, QMessageBox::Yes)});
        // Yes writes what Windows writes: the best fit, else "?".
        QCOMPARE(contentOf(file), QByteArray("ok\r\ncafe?"));

        // A character beyond the first plane is named whole, not by its first half.
        QVERIFY(m_window->amem()->setText(QStringLiteral("x\U0001F600")));
        save(path(QStringLiteral("face.txt")), 0, {answerMessage(&question, QMessageBox::No)});
        QVERIFY2(question.contains(QStringLiteral("1 行目の文字「\U0001F600」(U+1F600)")), qPrintable(question));
    }

    void saveKeepsPermissionsAndSymbolicLinks()
    {
        const QString target = path(QStringLiteral("target.txt"));
        const QString link = path(QStringLiteral("link.txt"));
        QVERIFY(writeFile(target, "old"));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link(target, link));
        QVERIFY(m_window->amem()->setText(QStringLiteral("new")));

        save(link, 3, {answerMessage(nullptr, QMessageBox::Yes)}); // the overwrite question

        // The save goes through the link: the link remains one, and its target gets the new bytes
        // and keeps its mode.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contentOf(target), QByteArray("\xEF\xBB\xBFnew"));
        // Qt reports the rights of the current user beside those of the owner. The user owns the
        // file, so the User flags appear although only the Owner flags were set.
        QCOMPARE(QFile::permissions(target),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    }

    void saveToAReadOnlyFileOrFolderSaysSoAndKeepsTheFile_data()
    {
        QTest::addColumn<bool>("folderReadOnly");
        QTest::newRow("read-only file") << false;
        QTest::newRow("folder without write permission") << true;
    }
    void saveToAReadOnlyFileOrFolderSaysSoAndKeepsTheFile()
    {
        QFETCH(bool, folderReadOnly);
        // Permission bits do not stop root, so the test is run again as nobody and that run's
        // result counts here.
        if (runsAsRoot()) {
            QVERIFY(passesAsNobody()); // root may write any file
            return;
        }
        const QString folder = path(QStringLiteral("locked"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("locked")));
        const QString file = folder + QStringLiteral("/doc.txt");
        QVERIFY(writeFile(file, "old"));
        // The execute right stays on, since without it a folder could not be entered and the file
        // in it could not be reached.
        QVERIFY(QFile::setPermissions(folderReadOnly ? folder : file,
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
        // The folder needs its write permission back before the temporary folder can be removed;
        // the guard sees to that even when a check fails and returns early.
        auto unlock = qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        // In a read-only folder a new name is tried, so no overwrite question comes up; for a
        // read-only file the existing file itself is the target.
        const QString target = folderReadOnly ? folder + QStringLiteral("/new.txt") : file;
        QString shown;
        QList<ModalDriver::Step> answers = {answerMessage(&shown, QMessageBox::Ok)};
        if (!folderReadOnly)
            answers.prepend(answerMessage(nullptr, QMessageBox::Yes)); // the file exists: the overwrite question
        save(target, 3, answers);
        // Every word of it in Japanese, the system's reason too.
        QCOMPARE(shown, QStringLiteral("ファイル \"%1\" を作成できません。アクセスが拒否されました.").arg(target));
        QCOMPARE(contentOf(file), QByteArray("old"));
        QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));
    }

    void rewriteWithinOneClockTickIsToldByItsBytes()
    {
        // Same inode, size and times: as after a rewrite within one tick of
        // the file system's clock. Only the bytes can tell.
        const QString file = path(QStringLiteral("doc.txt"));
        QVERIFY(writeFile(file, "abc"));
        // All stamps below share this one stat result, so they can differ in nothing but the bytes
        // they were made from: "abc" matches the file, while "abd" has the same length and still
        // counts as a change.
        const struct stat info = statOf(file);
        QVERIFY(!fileChangedSince(file, FileStamp::of(info, "abc")));
        QVERIFY(fileChangedSince(file, FileStamp::of(info, "abd")));
        // A file that is gone does not count as changed.
        QVERIFY(!fileChangedSince(path(QStringLiteral("gone.txt")), FileStamp::of(info, "abc")));
    }

    void saveUnderTheLongestNameThereIs()
    {
        // Room for the name, none for a longer one beside it.
        const QString file = path(QString(255 - 4, u'n') + QStringLiteral(".txt"));
        QVERIFY(m_window->amem()->setText(QStringLiteral("new")));
        save(file, 3);
        QCOMPARE(contentOf(file), QByteArray("\xEF\xBB\xBFnew"));
        QVERIFY(m_window->amem()->setText(QStringLiteral("again")));
        save(file, 3, {answerMessage(nullptr, QMessageBox::Yes)});
        QCOMPARE(contentOf(file), QByteArray("\xEF\xBB\xBF" "again"));
    }

    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. A read
    // that did not check the kind of file would hang here instead of failing.
    void readOfAPipeOrDeviceIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("file"); // empty: a FIFO of the test's own
        QTest::newRow("FIFO") << QString();
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero");
    }
    void readOfAPipeOrDeviceIsRefusedAtOnce()
    {
        QFETCH(QString, file);
        if (file.isEmpty()) {
            file = path(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(native(file).constData(), 0600), 0);
        }
        QVERIFY(m_window->amem()->setText(QStringLiteral("typed")));
        QString shown;
        read(file, 3, {answerMessage(&shown, QMessageBox::Ok)});
        QCOMPARE(shown, QStringLiteral("ファイル %1 は開けません。 通常のファイルではありません ").arg(file));
        QCOMPARE(m_window->amem()->text(), QStringLiteral("typed"));
        QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));
    }

    // Agreeing to overwrite is not enough: the save is refused after the Yes, and the name still
    // belongs to a FIFO afterwards, not to a regular file put in its place.
    void saveNeverReplacesAPipe()
    {
        const QString fifo = path(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(native(fifo).constData(), 0600), 0);
        QString shown;
        save(fifo, 3, {answerMessage(nullptr, QMessageBox::Yes), answerMessage(&shown, QMessageBox::Ok)});
        QCOMPARE(shown, QStringLiteral("ファイル \"%1\" を作成できません。通常のファイルではありません.").arg(fifo));
        QVERIFY(S_ISFIFO(statOf(fifo).st_mode));
        QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));
    }

    // Read a piece at a time, the file is refused by its size before a byte
    // of it is read.
    void fileLargerThanMemoryIsAnErrorAndBothTextsStay()
    {
        const HugeSparseFile huge;
        QVERIFY(huge.made());
        QVERIFY(m_window->amem()->setText(QStringLiteral("typed in A")));
        QVERIFY(m_window->bmem()->setText(QStringLiteral("typed in B")));

        // Through the button, as the user does: the failure leaves the
        // handler by the event loop.
        QString shown;
        ModalDriver driver({chooseFile(huge.path(), 3), answerMessage(&shown, QMessageBox::Ok)});
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("a01rdB")), Qt::LeftButton);
        QVERIFY(driver.finished());
        QCOMPARE(shown, QStringLiteral("テキストがメモの容量を超えています."));
        // The error must end in a message and not take the window down with it.
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->amem()->text(), QStringLiteral("typed in A"));
        QCOMPARE(m_window->bmem()->text(), QStringLiteral("typed in B"));
    }

    void saveKeepsOwnerModeAttributesAndLinks_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("one name") << false;
        QTest::newRow("two hard links") << true;
    }
    void saveKeepsOwnerModeAttributesAndLinks()
    {
        QFETCH(bool, hardLink);
        // The file has to belong to someone other than the process that saves it, or a lost owner
        // would go unnoticed.
        if (!runsAsRoot())
            QSKIP("giving a file to another user needs root; CI runs as root");
        const QString file = path(QStringLiteral("theirs.txt"));
        const QString other = path(QStringLiteral("other-name.txt"));
        QVERIFY(writeFile(file, "old"));
        QVERIFY(giveToNobody(file));
        // Read-only for everyone, which root may write all the same; the save must not loosen the
        // mode.
        QCOMPARE(::chmod(native(file).constData(), 0444), 0);
        QCOMPARE(::setxattr(native(file).constData(), "user.origin", "mail", 4, 0), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:daemon:r"), file}), 0);
        const QByteArray acl = accessControlListOf(file);
        // Makes sure that the entry was really set. Otherwise two empty answers from getfacl would
        // compare equal further down.
        QVERIFY2(acl.contains("user:daemon:r--"), acl.constData());
        if (hardLink)
            QCOMPARE(::link(native(file).constData(), native(other).constData()), 0);
        // Taken after the owner, mode, access list and link are all in place, so that it shows the
        // state the save has to preserve.
        const struct stat before = statOf(file);
        QVERIFY(m_window->amem()->setText(QStringLiteral("new")));

        save(file, 3, {answerMessage(nullptr, QMessageBox::Yes)});

        QCOMPARE(contentOf(file), QByteArray("\xEF\xBB\xBFnew"));
        const struct stat after = statOf(file);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        // Zeroed because getxattr adds no terminator: the 4 bytes of "mail" are followed by a 0
        // from here, which ends the string.
        char value[16] = {};
        QCOMPARE(::getxattr(native(file).constData(), "user.origin", value, sizeof value), 4);
        QCOMPARE(QByteArray(value), QByteArray("mail"));
        QCOMPARE(accessControlListOf(file), acl);
        // The second name shows the new text only if the shared file was rewritten in place; a new
        // file moved over the first name would leave the old bytes under this one.
        if (hardLink)
            QCOMPARE(contentOf(other), QByteArray("\xEF\xBB\xBFnew"));
        QCOMPARE(filesIn(m_dir->path()).size(), hardLink ? 2 : 1); // no temporary file left
        QCOMPARE(label("a01fnamL"), file);
    }

    // Bytes made a piece at a time are written as they come: the caller
    // learns their size and hash before the old file is touched, and the
    // stamp of what was written holds the same hash.
    void piecesAreWrittenAndTheirHashToldBeforeTheFileChanges_data()
    {
        // The hard link selects the way of writing, as a file with a second name cannot be
        // replaced without parting the two.
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("replaced by a new file") << false;
        QTest::newRow("rewritten in place") << true;
    }
    void piecesAreWrittenAndTheirHashToldBeforeTheFileChanges()
    {
        QFETCH(bool, hardLink);
        const QString file = path(QStringLiteral("pieces.txt"));
        QVERIFY(writeFile(file, "old"));
        if (hardLink)
            QCOMPARE(::link(native(file).constData(), native(path(QStringLiteral("other.txt"))).constData()), 0);
        // Lines of 0 to 299 letters, 742500 bytes with their breaks. Cut into pieces of 1000 this
        // makes 743 pieces, the last of 500 bytes, and the cuts fall anywhere within a line.
        std::string expected;
        for (int i = 0; i < 5000; ++i)
            expected += std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26)) + "\n";
        const auto source = [&expected](const PutBytes &put) {
            for (std::size_t at = 0; at < expected.size(); at += 1000)
                put(std::string_view(expected).substr(at, 1000));
        };
        std::optional<std::pair<std::size_t, std::uint64_t>> told;
        QByteArray fileWhenTold;
        // The callback reads the file at the moment it is told the size and hash. Finding "old"
        // there proves that the target was still untouched, in both ways of writing.
        const WriteResult written = writeFileSafely(file, source, [&](std::size_t size, std::uint64_t hash) {
            told = {size, hash};
            fileWhenTold = contentOf(file);
        });
        QVERIFY(written);
        QCOMPARE(contentOf(file), QByteArray::fromStdString(expected));
        QVERIFY(told);
        QCOMPARE(told->first, expected.size());
        QCOMPARE(told->second, nolva::contentHash(expected));
        QCOMPARE(fileWhenTold, QByteArray("old"));
        // Compared as an optional, so a stamp that carries no hash fails as well.
        QCOMPARE(written->contentHash, std::optional<std::uint64_t>(nolva::contentHash(expected)));
        QVERIFY(!fileChangedSince(file, *written));
    }

    void failedWriteInPlacePutsTheOldBytesBackAndNamesTheBackup()
    {
        // Two hard links: the file is rewritten in place. A file size limit
        // makes the write fail after its backup is made.
        const QString file = path(QStringLiteral("doc.txt"));
        QVERIFY(writeFile(file, "every byte of the old text"));
        QCOMPARE(::link(native(file).constData(), native(path(QStringLiteral("link.txt"))).constData()), 0);
        // Backups go below XDG_STATE_HOME. A folder of the test's own makes it possible to count
        // them and keeps them out of the user's state.
        QTemporaryDir state;
        const QByteArray oldState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
        auto restoreState = qScopeGuard([&] { qputenv("XDG_STATE_HOME", oldState); });
        // With the UTF-8 mark this is 5003 bytes, over the limit of 1000 set below, while the
        // backup of the 26 old bytes fits under it. So the backup succeeds and the write after it
        // fails.
        QVERIFY(m_window->amem()->setText(QString(5000, u'x')));

        QString shown;
        {
            // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets
            // the write fail with an error that the save can report.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old {};
            ::getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            // Only the soft limit is lowered: a process without privileges may raise it again up
            // to the hard limit, but could not raise the hard one.
            small.rlim_cur = 1000;
            ::setrlimit(RLIMIT_FSIZE, &small);
            auto restore = qScopeGuard([&] {
                ::setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, oldHandler);
            });
            save(file, 3, {answerMessage(nullptr, QMessageBox::Yes), answerMessage(&shown, QMessageBox::Ok)});
        }

        QCOMPARE(contentOf(file), QByteArray("every byte of the old text"));
        const QStringList backups = backupsIn(state.path() + QStringLiteral("/nolva"));
        // After a failed write the backup stays, though the old bytes are back in the file, and
        // the message tells the user its full path.
        QCOMPARE(backups.size(), 1);
        const QString backup = state.path() + QStringLiteral("/nolva/") + backups.first();
        QCOMPARE(contentOf(backup), QByteArray("every byte of the old text"));
        QVERIFY2(shown.startsWith(QStringLiteral("ストリームへの書き込みエラー: ファイルが大きすぎます")), qPrintable(shown));
        QVERIFY2(shown.contains(backup), qPrintable(shown));
        QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));
    }

    // Runs in two halves. As root it mounts the folder, prepares the file and starts the test
    // again as nobody; that second run finds the folder through NOLVA_TEST_FOLDER and does the
    // save.
    void saveInAFolderThatTakesNoNewFileWritesInPlace_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("room enough") << false;
        QTest::newRow("disk full") << true;
    }
    void saveInAFolderThatTakesNoNewFileWritesInPlace()
    {
        QFETCH(bool, diskFull);
        if (runsAsRoot()) {
            // A small file system whose folder belongs to root, holding a
            // file that belongs to nobody.
            ScratchMount mount(QStringLiteral("size=64k,mode=0755"));
            QVERIFY(mount.mounted());
            const QString file = mount.path(QStringLiteral("doc.txt"));
            QVERIFY(writeFile(file, "every byte of the old text"));
            QVERIFY(giveToNobody(file));
            if (diskFull)
                mount.fillUp();
            QProcessEnvironment folder;
            folder.insert(QStringLiteral("NOLVA_TEST_FOLDER"), mount.folder());
            QVERIFY(passesAsNobody(folder));
            // With a full disk the file that fills it is counted beside doc.txt.
            QCOMPARE(filesIn(mount.folder()).size(), diskFull ? 2 : 1); // no temporary file left
            return;
        }
        const QString folder = qEnvironmentVariable("NOLVA_TEST_FOLDER");
        if (folder.isEmpty())
            QSKIP("run by the root run of this test, which prepares the folder");
        const QString file = folder + QStringLiteral("/doc.txt");
        // 200000 letters exceed the 64k of the whole file system, so the write has to fail
        // whatever room the old text gives back.
        QVERIFY(m_window->amem()->setText(diskFull ? QString(200000, u'x') : QStringLiteral("new")));

        QString shown;
        QList<ModalDriver::Step> answers = {answerMessage(nullptr, QMessageBox::Yes)};
        if (diskFull)
            answers << answerMessage(&shown, QMessageBox::Ok);
        save(file, 3, answers);

        const QString state = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/nolva");
        if (diskFull) {
            QVERIFY2(shown.startsWith(QStringLiteral("ストリームへの書き込みエラー: ディスクに十分な空き領域がありません")),
                     qPrintable(shown));
            QCOMPARE(contentOf(file), QByteArray("every byte of the old text"));
            QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));
        } else {
            QCOMPARE(contentOf(file), QByteArray("\xEF\xBB\xBFnew"));
            QCOMPARE(label("a01fnamL"), file);
            QVERIFY(backupsIn(state).isEmpty()); // the backup is gone once the text is in place
        }
    }

    void saveThatCannotCreateTheFileSaysSo()
    {
        ScratchMount mount(QStringLiteral("size=64k"));
        if (!mount.mounted())
            QSKIP("needs root to mount a read-only file system");
        // Remounted only after mounting, so the file system refuses the new file even to root. The
        // name is new, hence no overwrite question is expected.
        mount.remountReadOnly();
        const QString file = mount.path(QStringLiteral("new.txt"));
        QString shown;
        save(file, 3, {answerMessage(&shown, QMessageBox::Ok)});
        QVERIFY2(shown.startsWith(QStringLiteral("ファイル \"%1\" を作成できません。").arg(file)), qPrintable(shown));
        QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));
        // Neither the label nor the bound name may take over a file that was never created.
        QVERIFY(m_window->fileNameA().isEmpty());
    }

    void saveOnAFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("a long text") << 200000;
        // 13 bytes with the mark, fewer than the 26 of the old text. It shows that even a text
        // that would fit into the old file's space must not cost the old bytes when the disk is
        // full.
        QTest::newRow("a short text on a disk already full") << 10;
    }
    void saveOnAFullDiskKeepsTheOldFile()
    {
        QFETCH(int, length);
        ScratchMount mount(QStringLiteral("size=64k"));
        if (!mount.mounted())
            QSKIP("needs root to mount a small file system");
        const QString file = mount.path(QStringLiteral("doc.txt"));
        QVERIFY(writeFile(file, "every byte of the old text"));
        mount.fillUp();
        QVERIFY(m_window->amem()->setText(QString(length, u'x')));

        QString shown;
        save(file, 3, {answerMessage(nullptr, QMessageBox::Yes), answerMessage(&shown, QMessageBox::Ok)});

        QVERIFY2(shown.startsWith(QStringLiteral("ストリームへの書き込みエラー")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("ディスクに十分な空き領域がありません")), qPrintable(shown));
        QCOMPARE(contentOf(file), QByteArray("every byte of the old text"));
        QCOMPARE(label("a01fnamL"), QStringLiteral("a01fnamL"));
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in a .cpp and not in
// a header.
NOLVA_UI_TEST_MAIN(ReadSaveTest)
#include "ReadSaveTest.moc"
