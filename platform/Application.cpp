#include "platform/Application.h"

#include "platform/ErrorBox.h"
#include "platform/HintStyle.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace {

const char *const tahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    ensureTahoma();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setStyle(new HintStyle);
    installEventFilter(new HintTimer(this));
}

void Application::ensureTahoma()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char *file : tahomaFiles) {
        const QString path = QString::fromUtf8(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Handlers are guarded where they are connected; this only catches what slips past that.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ErrorBox::showException(error);
    } catch (...) {
        ErrorBox::showUnknown();
    }
    return false;
}
