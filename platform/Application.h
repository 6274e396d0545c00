#pragma once

#include <QApplication>

// The application object: the window font, the hint timing, and the last-resort display of an
// error that escapes everything else.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Makes Tahoma available where the system has none, from the copy Debian's fonts-wine ships.
    static void ensureTahoma();
};
