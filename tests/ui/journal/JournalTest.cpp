#include "ui/mainwindow/nolvaU.h"

#include "core/document/DocumentFile.h"
#include "core/session/Journal.h"
#include "core/text/Encoding.h"
#include "core/text/TextFile.h"
#include "ui/document/DocumentModel.h"
#include "ui/journal/JournalFolder.h"
#include "ui/journal/JournalWriter.h"
#include "ModalDriver.h"
#include "ShownWindow.h"
#include "TestFiles.h"
#include "ui/editor/SlotEditor.h"
#include "ui/editor/TextView.h"
#include "ui/search/SlotSearch.h"
#include "UiTestMain.h"
#include "Unprivileged.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/stat.h>

namespace {

QString stateFolder()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/nolva");
}

QStringList journalFiles(const QString &pattern)
{
    return QDir(stateFolder()).entryList({pattern}, QDir::Files);
}

// Slot A's journal base, or an empty name while it has none.
QString journalBaseA()
{
    const QStringList bases = journalFiles(QStringLiteral("journal-*-A.base"));
    return bases.size() == 1 ? stateFolder() + u'/' + bases.first() : QString();
}

std::optional<nolva::JournalFileBase> fileBaseOf(const QString &base)
{
    return nolva::readJournalFileBase(contentOf(base).toStdString());
}

// What a journal gives back: a base that names its file is read from the
// file, as a recovery reads it.
nolva::JournalRecovery recoveryOf(const QString &base)
{
    const std::string log = contentOf(base.chopped(5) + QStringLiteral(".log")).toStdString();
    const std::optional<nolva::JournalFileBase> named = fileBaseOf(base);
    if (!named)
        return nolva::recoverJournal(contentOf(base).toStdString(), log);
    const std::string file = contentOf(QString::fromStdString(named->header.path)).toStdString();
    auto text = nolva::readTextTree(file, nolva::encodingFromIndex(named->header.encodingIndex));
    if (!text || nolva::SummedBytes::of(file) != named->fileBytes)
        return {std::nullopt, nolva::JournalDamage::BadBase};
    return nolva::recoverJournal(named->header, std::move(*text), log);
}

// The text slot A's journal gives back, or nothing while it has none.
std::optional<std::u16string> journaledTextA()
{
    const QString base = journalBaseA();
    if (base.isEmpty())
        return std::nullopt;
    const nolva::JournalRecovery recovery = recoveryOf(base);
    if (!recovery.journal)
        return std::nullopt;
    return recovery.journal->text;
}

// Long enough for its journal to name the file at first: 1.2 Mi characters.
QByteArray bigDocument()
{
    return QStringLiteral("あいうえお\n").repeated(200000).toUtf8();
}

QMessageBox *passingError(QWidget &window)
{
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("passingError"));
    return box && box->isVisible() ? box : nullptr;
}

// The journals left behind offered to the window, the one message asked
// answered with `button`: the message's text, or nothing when none came.
std::optional<QString> recoverAnswering(TnolvaF &window, int button)
{
    QString message;
    ModalDriver driver({answerMessage(&message, button)});
    window.recoverLeftBehindJournals();
    if (!driver.finished())
        return std::nullopt;
    return message;
}

} // namespace

class JournalTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // A window that restores doc.txt into slot A, written with these bytes
    // first unless they are null.
    std::unique_ptr<TnolvaF> windowOnDocument(const QByteArray &bytes)
    {
        QFile doc(path(QStringLiteral("doc.txt")));
        if (!bytes.isNull() && (!doc.open(QIODevice::WriteOnly) || doc.write(bytes) != bytes.size()))
            return nullptr;
        doc.close();
        QFile session(path(QStringLiteral("nolva.dat")));
        if (!session.open(QIODevice::WriteOnly))
            return nullptr;
        session.write("0,0,600,700\r\nAPG," + doc.fileName().toUtf8() + ",3,0\r\n");
        session.close();
        return shownWindow(TnolvaF::StartMode::RestoreSession);
    }

    static void typeAtEnd(TnolvaF &window, const QString &text)
    {
        SlotEditor *editor = window.amem();
        editor->setSelStart(editor->text().size());
        editor->widget()->setFocus();
        QTest::keyClicks(editor->widget(), text);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }
    void cleanup()
    {
        QDir::setCurrent(m_startDir);
        m_dir.reset();
        for (const QString &name : journalFiles(QStringLiteral("journal-*")))
            QFile::remove(stateFolder() + u'/' + name);
    }

    void typedTextComesBackAsAnEditThatCanBeUndone()
    {
        auto first = windowOnDocument("abc");
        QVERIFY(first);
        typeAtEnd(*first, QStringLiteral("XY"));
        QTRY_VERIFY_WITH_TIMEOUT(journaledTextA() == u"abcXY", 10000);
        first.reset(); // gone without its close, as after a crash

        auto second = windowOnDocument(QByteArray()); // the file as the first program left it
        QVERIFY(second);
        const std::optional<QString> question = recoverAnswering(*second, QMessageBox::Yes);
        QVERIFY(question);
        QVERIFY2(question->contains(QStringLiteral("ページA のファイル %1").arg(path(QStringLiteral("doc.txt")))),
                 qPrintable(*question));
        QVERIFY2(!question->contains(QStringLiteral("変更されています")), qPrintable(*question));
        QCOMPARE(second->amem()->text(), QStringLiteral("abcXY"));
        QCOMPARE(second->fileNameA(), path(QStringLiteral("doc.txt")));
        QVERIFY(second->amem()->canUndo());
        second->acUndoExecute();
        QCOMPARE(second->amem()->text(), QStringLiteral("abc"));
        QCOMPARE(journalFiles(QStringLiteral("journal-*-A.base")).size(), 1); // this program's own
    }

    // A step of many edits (Replace All, its undo, a move of text) comes
    // back whole; a Replace All is journaled as its edits, not as the whole
    // stretch they lie in.
    void stepsOfManyEditsComeBackWhole()
    {
        QByteArray bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += i % 10 ? "日本語の文章です。\r\n" : "日本語の文章 abc です。\r\n";
        auto window = windowOnDocument(bytes);
        QVERIFY(window);
        SlotEditor &editor = *window->amem();
        const auto journaledIsShown = [&] { return journaledTextA() == editor.text().toStdU16String(); };

        QVERIFY(replaceAllInSlot(editor, QStringLiteral("abc"), QStringLiteral("wxyz"), true));
        QTRY_VERIFY_WITH_TIMEOUT(journaledIsShown(), 10000);
        const QStringList logs = journalFiles(QStringLiteral("journal-*-A.log"));
        QCOMPARE(logs.size(), 1);
        const qint64 logSize = QFileInfo(stateFolder() + u'/' + logs.first()).size();
        QVERIFY2(logSize < bytes.size() / 4, qPrintable(QString::number(logSize)));

        window->acUndoExecute();
        QTRY_VERIFY_WITH_TIMEOUT(journaledIsShown(), 10000);
        DocumentModel &document = qobject_cast<TextView *>(editor.widget())->document();
        document.move(0, editor.lineIndex(3), editor.lineIndex(20)); // lines moved down: edits out of order
        QTRY_VERIFY_WITH_TIMEOUT(journaledIsShown(), 10000);
        const int from = editor.lineIndex(30);
        document.move(from, editor.lineIndex(32) - from, editor.lineIndex(5)); // and up
        QTRY_VERIFY_WITH_TIMEOUT(journaledIsShown(), 10000);
    }

    void twoJournalsForOnePageLoseNeither()
    {
        // Two programs on the same page ended without their close.
        for (const QString &typed : {QStringLiteral("1"), QStringLiteral("2")}) {
            auto ended = windowOnDocument("abc");
            QVERIFY(ended);
            typeAtEnd(*ended, typed);
            QTRY_VERIFY_WITH_TIMEOUT(journalFiles(QStringLiteral("journal-*-A.log")).size() == typed.toInt(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(contentOf(stateFolder() + u'/' + journalFiles(QStringLiteral("journal-*-A.log")).last()).size() > 0, 10000);
        }
        const QStringList leftBehind = journalFiles(QStringLiteral("journal-*-A.base"));
        QCOMPARE(leftBehind.size(), 2);

        // Yes to the first: the page takes it; the second stays for later.
        QString taken;
        {
            auto second = windowOnDocument(QByteArray());
            QVERIFY(second);
            ModalDriver driver({answerMessage(nullptr, QMessageBox::Yes)});
            second->recoverLeftBehindJournals();
            QVERIFY(driver.finished());
            taken = second->amem()->text();
            QVERIFY(taken == QStringLiteral("abc1") || taken == QStringLiteral("abc2"));
            second->close(); // written back, its own journal gone
        }

        // The next start offers the other one.
        auto third = windowOnDocument(QByteArray());
        QVERIFY(third);
        ModalDriver again({answerMessage(nullptr, QMessageBox::Yes)});
        third->recoverLeftBehindJournals();
        QVERIFY(again.finished());
        QCOMPARE(third->amem()->text(), taken == QStringLiteral("abc1") ? QStringLiteral("abc2") : QStringLiteral("abc1"));
        QCOMPARE(journalFiles(QStringLiteral("journal-*-A.base")).size(), 1); // the third's own
    }

    void questionSaysWhenTheFileChangedSince()
    {
        auto first = windowOnDocument("abc");
        QVERIFY(first);
        typeAtEnd(*first, QStringLiteral("XY"));
        QTRY_VERIFY_WITH_TIMEOUT(journaledTextA() == u"abcXY", 10000);
        first.reset();

        auto second = windowOnDocument("theirs");
        QVERIFY(second);
        const std::optional<QString> question = recoverAnswering(*second, QMessageBox::No);
        QVERIFY(question);
        QVERIFY2(question->contains(QStringLiteral("変更されています")), qPrintable(*question));
        QCOMPARE(second->amem()->text(), QStringLiteral("theirs"));
        QVERIFY(journalFiles(QStringLiteral("journal-*.base")).isEmpty()); // No discards it
    }

    // A big text as read from its file: the first key writes a base that
    // names the file's bytes, not the whole text; the whole text follows,
    // so that the typing outlives a change to the file.
    void aBigTextsBaseNamesItsFileUntilTheWholeTextGoes()
    {
        auto first = windowOnDocument(bigDocument());
        QVERIFY(first);
        typeAtEnd(*first, QStringLiteral("XY"));
        const std::u16string typed = first->amem()->text().toStdU16String();
        // Looked for by its few bytes alone: it stands for two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(fileBaseOf(journalBaseA()), 10000);
        QVERIFY(journaledTextA() == typed);

        QVERIFY(writeFile(path(QStringLiteral("doc.txt")), "theirs"));
        QTRY_VERIFY_WITH_TIMEOUT(!fileBaseOf(journalBaseA()) && journaledTextA() == typed, 20000);
        first.reset(); // gone without its close, as after a crash

        auto second = windowOnDocument(QByteArray());
        QVERIFY(second);
        const std::optional<QString> question = recoverAnswering(*second, QMessageBox::Yes);
        QVERIFY(question);
        QVERIFY2(question->contains(QStringLiteral("変更されています")), qPrintable(*question));
        QCOMPARE(second->amem()->text().toStdU16String(), typed);
    }

    // A program that ended while its base named the file: the file's
    // bytes, still there, give the typing back; once they have changed,
    // the user learns it is lost and the journal is kept aside.
    void aCrashWhileTheBaseNamesItsFile_data()
    {
        QTest::addColumn<bool>("fileChanged");
        QTest::newRow("file as read") << false;
        QTest::newRow("file changed") << true;
    }
    void aCrashWhileTheBaseNamesItsFile()
    {
        QFETCH(bool, fileChanged);
        const QByteArray bytes = bigDocument();
        auto first = windowOnDocument(bytes);
        QVERIFY(first);
        const QString read = first->amem()->text();
        typeAtEnd(*first, QStringLiteral("XY"));
        const std::u16string typed = first->amem()->text().toStdU16String();
        QTRY_VERIFY_WITH_TIMEOUT(journaledTextA() == typed, 10000);
        first.reset();
        // The base as it was before the typing paused, however long the
        // wait above took.
        const QString base = journalBaseA();
        const nolva::JournalFileBase named{recoveryOf(base).journal->header, nolva::SummedBytes::of(bytes.toStdString()),
                                           static_cast<std::uint64_t>(read.size())};
        QVERIFY(writeFile(base, QByteArray::fromStdString(nolva::journalFileBaseContent(named))));

        auto second = windowOnDocument(fileChanged ? QByteArray("theirs") : QByteArray());
        QVERIFY(second);
        const std::optional<QString> told = recoverAnswering(*second, fileChanged ? QMessageBox::Ok : QMessageBox::Yes);
        QVERIFY(told);
        if (fileChanged) {
            QVERIFY2(told->contains(QStringLiteral("元に戻せません")), qPrintable(*told));
            QCOMPARE(second->amem()->text(), QStringLiteral("theirs"));
            QCOMPARE(journalFiles(QStringLiteral("journal-*-A.base.damaged")).size(), 1);
            QCOMPARE(journalFiles(QStringLiteral("journal-*-A.log.damaged")).size(), 1);
        } else {
            QCOMPARE(second->amem()->text().toStdU16String(), typed);
            second->acUndoExecute();
            QCOMPARE(second->amem()->text(), read);
        }
    }

    void journalsAreTheUsersAloneWhateverTheUmask()
    {
        const mode_t umaskBefore = ::umask(0);
        auto restore = qScopeGuard([&] { ::umask(umaskBefore); });
        auto window = windowOnDocument("abc");
        QVERIFY(window);
        typeAtEnd(*window, QStringLiteral("secret"));
        QTRY_VERIFY_WITH_TIMEOUT(journaledTextA() == u"abcsecret", 10000);
        for (const QString &name : journalFiles(QStringLiteral("journal-*"))) {
            struct stat info {};
            QVERIFY(::stat(QFile::encodeName(stateFolder() + u'/' + name).constData(), &info) == 0);
            QCOMPARE(info.st_mode & 07777, mode_t(0600));
        }
    }

    void aStateFolderThatCannotBeUsedIsToldAndReplaced()
    {
        // Where a file stands in the way, no one can make the folder.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString blocker = home.filePath(QStringLiteral("state"));
        QVERIFY(writeFile(blocker, "a file"));
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", blocker.toLocal8Bit());
        auto restoreHome = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR"); // the private folder is then /tmp/nolva-<uid>
        auto restoreRuntime = qScopeGuard([&] {
            if (!runtime.isNull())
                qputenv("XDG_RUNTIME_DIR", runtime);
        });

        auto window = windowOnDocument("abc");
        QVERIFY(window);
        window->recoverLeftBehindJournals(); // at start
        QVERIFY(passingError(*window));
        QVERIFY2(passingError(*window)->text().contains(blocker), qPrintable(passingError(*window)->text()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // The journal goes on in a private folder of the program's own.
        typeAtEnd(*window, QStringLiteral("XY"));
        const auto journaled = [] {
            const QDir folder(QStringLiteral("/tmp/nolva-%1").arg(::geteuid()));
            for (const QString &name : folder.entryList({QStringLiteral("journal-*-A.base")}, QDir::Files)) {
                const QString base = folder.filePath(name);
                const auto recovery = nolva::recoverJournal(
                    contentOf(base).toStdString(), contentOf(base.chopped(5) + QStringLiteral(".log")).toStdString());
                if (recovery.journal && recovery.journal->text == u"abcXY")
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(journaled(), 10000);
        window->close();
    }

    void leftoversOfEndedProgramsAreRemovedAtStart()
    {
        pid_t ended = 4000000;
        while (::kill(ended, 0) == 0 || errno != ESRCH)
            --ended;
        QVERIFY(QDir().mkpath(stateFolder()));
        const QString folder = stateFolder() + u'/';
        const QStringList leftovers = {QStringLiteral(".journal-%1-0000abcd-A.base.nolva-Ab12Cd").arg(ended),
                                       QStringLiteral("closing-%1").arg(ended),
                                       QStringLiteral(".closing-%1.nolva-Ab12Cd").arg(ended)};
        const QString running = QStringLiteral("closing-%1").arg(::getpid()); // a program in its close
        for (const QString &name : leftovers + QStringList{running})
            QVERIFY(writeFile(folder + name, "half"));

        // Beside the documents and the session file: the new bytes of a
        // write that was killed, and of one going on now.
        const QStringList besideGone = {QStringLiteral(".doc.txt.nolva-%1-Ab12Cd").arg(ended),
                                        QStringLiteral(".nolva.dat.nolva-%1-Ab12Cd").arg(ended)};
        const QStringList besideKept = {QStringLiteral(".doc.txt.nolva-%1-Ab12Cd").arg(::getpid()),
                                        QStringLiteral(".other.txt.nolva-%1-Ab12Cd").arg(ended)};
        for (const QString &name : besideGone + besideKept)
            QVERIFY(writeFile(path(name), "half"));

        auto window = windowOnDocument("abc"); // restores, reading the ledgers
        QVERIFY(window);
        window->recoverLeftBehindJournals();
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(folder + name), qPrintable(name));
        QVERIFY(QFile::exists(folder + running));
        QFile::remove(folder + running);
        for (const QString &name : besideGone)
            QVERIFY2(!QFile::exists(path(name)), qPrintable(name));
        for (const QString &name : besideKept)
            QVERIFY2(QFile::exists(path(name)), qPrintable(name));
    }

    void aDamagedLastRecordGivesTheEditsBeforeIt()
    {
        auto first = windowOnDocument("abc");
        QVERIFY(first);
        typeAtEnd(*first, QStringLiteral("X"));
        QTRY_VERIFY_WITH_TIMEOUT(journaledTextA() == u"abcX", 10000);
        typeAtEnd(*first, QStringLiteral("Y"));
        QTRY_VERIFY_WITH_TIMEOUT(journaledTextA() == u"abcXY", 10000);
        first.reset();
        // One byte of the last record's text flipped, as a failing disk may.
        const QString log = stateFolder() + u'/' + journalFiles(QStringLiteral("journal-*-A.log")).first();
        QByteArray bytes = contentOf(log);
        bytes[bytes.lastIndexOf("Y\0")] = 'Z';
        QFile damaged(log);
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write(bytes) == bytes.size());
        damaged.close();

        auto second = windowOnDocument(QByteArray());
        QVERIFY(second);
        const std::optional<QString> question = recoverAnswering(*second, QMessageBox::Yes);
        QVERIFY(question);
        QVERIFY2(question->contains(QStringLiteral("壊れていた")), qPrintable(*question));
        QCOMPARE(second->amem()->text(), QStringLiteral("abcX"));
        // The damaged journal is kept aside for the user.
        QCOMPARE(journalFiles(QStringLiteral("journal-*.log.damaged")).size(), 1);
    }

    // A save that wrote the file and was stopped before its journal went:
    // the file holds the journal's text, so there is nothing to ask.
    void aJournalOfTextTheFileHoldsIsNotOffered()
    {
        auto first = windowOnDocument("abc");
        QVERIFY(first);
        typeAtEnd(*first, QStringLiteral("XY"));
        QTRY_VERIFY_WITH_TIMEOUT(journaledTextA() == u"abcXY", 10000);
        first.reset();
        const std::string written = nolva::textFileContent(u"abcXY", nolva::encodingFromIndex(3));

        auto second = windowOnDocument(QByteArray::fromStdString(written));
        QVERIFY(second);
        ModalDriver driver({}); // no question
        second->recoverLeftBehindJournals();
        QVERIFY(driver.finished());
        QCOMPARE(second->amem()->text(), QStringLiteral("abcXY"));
        QVERIFY(journalFiles(QStringLiteral("journal-*.base")).isEmpty());
    }

    // A program that ended with its journals kept removes its lock file:
    // of two programs started after it, only one may offer them.
    void journalsWithoutTheirLockAreClaimedOnce()
    {
        QVERIFY(QDir().mkpath(stateFolder()));
        QVERIFY(writeFile(stateFolder() + QStringLiteral("/journal-1-0000abcd-A.base"), "base"));
        std::optional<JournalFolder> one = JournalFolder::open();
        std::optional<JournalFolder> two = JournalFolder::open();
        QVERIFY(one && two);
        QCOMPARE(one->claimLeftBehind().size(), std::size_t{1});
        QCOMPARE(two->claimLeftBehind().size(), std::size_t{0});
        one->releaseClaimed(); // left unanswered: the next one may ask
        QCOMPARE(two->claimLeftBehind().size(), std::size_t{1});
    }

    // State files the system never filled (a hole, as a sparse file or a
    // power loss leaves) cost no read of their size: a base too big for any
    // text is set aside unread, and a log of zeros holds no edit.
    void hugeStateFilesAreNotRead()
    {
        QVERIFY(QDir().mkpath(stateFolder()));
        const QString folder = stateFolder() + u'/';
        const auto sparse = [](const QString &path, qint64 size) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.resize(size);
        };
        QVERIFY(sparse(folder + QStringLiteral("journal-1-0000abcd-A.base"), 8ll << 30));
        nolva::JournalHeader header;
        header.slot = 'B';
        QVERIFY(writeFile(folder + QStringLiteral("journal-2-0000abcd-B.base"),
                          QByteArray::fromStdString(nolva::journalBaseContent(header, u"text"))));
        QVERIFY(sparse(folder + QStringLiteral("journal-2-0000abcd-B.log"), 2ll << 30));

        auto window = windowOnDocument("abc");
        QVERIFY(window);
        const std::optional<QString> told = recoverAnswering(*window, QMessageBox::Ok);
        QVERIFY(told);
        QVERIFY2(told->contains(QStringLiteral("journal-1-0000abcd-A.base")), qPrintable(*told));
        QCOMPARE(journalFiles(QStringLiteral("journal-1-0000abcd-A.base.damaged")).size(), 1);
        QVERIFY(journalFiles(QStringLiteral("journal-2-*")).isEmpty()); // no edit: nothing to offer
    }

    // A journal the user did not write (root's, left in the user's folder
    // by a program root ran there) is left for its owner: not offered, not
    // set aside. Prepared by root, checked by the user nobody.
    void anotherUsersJournalIsLeftAlone()
    {
        const QString journalName = QStringLiteral("journal-1-0000abcd-A.base");
        if (runsAsRoot()) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
            const QString state = dir.filePath(QStringLiteral("state"));
            const QString folder = state + QStringLiteral("/nolva");
            QVERIFY(QDir().mkpath(folder) && giveToNobody(state) && giveToNobody(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
            // Readable by all: only its owner tells that it is not the user's.
            const QString base = folder + u'/' + journalName;
            nolva::JournalHeader header;
            QVERIFY(writeFile(base, QByteArray::fromStdString(nolva::journalBaseContent(header, u"theirs"))));
            QVERIFY(writeFile(base.chopped(5) + QStringLiteral(".log"),
                              QByteArray::fromStdString(nolva::journalEditRecord({0, 0, 0, u"x"}))));
            QVERIFY(::chmod(QFile::encodeName(base).constData(), 0644) == 0);
            QVERIFY(::chmod(QFile::encodeName(base.chopped(5) + QStringLiteral(".log")).constData(), 0644) == 0);
            QProcessEnvironment environment;
            environment.insert(QStringLiteral("NOLVA_TEST_FOLDER"), state);
            QVERIFY(passesAsNobody(environment));
            QVERIFY(QFile::exists(base));
            QVERIFY(QDir(folder).entryList({QStringLiteral("*.damaged")}, QDir::Files).isEmpty());
            return;
        }
        const QString state = qEnvironmentVariable("NOLVA_TEST_FOLDER");
        if (state.isEmpty())
            QSKIP("run by the root run of this test, which prepares the folder");
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state.toLocal8Bit());
        auto restoreHome = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });

        auto window = windowOnDocument("abc");
        QVERIFY(window);
        ModalDriver driver({}); // no question, no error
        window->recoverLeftBehindJournals();
        QVERIFY(driver.finished());
        QCOMPARE(window->amem()->text(), QStringLiteral("abc"));
        QCOMPARE(journalFiles(journalName).size(), 1);
        window->close();
    }

    void aLogIsMadeAfreshAfterItsBase()
    {
        // The first records after a base make its log: a file found under
        // the log's name is none of this base's, and gets no typed text.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        JournalWriter writer;
        QSignalSpy failures(&writer, &JournalWriter::failed);
        const JournalWriter::Files files{dir.filePath(QStringLiteral("A.base")), dir.filePath(QStringLiteral("A.log"))};
        writer.writeBase(files, nolva::JournalHeader{}, nolva::TextTree::fromText(u"abc"));
        writer.waitUntilDone();
        QVERIFY(QFile::exists(files.base) && !QFile::exists(files.log));
        // Even the user's own and private: a log made for this base alone.
        QVERIFY(writeFile(files.log, "planted"));
        QVERIFY(::chmod(QFile::encodeName(files.log).constData(), 0600) == 0);
        writer.append(files, nolva::journalEditRecord({0, 0, 0, u"x"}));
        writer.waitUntilDone();
        QCOMPARE(contentOf(files.log), QByteArray("planted"));
        QTRY_COMPARE(failures.count(), 1);

        // Without it, the log is made, and later records follow in it.
        QVERIFY(QFile::remove(files.log));
        writer.writeBase(files, nolva::JournalHeader{}, nolva::TextTree::fromText(u"abc"));
        writer.append(files, nolva::journalEditRecord({0, 0, 0, u"x"}));
        writer.append(files, nolva::journalEditRecord({0, 1, 0, u"y"}));
        writer.waitUntilDone();
        QCOMPARE(contentOf(files.log), QByteArray::fromStdString(nolva::journalEditRecord({0, 0, 0, u"x"}) +
                                                                  nolva::journalEditRecord({0, 1, 0, u"y"})));
        QCOMPARE(QFile::permissions(files.log) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void fullDiskDuringJournalingLosesNothing()
    {
        ScratchMount mount(QStringLiteral("size=64k"));
        if (!mount.mounted())
            QSKIP("needs root to mount a small file system");
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", mount.folder().toLocal8Bit());
        auto restoreHome = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });

        auto window = windowOnDocument("abc");
        QVERIFY(window);
        mount.fillUp();
        typeAtEnd(*window, QStringLiteral("XY"));
        // Told beside the window, taking no key: typing goes on into the text.
        QTRY_VERIFY_WITH_TIMEOUT(passingError(*window), 10000);
        const QString shown = passingError(*window)->text();
        QVERIFY2(shown.startsWith(QStringLiteral("編集内容の控えを ")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("ディスクに十分な空き領域がありません")), qPrintable(shown));
        QVERIFY(!passingError(*window)->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        typeAtEnd(*window, QStringLiteral("W"));
        QCOMPARE(contentOf(path(QStringLiteral("doc.txt"))), QByteArray("abc"));
        QCOMPARE(window->amem()->text(), QStringLiteral("abcXYW"));

        // Room again: the next write holds every edit, the ones that failed too.
        QVERIFY(QFile::remove(mount.path(QStringLiteral("filler"))));
        typeAtEnd(*window, QStringLiteral("Z"));
        QTRY_VERIFY_WITH_TIMEOUT(journaledTextA() == u"abcXYWZ", 10000);
        window->close(); // a close that ends normally leaves no journal
        QTRY_VERIFY(journalFiles(QStringLiteral("journal-*.base")).isEmpty());
        QCOMPARE(contentOf(path(QStringLiteral("doc.txt"))), QByteArray("\xEF\xBB\xBF" "abcXYWZ"));
    }
};

NOLVA_UI_TEST_MAIN(JournalTest)
#include "JournalTest.moc"
