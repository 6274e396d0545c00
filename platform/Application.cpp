#include "platform/Application.h"

#include "platform/Accessibility.h"
#include "platform/HintTimer.h"
#include "platform/PlatformStyle.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QTranslator>

#include <exception>

namespace {

// Only the regular face: the bold face of this copy draws strokes as thin as the regular one,
// so a highlighted label would not look bold. Without it the bold is drawn from the regular face.
const char *const tahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

// Makes Tahoma available where the system has none, from the copy Debian's fonts-wine ships.
void ensureTahoma()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    const QString path = QString::fromUtf8(tahomaFile);
    if (QFile::exists(path))
        QFontDatabase::addApplicationFont(path);
}

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Torvek v1.0"));
    ensureTahoma();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setStyle(new PlatformStyle);
    installEventFilter(new HintTimer(this));
    // Qt's own texts (standard buttons, the edit menu) in Russian like the rest, whatever the
    // locale and whether or not the system has Qt's translations installed.
    Q_INIT_RESOURCE(translations);
    const QResource russian(QStringLiteral(":/translations/qtbase_ru.qm"));
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(russian.data(), int(russian.size())))
        installTranslator(qtTexts);
    Accessibility::install();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Handlers are guarded where they are connected, so an error only gets here after unwinding
    // through the toolkit's frames, which have no cleanups: what they held is in an unknown state,
    // and the program ends with the message rather than go on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        qFatal("%s", error.what());
    } catch (...) {
        qFatal("Unknown error");
    }
}
