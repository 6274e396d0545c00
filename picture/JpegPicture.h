#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <stdexcept>

// Error raised by the picture loader and decoder; the message is what the error box shows.
class PictureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A JPEG picture decoded by libjpeg: the header is read when the picture is loaded, the pixels
// when they are first asked for, and then kept.
class JpegPicture
{
public:
    // Reads the whole file (a path or a Qt resource path) into memory and parses the JPEG header.
    // Throws PictureError: "Cannot open file <fileName>" (also for anything but a regular file),
    // "Picture file too large (<fileName>)" (over 16 MiB, refused unread) or "JPEG error #<n>".
    // An empty file loads without error as a picture without data.
    static std::shared_ptr<JpegPicture> load(const QString &fileName);
    // The same from bytes already in memory (the file name is used in no message).
    static std::shared_ptr<JpegPicture> fromData(QByteArray data);

    ~JpegPicture();
    JpegPicture(const JpegPicture &) = delete;
    JpegPicture &operator=(const JpegPicture &) = delete;

    QSize size() const;   // from the header; empty for a picture without data
    bool isEmpty() const; // loaded from an empty file

    // Decodes the top-left part of the picture that fits into visible (the whole picture when it
    // is smaller), once, in Format_RGB32; the rest of the stream is read too, so its defects are
    // found. The first failure throws PictureError; later calls return a null image without
    // throwing, so an error is reported once. Either way the file's bytes are then released. Data
    // that ends early after a sound header is no error: the picture shows what was decoded, the
    // missing part filled by libjpeg. An empty visible size decodes nothing and returns a null
    // image.
    const QImage &pixels(QSize visible);
    bool decoded() const; // pixels were decoded successfully

private:
    explicit JpegPicture(QByteArray data);
    struct Private;
    std::unique_ptr<Private> d;
};
