/*
 * Lets Qt WebEngine start as root, where Chromium refuses its sandbox.
 */
#include "ui/web/WebEngineSetup.h"

#include <QByteArray>
#include <QCoreApplication>

#include <unistd.h>

void prepareWebEngine()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
