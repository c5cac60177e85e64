#pragma once

#include "ui/app/NolvaApplication.h"
#include "ui/web/WebEngineSetup.h"

#include <QTemporaryDir>
#include <QTest>

// QTEST_MAIN, with the program's application object and the web engine
// prepared before it exists, as the program's own main does. Backups and
// ledgers go to a state folder of the test's own, never the user's.
#define NOLVA_UI_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir stateHome;                                                                                       \
        qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());                                                     \
        prepareWebEngine();                                                                                            \
        NolvaApplication app(argc, argv);                                                                              \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
