#include "ui/app/AppStyle.h"
#include "ui/app/HeldKeys.h"
#include "ui/memory/HugePages.h"
#include "ui/app/NolvaApplication.h"
#include "ui/mainwindow/nolvaU.h"
#include "ui/web/WebEngineSetup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

bool displayAvailable()
{
    auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// The program keeps no settings, but Qt's file dialog writes its history
// to QtProject.conf in the user's configuration folder and offers no switch
// against it. Settings files are sent where none can be made: the dialog
// reads nothing there and its writes fail quietly.
void keepNoSettings()
{
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("nolva: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start it inside a desktop session.\n",
                   stderr);
        return 1;
    }

    keepDocumentsInHugePages();
    prepareWebEngine();
    keepNoSettings();
    NolvaApplication app(argc, argv);
    reportHeldKeysAsPressesOnly();
    QApplication::setApplicationName(QStringLiteral("nolva"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setDesktopFileName(QStringLiteral("org.nolva.Nolva"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size));
    QApplication::setWindowIcon(icon);

    // Qt's own texts (dialog buttons, the overwrite question) in Japanese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    trySetStyle(QStringLiteral("Windows10 Dark"));

    TnolvaF window(NOLVA_RESTORE_SESSION ? TnolvaF::StartMode::RestoreSession : TnolvaF::StartMode::Plain);
    window.show();
    // Once the event loop runs, so that the questions stand over the window.
    QTimer::singleShot(0, &window, &TnolvaF::recoverLeftBehindJournals);
    return QApplication::exec();
}
