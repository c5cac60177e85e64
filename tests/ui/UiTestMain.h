#pragma once

#include "app/NolvaApplication.h"
#include "web/WebEngineSetup.h"

#include <QTest>

// QTEST_MAIN, with the program's application object and the web engine
// prepared before it exists, as the program's own main does.
#define NOLVA_UI_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        prepareWebEngine();                                                                                            \
        NolvaApplication app(argc, argv);                                                                              \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
