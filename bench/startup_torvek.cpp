#include "FirstFrame.h"
#include "main/TfmMain.h"
#include "platform/Application.h"
#include "screen/TfmScreen.h"

// The start of app/main.cpp, up to the first frame of the main window.
int main(int argc, char *argv[])
{
    Application app(argc, argv);

    TfmMain mainWindow;
    fmMain = &mainWindow;
    TfmScreen screen(&mainWindow);
    fmScreen = &screen;
    new FirstFrame(&mainWindow);

    mainWindow.show();
    const int code = Application::exec();
    fmScreen = nullptr;
    fmMain = nullptr;
    return code;
}
