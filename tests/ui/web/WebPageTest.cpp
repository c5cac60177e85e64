/*
 * Drives the window's web page through its address box and button, and watches the engine's view
 * from outside through its object name, properties and signals. Every test gets a fresh window
 * from init. Tests that need the engine turn to tab 2 first, because showing that page is what
 * starts it. Pages come from a server on the loopback interface or from a temporary directory, so
 * loading them needs no outside network. The data-driven test at the end checks only how typed
 * text becomes an address.
 */
#include "ui/mainwindow/nolvaU.h"

#include "ModalDriver.h"
#include "ShownWindow.h"
#include "TestFiles.h"
#include "ui/web/WebPage.h"
#include "UiTestMain.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A web server on 127.0.0.1 that answers every request with one small page.
class TinyWebServer : public QTcpServer
{
public:
    TinyWebServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop runs until none is
            // left. The sockets are children of the server and are deleted with it at the latest.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray request = socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The title and the red background are both compared in
                    // buttonLoadsThePageAndSwitchingPagesKeepsIt, so change them together.
                    const QByteArray body = "<html><head><title>nolva test page</title></head><body style='background:#ff0000'>ok</body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the written bytes have gone out, so the reply is not cut
                    // short.
                    socket->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one and address() reads it back. Tests
        // check isListening() before they use that address.
        listen(QHostAddress::LocalHost);
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/page").arg(serverPort()); }
};

} // namespace

class WebPageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TnolvaF> m_window;
    QTabWidget *pages() const { return m_window->findChild<QTabWidget *>(QStringLiteral("pc")); }
    WebPage *web() const { return m_window->webPage(); }
    // The engine's view comes from the library the program loads; it is
    // reached through its properties and signals, as the program does.
    QWidget *engine() const { return web()->view().value(); }
    QString title() const { return engine()->property("title").toString(); }
    QString url() const { return engine()->property("url").toUrl().toString(); }

private slots:
    void init()
    {
        m_window = shownWindow();
        QVERIFY(m_window);
    }
    // Runs after a failed test too, so no window or engine state reaches the next test.
    void cleanup() { m_window.reset(); }

    void engineStartsWhenPageCIsFirstShown()
    {
        QVERIFY(!web()->hasView());
        QCOMPARE(web()->addressBox()->text(), QStringLiteral("https://www.google.co.jp/search?q="));
        QCOMPARE(web()->addressBox()->width(), 400);
        pages()->setCurrentIndex(2);
        if (!web()->hasView()) // showing the page tried: view() tells why it failed
            QFAIL(qPrintable(web()->view().error()));
        QCOMPARE(engine()->objectName(), QStringLiteral("WebBrws"));
        // The meta-object gives the exact class, so a subclass with its own Q_OBJECT would fail
        // here.
        QCOMPARE(engine()->metaObject()->className(), "QWebEngineView");
    }

    void buttonLoadsThePageAndSwitchingPagesKeepsIt()
    {
        TinyWebServer server;
        QVERIFY(server.isListening());
        pages()->setCurrentIndex(2);
        // The spy needs the engine, so it comes after the tab change, and it must exist before the
        // click or the signal could be missed. The string form of the signal is needed because
        // engine() is a plain QWidget here.
        QSignalSpy loaded(engine(), SIGNAL(loadFinished(bool)));
        web()->addressBox()->setText(server.address());
        web()->showButton()->click();
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("nolva test page"), 10000);
        QCOMPARE(url(), server.address());
        // The page is drawn, not only loaded.
        QTRY_COMPARE_WITH_TIMEOUT(engine()->grab().toImage().pixelColor(engine()->width() / 2, engine()->height() - 20),
                                  QColor(Qt::red), 10000);

        pages()->setCurrentIndex(0);
        pages()->setCurrentIndex(2);
        // Compared at once, without retrying: a view made anew on return would not have its
        // address and title yet.
        QCOMPARE(url(), server.address());
        QCOMPARE(title(), QStringLiteral("nolva test page"));
    }

    void localPageCannotReadANeighbouringFile()
    {
        QTemporaryDir dir;
        // Checked because a missing file would also end in "refused" and let the test pass for the
        // wrong reason.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("secret.txt")), "the user's secret"));
        // The script reports through the title. A successful read would give "read: the user's
        // secret"; a refusal may arrive as an error event or as an exception, and both give
        // "refused". Starting at "waiting" shows whether the script ran at all.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("page.html")),
                          "<html><head><title>waiting</title><script>"
                          "const request = new XMLHttpRequest();"
                          "request.onload = () => { document.title = 'read: ' + request.responseText; };"
                          "request.onerror = () => { document.title = 'refused'; };"
                          "try { request.open('GET', 'secret.txt'); request.send(); }"
                          "catch (e) { document.title = 'refused'; }"
                          "</script></head><body>page</body></html>"));
        pages()->setCurrentIndex(2);
        web()->addressBox()->setText(QUrl::fromLocalFile(dir.filePath(QStringLiteral("page.html"))).toString());
        web()->showButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("refused"), 30000);
    }

    void enterInTheAddressBoxDoesNotNavigate()
    {
        pages()->setCurrentIndex(2);
        QSignalSpy started(engine(), SIGNAL(loadStarted()));
        web()->addressBox()->setText(QStringLiteral("http://127.0.0.1:9/"));
        QTest::keyClick(web()->addressBox(), Qt::Key_Return);
        // There is no signal to wait for when nothing should happen, so the event loop gets 200 ms
        // in which a load could start.
        QTest::qWait(200);
        QCOMPARE(started.count(), 0);
        QVERIFY(url().isEmpty());
    }

    void addressThatIsNoUrlIsRefusedInJapaneseNamingIt()
    {
        pages()->setCurrentIndex(2);
        web()->addressBox()->setText(QStringLiteral("  http://127.0.0.1/a  "));
        QString shown;
        // The click does not return while the message box is open, so the driver that answers it
        // has to be in place beforehand.
        ModalDriver driver({answerMessage(&shown, QMessageBox::Ok)});
        web()->showButton()->click();
        QVERIFY(driver.finished());
        // The blanks at both ends must appear in the message and stay in the box: nothing is
        // trimmed.
        QCOMPARE(shown, QStringLiteral("\"  http://127.0.0.1/a  \" は有効なアドレスではありません."));
        QCOMPARE(web()->addressBox()->text(), QStringLiteral("  http://127.0.0.1/a  "));
    }

    void addressGoesToTheEngineAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("trailing blank") << "http://127.0.0.1/a ";
        QTest::newRow("blank inside") << "http://127.0.0.1/a b";
        QTest::newRow("no scheme") << "127.0.0.1/page";
        QTest::newRow("incomplete search address") << "https://www.google.co.jp/search?q=";
        QTest::newRow("empty") << "";
    }
    // Runs once per row of the _data function, each time with a new window. A row's text is both
    // the input and the expected result.
    void addressGoesToTheEngineAsTyped()
    {
        QFETCH(QString, typed);
        const QUrl url = WebPage::addressFromText(typed);
        // PrettyDecoded shows an encoded blank as a blank, so "a b" compares equal; the fully
        // encoded form would read "a%20b".
        QCOMPARE(url.toString(QUrl::PrettyDecoded), typed);
    }
};

NOLVA_UI_TEST_MAIN(WebPageTest)
#include "WebPageTest.moc"
