#include "app/NolvaApplication.h"

#include "app/StandardError.h"

#include <QEvent>

#include <exception>
#include <new>

QString outOfMemoryMessage()
{
    return QStringLiteral("メモリが不足しています");
}

bool NolvaApplication::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        message = outOfMemoryMessage();
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    }
    // A close whose handler failed is no close.
    if (event->type() == QEvent::Close)
        event->ignore();
    showStandardError(activeWindow(), message);
    return false;
}
