#include "picture/JpegPicture.h"

#include <cstddef>
#include <cstdint>

// Feeds arbitrary bytes through the same two steps as the preview: header at load, pixels of a
// 640 x 480 view at first paint, and a repaint after that.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::shared_ptr<JpegPicture> picture;
    try {
        picture = JpegPicture::fromData(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    } catch (const PictureError &) {
        return 0;
    }
    const QSize view(640, 480);
    bool failed = false;
    try {
        const QImage &image = picture->pixels(view);
        if (image.size() != view.boundedTo(picture->size()))
            __builtin_trap();
    } catch (const PictureError &) {
        failed = true;
    }
    // An error is reported once: the repaint must neither throw nor bring pixels.
    const QImage &again = picture->pixels(view);
    if (failed != again.isNull() || failed == picture->decoded())
        __builtin_trap();
    return 0;
}
