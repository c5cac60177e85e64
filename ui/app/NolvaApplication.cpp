/*
 * Catches standard exceptions at event delivery, so they do not unwind through Qt's event loop.
 */
#include "ui/app/NolvaApplication.h"

#include "ui/app/StandardError.h"

#include <QEvent>

#include <exception>
#include <new>

QString messageOfCurrentFailure()
{
    try {
        // Rethrows the exception being handled to sort it by type; with none active, this
        // terminates the program. bad_alloc must come before its base class.
        throw;
    } catch (const std::bad_alloc &) {
        return QStringLiteral("メモリが不足しています");
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

bool NolvaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        // A close whose handler failed is no close.
        if (event->type() == QEvent::Close)
            event->ignore();
        showStandardError(activeWindow(), messageOfCurrentFailure());
        return false;
    }
}
