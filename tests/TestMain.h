#pragma once

#include "platform/Application.h"
#include "platform/TextFile.h"

#include <QTest>

// Widget tests run inside the program's own application object, so fonts, hint timing and the
// last-resort error display are those the player gets.
#define TORVEK_WIDGET_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TextFile::prepareProcess();                                                                \
        Application app(argc, argv);                                                               \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
