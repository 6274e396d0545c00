#include "platform/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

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
