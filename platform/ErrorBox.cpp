#include "platform/ErrorBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <QWidget>

namespace {

// The title bar's icon, three buttons and margins, as Debian's window managers draw them.
constexpr int titleRoom = 120;

} // namespace

namespace ErrorBox {

QString withFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void show(const QString &message)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    withFullStop(message), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // A short message makes a box so narrow that the window manager cuts its caption. The title
    // bar's font is larger than the box's and bold, and its buttons and icon take room as well.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        const int width =
            QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) * 3 / 2 + titleRoom;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

void showException(const std::exception &error)
{
    show(QString::fromUtf8(error.what()));
}

void showUnknown()
{
    show(QStringLiteral("Unknown error"));
}

void post(const QString &message)
{
    QTimer::singleShot(0, qApp, [message] { show(message); });
}

} // namespace ErrorBox
