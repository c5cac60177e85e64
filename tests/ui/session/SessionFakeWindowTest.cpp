// The session against a window of the test's own: what it reads from and
// writes to the window, and the questions it asks through it.

#include "SlotOnPage.h"
#include "TestFiles.h"
#include "ui/editor/SlotEditor.h"
#include "ui/session/SessionRestore.h"
#include "ui/session/SessionWindow.h"
#include "ui/session/SessionWriteBack.h"
#include "UiTestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using nolva::SlotTag;

// Records what the session does to the window, and answers its questions
// as told.
class FakeWindow : public SessionWindow
{
public:
    SlotOnPage a{QStringLiteral("a01fnamL")};
    SlotOnPage b{QStringLiteral("b01fnamL")};
    // Kept in call order, so a comparison with a list also checks the order in which the bounds
    // are set.
    std::vector<std::pair<int, int>> boundsSet; // (which, value)
    bool keptOnScreen = false;
    // Stays -1, which is no index, unless the session sets it.
    int openEncoding = -1;
    // Index 3 makes the write-back produce UTF-8 with a mark; tests that compare plain bytes
    // switch to 0.
    int saveEncoding = 3;
    QStringList overwriteQuestions;
    bool overwriteAnswer = false;
    QStringList writerQuestions;
    SlotTag writerProposed = SlotTag::A;
    SlotTag writerAnswer = SlotTag::A;

    DocumentSlot &slot(SlotTag tag) override { return tag == SlotTag::A ? a.slot : b.slot; }
    nolva::WindowBounds bounds() const override { return {1, 2, 300, 400}; }
    void setBound(const nolva::SetBound &bound) override
    {
        // The enum is stored as a plain int, so tests can list the expected calls as number pairs.
        boundsSet.emplace_back(static_cast<int>(bound.which), bound.value);
    }
    void keepOnScreen() override { keptOnScreen = true; }
    void setOpenEncodingIndex(int index) override { openEncoding = index; }
    int saveEncodingIndex() const override { return saveEncoding; }
    bool userAllowsOverwrite(const QString &path) override
    {
        // Every question is appended, so a test can tell one question from two and from none.
        overwriteQuestions << path;
        return overwriteAnswer;
    }
    SlotTag userChoosesWriter(const QString &path, SlotTag proposed) override
    {
        writerQuestions << path;
        writerProposed = proposed;
        return writerAnswer;
    }
};

} // namespace

class SessionFakeWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first, while the folder its slots' files lie in
    // still exists.
    std::unique_ptr<FakeWindow> m_window;

    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    QString sessionFile() const { return path(QStringLiteral("nolva.dat")); }

    // Slot A (and B) read from the file, as a read or a restore leaves them.
    void open(DocumentSlot &slot, const QString &name)
    {
        // A failing QVERIFY returns from this helper alone; the calling test goes on, already
        // marked as failed.
        QVERIFY(slot.loadFile(path(name), nolva::Encoding::Utf8));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_window = std::make_unique<FakeWindow>();
        QVERIFY(writeFile(path(QStringLiteral("a.txt")), "alpha"));
    }

    void aStampOfAGoneFileNeverMakesTwoFilesOne()
    {
        // Slot B's file is deleted and its inode number goes to slot A's
        // file (the kernel reuses freed numbers): the stamps taken at the
        // reads say one file, the files as they are now say two.
        QVERIFY(writeFile(path(QStringLiteral("b.txt")), "beta"));
        open(m_window->a.slot, QStringLiteral("a.txt"));
        open(m_window->b.slot, QStringLiteral("b.txt"));
        QVERIFY(QFile::remove(path(QStringLiteral("b.txt"))));
        // Copying the stamp stands in for the reused inode number, which a test cannot bring about
        // at will.
        m_window->b.slot.stamp = m_window->a.slot.stamp;
        QVERIFY(!m_window->a.slot.sameFileAs(m_window->b.slot));
        QVERIFY(writeBackSession(sessionFile(), *m_window));
        // If the two slots were taken for one file, a single write would serve both and b.txt
        // would stay deleted. Instead it is made anew from slot B's text, in the save encoding.
        QCOMPARE(contentOf(path(QStringLiteral("b.txt"))), QByteArray("\xEF\xBB\xBF" "beta"));
        // Two names of one file are still one file.
        QVERIFY(QFile::link(path(QStringLiteral("a.txt")), path(QStringLiteral("link.txt"))));
        // On Unix QFile::link makes a symbolic link, so the slots hold different paths that lead
        // to the same file.
        open(m_window->b.slot, QStringLiteral("link.txt"));
        QVERIFY(m_window->a.slot.sameFileAs(m_window->b.slot));
    }

    void restoreSetsBoundsEncodingAndDocumentThroughTheWindow()
    {
        // The first line holds the four bounds; each later line holds a slot tag, a path, an
        // encoding index and a line number. The 3 is expected both to decode the document and to
        // become the open dialog's encoding.
        QVERIFY(writeFile(sessionFile(), "10,20,300,400\r\nBPG," + path(QStringLiteral("a.txt")).toUtf8() + ",3,0\r\n"));
        QVERIFY(restoreSession(sessionFile(), *m_window));
        const std::vector<std::pair<int, int>> expected = {{0, 10}, {1, 20}, {2, 300}, {3, 400}};
        QCOMPARE(m_window->boundsSet, expected);
        QCOMPARE(m_window->openEncoding, 3);
        QVERIFY(m_window->keptOnScreen);
        QCOMPARE(m_window->b.slot.fileName, path(QStringLiteral("a.txt")));
        QCOMPARE(m_window->b.slot.editor->text(), QStringLiteral("alpha"));
        QVERIFY(!m_window->a.slot.hasFile());
    }

    void restoreOfAFileThatCannotBeReadFailsAndLeavesTheSlot()
    {
        QVERIFY(writeFile(sessionFile(), "10,20,300,400\r\nAPG," + path(QStringLiteral("gone.txt")).toUtf8() + ",3,0\r\n"));
        const Result<> restored = restoreSession(sessionFile(), *m_window);
        QVERIFY(!restored);
        QVERIFY(restored.error().contains(path(QStringLiteral("gone.txt"))));
        QVERIFY(!m_window->a.slot.hasFile());
        // The slot's editor starts empty here, so empty text means that the failed read put
        // nothing in.
        QCOMPARE(m_window->a.slot.editor->text(), QString());
    }

    void fileChangedOnDiskIsWrittenOnlyWhenTheWindowSaysSo_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QByteArray>("fileAfter");
        // With "no" the file keeps the bytes written behind the slot's back; with "yes" it gets
        // the slot's edited text.
        QTest::newRow("keep the other program's change") << false << QByteArray("theirs");
        QTest::newRow("write over it") << true << QByteArray("alpha!");
    }

    void fileChangedOnDiskIsWrittenOnlyWhenTheWindowSaysSo()
    {
        QFETCH(bool, answer);
        QFETCH(QByteArray, fileAfter);
        open(m_window->a.slot, QStringLiteral("a.txt"));
        // Position 5 is the end of "alpha", so the edit gives "alpha!".
        m_window->a.slot.editor->setSelStart(5);
        m_window->a.slot.editor->insertAsTyped(QStringLiteral("!"));
        // Has to come after the read: the slot then remembers a state of the file that is no
        // longer the one on disk.
        QVERIFY(writeFile(path(QStringLiteral("a.txt")), "theirs"));
        m_window->overwriteAnswer = answer;
        m_window->saveEncoding = 0; // ANSI: no mark, so the bytes compare plainly
        QVERIFY(writeBackSession(sessionFile(), *m_window));
        QCOMPARE(m_window->overwriteQuestions, QStringList{path(QStringLiteral("a.txt"))});
        QCOMPARE(contentOf(path(QStringLiteral("a.txt"))), fileAfter);
    }

    void closeTheSystemAsksForAsksNothing()
    {
        open(m_window->a.slot, QStringLiteral("a.txt"));
        QVERIFY(writeFile(path(QStringLiteral("a.txt")), "theirs"));
        // Slot B reads the file after the rewrite and slot A before it, and both are then edited.
        // That gives reason for both questions, the one about overwriting and the one about the
        // writer, so two empty lists show that TakeDefaults holds back each of them. Which text
        // gets written is not checked.
        open(m_window->b.slot, QStringLiteral("a.txt"));
        m_window->a.slot.editor->insertAsTyped(QStringLiteral("A"));
        m_window->b.slot.editor->insertAsTyped(QStringLiteral("B"));
        QVERIFY(writeBackSession(sessionFile(), *m_window, CloseQuestions::TakeDefaults));
        QVERIFY(m_window->overwriteQuestions.isEmpty());
        QVERIFY(m_window->writerQuestions.isEmpty());
    }

    void bothSlotsEditedOnOneFileAskTheWindowWhoseTextItGets()
    {
        open(m_window->a.slot, QStringLiteral("a.txt"));
        open(m_window->b.slot, QStringLiteral("a.txt"));
        m_window->b.slot.editor->insertAsTyped(QStringLiteral("B"));
        m_window->a.slot.editor->insertAsTyped(QStringLiteral("A")); // edited last: proposed
        // Differs from the proposed slot A, so the file shows that the answer decides and not the
        // proposal. The "B" was typed at the start of the text, hence "Balpha".
        m_window->writerAnswer = SlotTag::B;
        m_window->saveEncoding = 0;
        QVERIFY(writeBackSession(sessionFile(), *m_window));
        QCOMPARE(m_window->writerQuestions, QStringList{path(QStringLiteral("a.txt"))});
        QCOMPARE(m_window->writerProposed, SlotTag::A);
        QCOMPARE(contentOf(path(QStringLiteral("a.txt"))), QByteArray("Balpha"));
    }
};

NOLVA_UI_TEST_MAIN(SessionFakeWindowTest)
#include "SessionFakeWindowTest.moc"
