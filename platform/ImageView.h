#pragma once

#include <QWidget>

#include <memory>

class JpegPicture;

// An image control: draws its picture at the picture's own size, from its top-left corner or
// centred. The pixels are decoded the first time the control is painted; a decoding error is
// reported once through the error box.
class ImageView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource)
    Q_PROPERTY(bool center READ center WRITE setCenter)

public:
    explicit ImageView(QWidget *parent = nullptr);
    ~ImageView() override;

    // Loads the picture from a file or resource path; throws PictureError and keeps the old
    // picture when the load fails.
    void setSource(const QString &fileName);
    QString source() const;

    std::shared_ptr<JpegPicture> picture() const;

    bool center() const;
    void setCenter(bool center);

    // The picture's own size, for layouts and for controls sized to their picture.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString source_;
    std::shared_ptr<JpegPicture> picture_;
    bool center_ = false;
};
