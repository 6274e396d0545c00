#include "FirstFrame.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

// What any Qt program with the main window's size and pages costs: the floor for the start-up.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.resize(866, 620);
    auto *layout = new QVBoxLayout(&window);
    auto *pages = new QTabWidget(&window);
    layout->addWidget(pages);
    for (int i = 1; i <= 10; ++i)
        pages->addTab(new QWidget(pages), QStringLiteral("Page %1").arg(i));
    new FirstFrame(&window);

    window.show();
    return QApplication::exec();
}
