#include "ui/files/PosixFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include <sys/stat.h>

// Reading whole and a piece at a time: exact bytes whatever the size says,
// and only regular files.
class PosixFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString fileOf(const QString &name, const std::string &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            return {};
        return file.fileName();
    }

    static std::string inPieces(const QString &path, std::size_t stopAfter = SIZE_MAX)
    {
        std::string bytes;
        std::size_t pieces = 0;
        const auto read = posixfile::readRegularFileInPieces(path, [&](std::string_view piece, const struct stat &) {
            bytes.append(piece);
            return ++pieces < stopAfter;
        });
        return read ? bytes : std::string("failed");
    }

private slots:
    void readsEveryByte_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("small") << 1000;
        // Bigger than a huge page, and than a piece, by an odd amount.
        QTest::newRow("3 MB") << 3 * 1024 * 1024 + 17;
    }

    void readsEveryByte()
    {
        QFETCH(int, size);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 4096);
        const QString path = fileOf(QStringLiteral("bytes"), bytes);
        const posixfile::Read whole = posixfile::readRegularFile(path);
        QVERIFY(whole);
        QVERIFY(whole->bytes.view() == bytes);
        QVERIFY(inPieces(path) == bytes);
        QCOMPARE(inPieces(path, 2).size(), std::min<std::size_t>(bytes.size(), 2 * 256 * 1024));
    }

    // A file of the kernel's says it is empty and is not: every byte the
    // read finds counts, beyond what the size promised.
    void readsPastTheSizeItSays()
    {
        const QString status = QStringLiteral("/proc/self/status");
        struct stat info {};
        QCOMPARE(::stat("/proc/self/status", &info), 0);
        QCOMPARE(info.st_size, off_t{0});
        const posixfile::Read whole = posixfile::readRegularFile(status);
        QVERIFY(whole);
        QVERIFY(whole->bytes.view().starts_with("Name:"));
        QVERIFY(inPieces(status).starts_with("Name:"));
    }

    // A file that grows while it is read is read to the size it had at
    // open, and the read says it grew; the growth comes between pieces.
    void stopsAtTheSizeSeenAtOpen()
    {
        const std::string first(600 * 1024, 'a');
        const QString path = fileOf(QStringLiteral("growing"), first);
        QFile appender(path);
        QVERIFY(appender.open(QIODevice::Append));
        std::string bytes;
        const auto read = posixfile::readRegularFileInPieces(path, [&](std::string_view piece, const struct stat &) {
            bytes.append(piece);
            appender.write(QByteArray(1024 * 1024, 'b'));
            appender.flush();
            return true;
        });
        QVERIFY(read);
        QVERIFY(bytes == first);
        QVERIFY(read->grew);
        QCOMPARE(read->bytesRead, first.size());

        const posixfile::Read whole = posixfile::readRegularFile(fileOf(QStringLiteral("still"), first));
        QVERIFY(whole);
        QVERIFY(!whole->grew);
        QVERIFY(!inPieces(path).empty());
    }

    // A kernel file that shows no size and never ends (8 bytes for every
    // page of the address space) stops at the bound for such files.
    void boundsAFileThatShowsNoSize()
    {
        const posixfile::Read pagemap = posixfile::readRegularFile(QStringLiteral("/proc/self/pagemap"));
        QVERIFY(pagemap);
        QCOMPARE(pagemap->bytes.size(), posixfile::pseudoFileLimit);
        QVERIFY(pagemap->grew);
    }

    void refusesWhatIsNoRegularFile()
    {
        const posixfile::Read folder = posixfile::readRegularFile(m_dir.path());
        QVERIFY(!folder);
        QCOMPARE(folder.error().stage, posixfile::ReadFailure::Stage::NotRegular);
        QCOMPARE(inPieces(m_dir.path()), std::string("failed"));
        QCOMPARE(inPieces(m_dir.filePath(QStringLiteral("missing"))), std::string("failed"));
    }
};

QTEST_GUILESS_MAIN(PosixFileTest)
#include "PosixFileTest.moc"
