// A key held down in the text area, with real X key events: run in an X
// server by tests/e2e/held_key_e2e.sh, never offscreen.
#include "ui/app/HeldKeys.h"
#include "ui/editor/TextView.h"

#include "UiTestMain.h"

#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>

namespace {

// Counts the key releases that reach a widget, whether or not Qt calls
// them a repeat.
class ReleaseCounter : public QObject
{
public:
    int releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            ++releases;
        return false;
    }
};

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

class HeldKeyTest : public QObject
{
    Q_OBJECT

private slots:
    void aHeldKeyIsLetGoOnce()
    {
        QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"), "run in an X server");
        QVERIFY(reportHeldKeysAsPressesOnly());

        TextView view(std::make_shared<DocumentModel>());
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.activateWindow();
        view.setFocus();
        QTRY_VERIFY(view.hasFocus() && view.isActiveWindow());
        ReleaseCounter counter;
        view.installEventFilter(&counter);
        QSignalSpy letGo(&view, &TextView::keyReleased);

        // Held until the server has repeated it a few times.
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(view.text().lineCount() >= 5, 30000);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(letGo.count(), 1, 30000);

        // Repeats come as presses alone: the one release is the user's,
        // however late the presses between reach the program.
        QCOMPARE(counter.releases, 1);
    }
};

NOLVA_UI_TEST_MAIN(HeldKeyTest)
#include "HeldKeyTest.moc"
