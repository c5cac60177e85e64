// Another local user may neither read the user's private text (the state
// folder's) nor turn the program's writes onto the user's files.
#include "ui/files/SafeFileWrite.h"
#include "ui/files/StateFolder.h"

#include "TestFiles.h"
#include "UiTestMain.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A user that is neither root nor nobody, owning what it planted.
constexpr uid_t anotherUser = 65533;

uid_t nobodyUid()
{
    const passwd *nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class StateFolderTest : public QObject
{
    Q_OBJECT

private slots:
    // Prepared by root, checked by the user nobody: a folder of nobody's
    // own (too open), another user's folder, a link to nobody's folder.
    void onlyAFolderOfTheUsersOwnIsUsed()
    {
        if (runsAsRoot()) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
            const QString own = dir.filePath(QStringLiteral("own"));
            const QString others = dir.filePath(QStringLiteral("others"));
            QVERIFY(QDir().mkdir(own) && QDir().mkdir(others));
            QVERIFY(giveToNobody(own) && ::chmod(QFile::encodeName(own).constData(), 0755) == 0);
            QVERIFY(::chown(QFile::encodeName(others).constData(), anotherUser, anotherUser) == 0);
            QVERIFY(::chmod(QFile::encodeName(others).constData(), 0777) == 0);
            QVERIFY(QFile::link(own, dir.filePath(QStringLiteral("link"))));
            QProcessEnvironment folder;
            folder.insert(QStringLiteral("NOLVA_TEST_FOLDER"), dir.path());
            QVERIFY(passesAsNobody(folder));
            QCOMPARE(modeOf(own), mode_t(0700)); // made private by nobody
            return;
        }
        const QDir dir(qEnvironmentVariable("NOLVA_TEST_FOLDER"));
        if (dir.path() == QStringLiteral("."))
            QSKIP("run by the root run of this test, which prepares the folders");
        QCOMPARE(refusalOfStateFolder(dir.filePath(QStringLiteral("own"))), std::nullopt);
        QCOMPARE(refusalOfStateFolder(dir.filePath(QStringLiteral("others"))), QStringLiteral("ほかのユーザーのものです"));
        QCOMPARE(refusalOfStateFolder(dir.filePath(QStringLiteral("link"))), QStringLiteral("シンボリックリンクです"));
    }

    void aRefusedFolderIsReplacedAndTheUserTold()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", home.path().toLocal8Bit());
        auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateHome); });
        // Another user's link where the folder belongs.
        QVERIFY(QFile::link(QStringLiteral("/tmp"), home.filePath(QStringLiteral("nolva"))));

        const std::optional<QString> used = stateFolder();
        QVERIFY(used);
        QVERIFY(!used->startsWith(home.path()));
        QCOMPARE(refusalOfStateFolder(*used), std::nullopt);
        const std::optional<QString> warning = takeStateFolderWarning();
        QVERIFY(warning && warning->contains(home.filePath(QStringLiteral("nolva"))));
        QCOMPARE(takeStateFolderWarning(), std::nullopt); // once
        QCOMPARE(stateFolder(), used);
    }

    void privateFilesAreTheUsersAloneAndFollowNoLink()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const mode_t umaskBefore = ::umask(0); // the widest a user may ask for
        auto restore = qScopeGuard([&] { ::umask(umaskBefore); });
        const QString file = dir.filePath(QStringLiteral("closing-1"));
        QCOMPARE(writePrivateFile(file, "typed text"), 0);
        QCOMPARE(modeOf(file), mode_t(0600));
        QCOMPARE(contentOf(file), QByteArray("typed text"));

        // A link planted under the name: replaced, its target untouched.
        const QString victim = dir.filePath(QStringLiteral("victim.txt"));
        QVERIFY(writeFile(victim, "the user's own"));
        const QString planted = dir.filePath(QStringLiteral("closing-2"));
        QVERIFY(QFile::link(victim, planted));
        QCOMPARE(writePrivateFile(planted, "ledger"), 0);
        QCOMPARE(contentOf(victim), QByteArray("the user's own"));
        QVERIFY(!QFileInfo(planted).isSymLink());
        QCOMPARE(contentOf(planted), QByteArray("ledger"));
    }

    // As the kernel's protected_symlinks has it: in a folder like /tmp
    // (root's, anyone may write, sticky), the user nobody writes through
    // a link of their own, never through one another user planted.
    void aLinkAnotherUserPlantedInASharedFolderIsNotFollowed()
    {
        if (runsAsRoot()) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
            const QString victim = dir.filePath(QStringLiteral("victim.txt"));
            QVERIFY(writeFile(victim, "the user's own") && giveToNobody(victim));
            const QString planted = dir.filePath(QStringLiteral("nolva.dat"));
            const QString own = dir.filePath(QStringLiteral("own.dat"));
            QVERIFY(QFile::link(victim, planted) && QFile::link(victim, own));
            QVERIFY(::lchown(QFile::encodeName(planted).constData(), anotherUser, anotherUser) == 0);
            QVERIFY(::lchown(QFile::encodeName(own).constData(), nobodyUid(), nobodyUid()) == 0);
            QProcessEnvironment folder;
            folder.insert(QStringLiteral("NOLVA_TEST_FOLDER"), dir.path());
            QVERIFY(passesAsNobody(folder));
            QCOMPARE(contentOf(victim), QByteArray("written"));
            return;
        }
        const QDir dir(qEnvironmentVariable("NOLVA_TEST_FOLDER"));
        if (dir.path() == QStringLiteral("."))
            QSKIP("run by the root run of this test, which prepares the folder");
        const QString victim = dir.filePath(QStringLiteral("victim.txt"));
        const WriteResult written = writeFileSafely(dir.filePath(QStringLiteral("nolva.dat")), "session");
        QVERIFY(!written);
        QCOMPARE(written.error().error, EACCES);
        QCOMPARE(contentOf(victim), QByteArray("the user's own"));
        QVERIFY(writeFileSafely(dir.filePath(QStringLiteral("own.dat")), "written"));
        QCOMPARE(contentOf(victim), QByteArray("written"));
    }
};

NOLVA_UI_TEST_MAIN(StateFolderTest)
#include "StateFolderTest.moc"
