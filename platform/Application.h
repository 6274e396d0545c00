#pragma once

#include <QApplication>

// The application object: its name (the title of the error box), the window font, the hint
// timing, and the last resort for an error that escapes everything else.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
