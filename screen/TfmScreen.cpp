#include "screen/TfmScreen.h"
#include "ui_TfmScreen.h"

#include "platform/ImageView.h"

#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

TfmScreen *fmScreen = nullptr;

TfmScreen::TfmScreen(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfmScreen>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(640, 480);
}

TfmScreen::~TfmScreen() = default;

ImageView *TfmScreen::imScreen() const
{
    return ui->imScreen;
}

QPoint TfmScreen::centredPosition() const
{
    const QScreen *target = screen();
    const QRect area = target ? target->geometry() : QRect();
    const QSize outer = frameGeometry().size();
    return area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                   std::max(0, (area.height() - outer.height()) / 2));
}

void TfmScreen::showModally()
{
    if (!shownBefore_) {
        shownBefore_ = true;
        placing_ = true;
        create();
        move(centredPosition());
    }
    exec();
}

bool TfmScreen::event(QEvent *event)
{
    // The frame is known only once the window manager has framed the window, which it reports
    // by moving it; the window is centred again until it first becomes active.
    if (placing_) {
        if (event->type() == QEvent::WindowActivate)
            placing_ = false;
        if (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate) {
            const QPoint centred = centredPosition();
            if (pos() != centred)
                move(centred);
        }
    }
    return QDialog::event(event);
}

void TfmScreen::preview(const QString &fileName, const QString &description)
{
    ui->imScreen->setSource(fileName);
    ui->imScreen->setToolTip(description);
    ui->imScreen->setAccessibleName(description);
    showModally();
}

void TfmScreen::keyPressEvent(QKeyEvent *event)
{
    // The preview has no keys of its own: Esc must not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
