#include "screen/TfmScreen.h"
#include "ui_TfmScreen.h"

#include "platform/ImageView.h"

#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

TfmScreen *fmScreen = nullptr;

namespace {

constexpr int maxPlacings = 6;

} // namespace

TfmScreen::TfmScreen(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfmScreen>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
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
    return area.topLeft()
           + QPoint(std::max(0, (area.width() - outer.width()) / 2),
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
    // The frame is known only once the window manager has framed the window, which it reports by
    // moving it, at the latest before the first painting after the window became active. Until a
    // painting after that finds the window in place, it is centred again whenever it moves; a few
    // tries only, so that a window manager that places windows its own way is not fought.
    if (placing_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowActivate)
            activated_ = true;
        if (type == QEvent::Move || type == QEvent::WindowActivate || type == QEvent::Paint) {
            const QPoint centred = centredPosition();
            if (pos() == centred) {
                if (type == QEvent::Paint && activated_)
                    placing_ = false;
            } else if (++placings_ > maxPlacings) {
                placing_ = false;
            } else {
                move(centred);
            }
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
