/*
 * Lets a test started as root repeat itself without root's rights. passesAsNobody copies the test
 * program to a folder open to others, starts the current test function there through setpriv, and
 * judges the result by the exit code and the printed lines. Files the child must own have to be
 * handed over first with giveToNobody, which needs root.
 */
#include "Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

bool runsAsRoot()
{
    return geteuid() == 0;
}

bool giveToNobody(const QString &path)
{
    const passwd *nobody = getpwnam("nobody");
    return nobody && ::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

bool passesAsNobody(const QProcessEnvironment &extra)
{
    QString testFunction = QString::fromLatin1(QTest::currentTestFunction());
    // QTest takes a single data row as function:row; the tag is null in a test without data.
    if (const char *row = QTest::currentDataTag())
        testFunction += u':' + QString::fromUtf8(row);
    // The program is copied where nobody may run it: the build folder may
    // sit in a folder only root can enter.
    QTemporaryDir place(QStringLiteral("/tmp/nolva-unprivileged-XXXXXX"));
    const QString home = place.filePath(QStringLiteral("home"));
    const QString program = place.filePath(QCoreApplication::applicationName());
    // QTemporaryDir opens its folder to the owner alone, so others need read and enter rights
    // before nobody can reach the program.
    if (!place.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), program) ||
        !QFile::setPermissions(place.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadOther | QFile::ExeOther) ||
        !QDir().mkpath(home) || !giveToNobody(home))
        return false;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // The inherited state and runtime folders are the parent user's own. extra goes in last, so a
    // caller's value for either one wins.
    environment.remove(QStringLiteral("XDG_STATE_HOME"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(extra);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(home);
    child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                            QStringLiteral("--clear-groups"), QStringLiteral("--"), program,
                                            testFunction});
    const bool ended = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    // A skip exits 0 too: the case must have run there and passed.
    const QByteArray function = "::" + QByteArray(QTest::currentTestFunction()) + '(';
    bool ran = false;
    // The '(' closes the name: "::saves(" does not match a case called savesAgain, and the PASS
    // line of initTestCase does not count.
    for (const QByteArray &line : output.split('\n'))
        ran = ran || (line.startsWith("PASS   : ") && line.contains(function));
    const bool passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && ran &&
                        !output.contains("SKIP   : ");
    if (!passed)
        qWarning().noquote() << "as nobody:" << testFunction << "\n" << output;
    return passed;
}
