#pragma once

#include "web/WebEngineSetup.h"

#include <QApplication>
#include <QTest>

// QTEST_MAIN, with the web engine prepared before the application exists,
// as the program's own main does.
#define NOLVA_UI_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        prepareWebEngine();                                                                                            \
        QApplication app(argc, argv);                                                                                  \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
