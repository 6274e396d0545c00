#pragma once

#include "files/TextFile.h"
#include "platform/Application.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Widget tests run inside the program's own application object, so fonts, hint timing and the
// last-resort error display are those the player gets. The program's setting is kept in a
// temporary folder, never in the user's.
#define TORVEK_WIDGET_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TextFile::prepareProcess();                                                                \
        QTemporaryDir settingsFolder;                                                              \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));                      \
        Application app(argc, argv);                                                               \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
