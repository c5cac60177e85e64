#include "ui/web/WebViewLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

namespace {

// Next to the program, next to the folder of the program (test programs
// live one level down), or where the package installs it.
QStringList libraryCandidates()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    return {appDir + QStringLiteral("/libnolva_web.so"), appDir + QStringLiteral("/../libnolva_web.so"),
            appDir + QStringLiteral("/../lib/nolva/libnolva_web.so")};
}

} // namespace

Result<QWidget *> createWebView(QWidget *parent)
{
    using Factory = QWidget *(*)(QWidget *);
    QStringList reasons;
    for (const QString &candidate : libraryCandidates()) {
        if (!QFileInfo::exists(candidate))
            continue;
        QLibrary library(QDir::cleanPath(candidate));
        if (auto factory = reinterpret_cast<Factory>(library.resolve("nolvaCreateWebView")))
            return factory(parent);
        reasons << library.errorString();
    }
    return failure(reasons.isEmpty() ? QStringLiteral("libnolva_web.so が見つかりません") : reasons.join(u'\n'));
}

void loadInWebView(QWidget *view, const QUrl &address)
{
    // QWebEngineView's "url" property loads the address it is given.
    view->setProperty("url", address);
}
