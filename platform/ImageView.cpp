#include "platform/ImageView.h"

#include "picture/JpegPicture.h"
#include "platform/ErrorBox.h"

#include <QPainter>

#include <exception>

ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

ImageView::~ImageView() = default;

void ImageView::setSource(const QString &fileName)
{
    auto picture = JpegPicture::load(fileName);
    picture_ = std::move(picture);
    source_ = fileName;
    update();
}

QString ImageView::source() const
{
    return source_;
}

std::shared_ptr<JpegPicture> ImageView::picture() const
{
    return picture_;
}

bool ImageView::center() const
{
    return center_;
}

void ImageView::setCenter(bool center)
{
    if (center_ == center)
        return;
    center_ = center;
    update();
}

QSize ImageView::sizeHint() const
{
    if (picture_ && !picture_->isEmpty())
        return picture_->size();
    return QWidget::sizeHint();
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (!picture_)
        return;
    // Pictures keep their pixel size on any screen: work in device pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize area = (QSizeF(size()) * ratio).toSize();
    const QSize full = picture_->size();
    // Centred, a picture larger than the control shows its middle, so the decoded top-left part
    // must reach the middle part's right and bottom edges.
    QPoint offset;
    QSize needed = area;
    if (center_) {
        offset = QPoint((area.width() - full.width()) / 2, (area.height() - full.height()) / 2);
        needed = QSize(area.width() - offset.x(), area.height() - offset.y());
    }
    const QImage *image = nullptr;
    try {
        image = &picture_->pixels(needed);
    } catch (const std::exception &error) {
        // Nothing may leave a paint event: the toolkit's frames below it have no cleanups.
        ErrorBox::post(QString::fromUtf8(error.what()));
        return;
    }
    if (image->isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QRectF(QPointF(offset) / ratio, QSizeF(image->size()) / ratio), *image);
}
