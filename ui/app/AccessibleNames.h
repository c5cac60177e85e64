#pragma once

#include <QObject>

class QWidget;

// Screen readers and automation over AT-SPI find each control by its
// component name. Every window that is shown, whenever it was made (the
// dialogs are made long after the main window), has its named controls
// given their names as accessible names.
class AccessibleNaming : public QObject
{
public:
    // Watches every window of the application from now on.
    static void start();

    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Gives every named control of the window its name as accessible name;
// Qt's own inner widgets ("qt_...") keep theirs.
void nameControlsForAccessibility(QWidget *window);
