#include "picture/JpegPicture.h"

#include "files/RegularFile.h"

#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <string>
#include <utility>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// These two carry their numbers in the IJG library's own message table; libjpeg-turbo added one
// message before them. Every other defect keeps libjpeg-turbo's number.
constexpr int notJpegNumber = 52;
constexpr int emptyInputNumber = 41;

// Whatever the header claims, the decoder may not take more than this; a larger need (a huge
// progressive picture keeps all its coefficients) ends in an error instead of a huge allocation.
constexpr long memoryLimit = 64L * 1024 * 1024;

// A screenshot file larger than this is refused before it is read. The preview shows 640 x 480
// pixels; a game's screenshot at 3840 x 2160 and best quality takes a few megabytes, so this
// leaves room for any real one, while the file, the decoder's limit above and the program stay
// well inside 150 MiB and the decoder's pass over the whole stream inside a second.
constexpr qint64 fileLimit = 16LL * 1024 * 1024;

// Rows skipped between looks at the premature-end flag, so a huge truncated picture stops soon.
constexpr JDIMENSION skipChunk = 256;

constexpr int cropMargin = 16;

// Every progressive scan passes over the whole picture, so a small file that repeats a scan
// thousands of times would hold the window for minutes. Encoders write about ten; past this the
// progression is taken as corrupt.
constexpr int maxScans = 100;

// Output straight into QImage::Format_RGB32 (0xffRRGGBB in native byte order). The alpha forms
// are used because only they promise 0xff in the fourth byte.
constexpr J_COLOR_SPACE rgb32Space =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool prematureEnd;
};

// Everything the decoder changes between setjmp and longjmp lives here, in the caller's frame,
// so it keeps its value when the jump returns.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

void checkScans(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > maxScans)
        ERREXIT4(cinfo, JERR_BAD_PROGRESSION, 0, 0, 0, 0);
}

// Warnings are never reported; the only one that matters is running out of data.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager *>(cinfo->err)->prematureEnd = true;
}

int publicNumber(int code)
{
    switch (code) {
    case JERR_NO_SOI:
        return notJpegNumber;
    case JERR_INPUT_EMPTY:
        return emptyInputNumber;
    default:
        return code;
    }
}

void prepare(Decoder *decoder)
{
    decoder->cinfo.err = jpeg_std_error(&decoder->err.pub);
    decoder->err.pub.error_exit = errorExit;
    decoder->err.pub.emit_message = emitMessage;
    decoder->err.prematureEnd = false;
}

void startReading(jpeg_decompress_struct *cinfo, const QByteArray &data)
{
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = memoryLimit;
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(cinfo, TRUE);
}

struct Header {
    int width = 0;
    int height = 0;
};

// Adobe's writers store CMYK inverted (255 is no ink) and mark the file; others store ink.
void cmykToRgb(const JSAMPLE *cmyk, bool inverted, uchar *out, int width)
{
    auto *pixels = reinterpret_cast<QRgb *>(out);
    for (int x = 0; x < width; ++x, cmyk += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        pixels[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// Returns 0 or libjpeg's message code. Nothing with a destructor may live in the frames that
// longjmp leaves, so these functions keep to plain C data.
int readHeader(Decoder *decoder, const QByteArray &data, Header *header)
{
    jpeg_decompress_struct &cinfo = decoder->cinfo;
    prepare(decoder);
    if (setjmp(decoder->err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return decoder->err.pub.msg_code;
    }
    startReading(&cinfo, data);
    header->width = static_cast<int>(cinfo.image_width);
    header->height = static_cast<int>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

// Decodes the top-left image->width() x image->height() pixels into image, then goes through the
// rows below so that defects further on in the stream are still found.
int decodeRegion(Decoder *decoder, const QByteArray &data, QImage *image)
{
    jpeg_decompress_struct &cinfo = decoder->cinfo;
    ErrorManager &err = decoder->err;
    prepare(decoder);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return err.pub.msg_code;
    }
    startReading(&cinfo, data);
    // libjpeg has no CMYK to RGB conversion; those pictures come out as CMYK and are converted
    // here.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : rgb32Space;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    decoder->progress.progress_monitor = checkScans;
    cinfo.progress = &decoder->progress;
    jpeg_start_decompress(&cinfo);

    JDIMENSION xOffset = 0;
    auto width = static_cast<JDIMENSION>(image->width());
    jpeg_crop_scanline(&cinfo, &xOffset, &width);
    // Rows are written straight into the image: they must not come out wider than asked for.
    if (cinfo.output_width > static_cast<JDIMENSION>(image->width()))
        ERREXIT(&cinfo, JERR_BAD_CROP_SPEC);

    const auto rows = static_cast<JDIMENSION>(image->height());
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                           JPOOL_IMAGE, cinfo.output_width * 4, 1)
                              : nullptr;
    while (cinfo.output_scanline < rows) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW row = cmyk ? cmykRow[0] : image->scanLine(y);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk)
            cmykToRgb(row, cinfo.saw_Adobe_marker != FALSE, image->scanLine(y), image->width());
    }
    if (cinfo.output_scanline == cinfo.output_height) {
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    // Skipping to the very bottom would mark the stream as read without reading it, so the last
    // row is decoded for real.
    const JDIMENSION last = cinfo.output_height - 1;
    while (cinfo.output_scanline < last && !err.prematureEnd)
        jpeg_skip_scanlines(&cinfo, std::min(skipChunk, last - cinfo.output_scanline));
    if (!err.prematureEnd) {
        JSAMPARRAY scratch = (*cinfo.mem->alloc_sarray)(
            reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
            cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components), 1);
        jpeg_read_scanlines(&cinfo, scratch, 1);
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

[[noreturn]] void raiseJpegError(int code)
{
    throw PictureError("JPEG error #" + std::to_string(publicNumber(code)));
}

[[noreturn]] void raiseCannotOpen(const QString &fileName)
{
    throw PictureError("Cannot open file " + fileName.toStdString());
}

// Reads a picture file of the file system whole: only a regular file of a size a screenshot can
// have.
QByteArray readPictureFile(const QString &fileName)
{
    RegularFile file = RegularFile::read(fileName, fileLimit);
    switch (file.outcome) {
    case RegularFile::Outcome::Read:
        return std::move(file.bytes);
    case RegularFile::Outcome::TooLarge:
        throw PictureError("Picture file too large (" + fileName.toStdString() + ")");
    case RegularFile::Outcome::CannotOpen:
    case RegularFile::Outcome::NotRegular:
        break;
    }
    raiseCannotOpen(fileName);
}

bool isResource(const QString &fileName)
{
    return fileName.startsWith(u':') || fileName.startsWith(QStringLiteral("qrc:"));
}

} // namespace

struct JpegPicture::Private {
    QByteArray data; // released once the pixels are decoded, or failed to be
    bool empty = false;
    Header header;
    QImage image;
    bool attempted = false;
};

JpegPicture::JpegPicture(QByteArray data) : d(std::make_unique<Private>())
{
    d->empty = data.isEmpty();
    d->data = std::move(data);
}

JpegPicture::~JpegPicture() = default;

std::shared_ptr<JpegPicture> JpegPicture::load(const QString &fileName)
{
    try {
        if (!isResource(fileName))
            return fromData(readPictureFile(fileName));
        // The program's own pictures, built in.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            raiseCannotOpen(fileName);
        return fromData(file.readAll());
    } catch (const std::bad_alloc &) {
        raiseJpegError(JERR_OUT_OF_MEMORY);
    }
}

std::shared_ptr<JpegPicture> JpegPicture::fromData(QByteArray data)
{
    try {
        std::shared_ptr<JpegPicture> picture(new JpegPicture(std::move(data)));
        if (!picture->d->empty) {
            Decoder decoder;
            if (int code = readHeader(&decoder, picture->d->data, &picture->d->header))
                raiseJpegError(code);
        }
        return picture;
    } catch (const std::bad_alloc &) {
        raiseJpegError(JERR_OUT_OF_MEMORY);
    }
}

QSize JpegPicture::size() const
{
    return {d->header.width, d->header.height};
}

bool JpegPicture::isEmpty() const
{
    return d->empty;
}

const QImage &JpegPicture::pixels(QSize visible)
{
    if (d->attempted || visible.width() <= 0 || visible.height() <= 0)
        return d->image;
    d->attempted = true;
    // Decoded once, right or wrong: the file's bytes are not needed again.
    const QByteArray data = std::exchange(d->data, QByteArray());
    // An empty picture still goes to the decoder, which is where its error comes from.
    const QSize region = isEmpty() ? QSize(1, 1) : visible.boundedTo(size());
    // A crop's last column is upsampled as if it were the picture's edge; a few more columns
    // give it the colour context that decoding the whole width would.
    const int decodeWidth = std::min(region.width() + cropMargin, std::max(size().width(), 1));
    QImage image(decodeWidth, region.height(), QImage::Format_RGB32);
    if (image.isNull())
        raiseJpegError(JERR_OUT_OF_MEMORY);
    // Qt reports a failed allocation of an image by a null image, and libjpeg by its error.
    Decoder decoder;
    if (int code = decodeRegion(&decoder, data, &image))
        raiseJpegError(code);
    QImage shown = decodeWidth == region.width() ? std::move(image) : image.copy(QRect({}, region));
    if (shown.isNull())
        raiseJpegError(JERR_OUT_OF_MEMORY);
    d->image = std::move(shown);
    return d->image;
}

bool JpegPicture::decoded() const
{
    return !d->image.isNull();
}
