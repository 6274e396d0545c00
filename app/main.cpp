/*
 * Builds the main window and its screen, publishes both through fmMain and fmScreen, then runs the
 * event loop.
 */
#include "files/TextFile.h"
#include "main/TfmMain.h"
#include "platform/Application.h"
#include "screen/TfmScreen.h"

int main(int argc, char *argv[])
{
    TextFile::prepareProcess();
    Application app(argc, argv);

    TfmMain mainWindow;
    fmMain = &mainWindow;
    TfmScreen screen(&mainWindow);
    fmScreen = &screen;

    mainWindow.show();
    const int code = Application::exec();
    // Cleared before the window and screen they point at are destroyed.
    fmScreen = nullptr;
    fmMain = nullptr;
    return code;
}
