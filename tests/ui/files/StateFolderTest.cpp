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

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    void onlyAFolderOfTheUsersOwnIsUsed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString own = dir.filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkdir(own));
        QVERIFY(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther));
        QCOMPARE(refusalOfStateFolder(own), std::nullopt);
        QCOMPARE(modeOf(own), mode_t(0700)); // made private

        const QString link = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(own, link));
        QCOMPARE(refusalOfStateFolder(link), QStringLiteral("シンボリックリンクです"));

        // Made by another user (as root: given to nobody; else the root folder).
        QString others = QStringLiteral("/");
        if (runsAsRoot()) {
            others = dir.filePath(QStringLiteral("others"));
            QVERIFY(QDir().mkdir(others));
            QVERIFY(giveToNobody(others));
        }
        QCOMPARE(refusalOfStateFolder(others), QStringLiteral("ほかのユーザーのものです"));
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

    void aLinkAnotherUserPlantedInASharedFolderIsNotFollowed()
    {
        if (!runsAsRoot())
            QSKIP("needs root to plant a link owned by another user");
        // A folder like /tmp: anyone may write, the sticky bit set.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
        const QString victim = dir.filePath(QStringLiteral("victim.txt"));
        QVERIFY(writeFile(victim, "the user's own"));
        const QString planted = dir.filePath(QStringLiteral("nolva.dat"));
        QVERIFY(QFile::link(victim, planted));
        QVERIFY(::lchown(QFile::encodeName(planted).constData(), 65534, 65534) == 0);

        const WriteResult written = writeFileSafely(planted, "session");
        QVERIFY(!written);
        QCOMPARE(written.error().error, EACCES);
        QCOMPARE(contentOf(victim), QByteArray("the user's own"));

        // The user's own link there is followed, as the kernel does.
        const QString own = dir.filePath(QStringLiteral("own.dat"));
        QVERIFY(QFile::link(victim, own));
        QVERIFY(writeFileSafely(own, "written"));
        QCOMPARE(contentOf(victim), QByteArray("written"));
    }
};

NOLVA_UI_TEST_MAIN(StateFolderTest)
#include "StateFolderTest.moc"
