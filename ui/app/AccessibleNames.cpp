/*
 * Installs one application-wide event filter that copies object names into accessible names
 * whenever a top-level widget is shown.
 */
#include "ui/app/AccessibleNames.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void AccessibleNaming::start()
{
    static AccessibleNaming *naming = nullptr;
    if (naming)
        return;
    naming = new AccessibleNaming;
    naming->setParent(qApp);
    qApp->installEventFilter(naming);
}

bool AccessibleNaming::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            nameControlsForAccessibility(widget);
    }
    return false;
}

void nameControlsForAccessibility(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QString name = control->objectName();
        // A name already set is kept, so showing a window again changes nothing, while controls
        // added since then still get theirs.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && control->accessibleName().isEmpty())
            control->setAccessibleName(name);
    }
}
