/*
 * Tests JpegPicture, which loads a JPEG from a file or from bytes and reads only its header at
 * first. On the first pixels call it decodes the top-left region, clipped to the size asked for,
 * and keeps those pixels. The fixtures are built in memory: Qt's writer makes baseline,
 * progressive and grey files, libjpeg directly makes CMYK and random-noise files, and byte edits
 * to the frame header or scans make broken ones. Failures arrive as PictureError with an open or
 * size message or "JPEG error #" plus libjpeg's code, compared against jerror.h constants. The
 * memory tests rerun themselves in a child process so that getrusage's peak covers that test
 * alone.
 */
#include "picture/JpegPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <jerror.h>
#include <jpeglib.h>

#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Blocks of 40 x 40 pixels in colours far apart, so a swapped channel, a shifted row or a wrong
// stride shows at once; 40 keeps block edges off the 8 x 8 and 16 x 16 JPEG grids' worst cases.
QColor blockColour(int x, int y)
{
    const int bx = x / 40;
    const int by = y / 40;
    // Hue moves 47 per block across and 101 per block down, wrapped to 0..359, and the value
    // cycles through 90, 140, 190 and 240. For example, block (1,1) gets hue 148 and value 190.
    return QColor::fromHsv((bx * 47 + by * 101) % 360, 200, 90 + (bx + by) % 4 * 50);
}

QImage pattern(QSize size)
{
    // RGB32 is the format pixels() is checked against; the drawing goes pixel by pixel, which is
    // fine for fixtures no larger than 900 x 600.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, blockColour(x, y));
    return image;
}

enum class Kind { Baseline, Progressive, Grey };

QByteArray encode(QSize size, Kind kind)
{
    QImage image = pattern(size);
    // Converted before writing so the writer receives a single-channel image.
    if (kind == Kind::Grey)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Quality 95 keeps the compression error well inside the tolerance of 10 used by the
    // block-centre checks.
    writer.setQuality(95);
    writer.setProgressiveScanWrite(kind == Kind::Progressive);
    // qFatal stops the whole test binary, since a broken fixture would make every later check
    // meaningless.
    if (!writer.write(image))
        qFatal("cannot encode a fixture: %s", qPrintable(writer.errorString()));
    return buffer.data();
}

int markerAt(const QByteArray &data, uchar marker, int from = 0)
{
    // Walks every byte rather than segment by segment, and returns the offset of the first FF byte
    // followed by marker, or -1. The i + 1 < size bound keeps the second byte in range.
    for (int i = from; i + 1 < data.size(); ++i)
        if (uchar(data[i]) == 0xFF && uchar(data[i + 1]) == marker)
            return i;
    return -1;
}

// Start-of-frame for baseline (C0) or progressive (C2) Huffman coding.
int frameMarker(const QByteArray &data)
{
    const int baseline = markerAt(data, 0xC0);
    // The first C0 marker if there is one, otherwise the first C2, or -1 if neither is present.
    return baseline >= 0 ? baseline : markerAt(data, 0xC2);
}

QByteArray withDimensions(QByteArray data, int width, int height)
{
    // data is taken by value, so the caller's array stays unchanged; Q_ASSERT checks only in debug
    // builds.
    const int sof = frameMarker(data);
    Q_ASSERT(sof >= 0);
    // FF Cn, length (2), precision (1), height (2), width (2)
    data[sof + 5] = char(height >> 8);
    data[sof + 6] = char(height & 0xFF);
    data[sof + 7] = char(width >> 8);
    data[sof + 8] = char(width & 0xFF);
    return data;
}

int maxChannelDifference(QRgb a, QRgb b)
{
    // The largest absolute difference over red, green and blue; alpha is ignored.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Encodes with libjpeg itself, for the JPEGs Qt does not write: setUp adjusts the parameters after
// the defaults, fillRow gives each scan line its samples.
QByteArray encodeWithLibjpeg(QSize size, J_COLOR_SPACE space, int components,
                             const std::function<void(jpeg_compress_struct &)> &setUp,
                             const std::function<void(int, JSAMPLE *)> &fillRow)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors;
    // The standard error manager ends the process on a libjpeg error, which is acceptable for
    // fixtures that are expected to encode.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // jpeg_mem_dest allocates and grows out itself; the bytes are copied into a QByteArray and the
    // buffer is released with free.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults must follow in_color_space, because jpeg_set_defaults derives the stored colour
    // space from it; setUp then overrides what it needs.
    jpeg_set_defaults(&cinfo);
    setUp(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row of width × components samples, refilled for each scan line.
    std::vector<JSAMPLE> row(size_t(size.width()) * size_t(components));
    // next_scanline advances by one with each jpeg_write_scanlines call, so this loop writes every
    // row exactly once.
    while (cinfo.next_scanline < cinfo.image_height) {
        fillRow(int(cinfo.next_scanline), row.data());
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray data(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
    return data;
}

// Qt writes no CMYK JPEG; Adobe's convention: 255 is no ink.
QByteArray encodeCmyk(QSize size, const std::function<QRgb(int, int)> &colour)
{
    // TRUE forces baseline quantisation tables at quality 95.
    return encodeWithLibjpeg(
        size, JCS_CMYK, 4, [](jpeg_compress_struct &cinfo) { jpeg_set_quality(&cinfo, 95, TRUE); },
        [&](int y, JSAMPLE *row) {
            for (int x = 0; x < size.width(); ++x, row += 4) {
                const QRgb rgb = colour(x, y);
                // No black ink; the colour inks alone, stored inverted.
                row[0] = JSAMPLE(qRed(rgb));
                row[1] = JSAMPLE(qGreen(rgb));
                row[2] = JSAMPLE(qBlue(rgb));
                row[3] = 255;
            }
        });
}

// Random pixels at best quality without subsampling: the most bytes, and the most decoding work,
// per pixel.
QByteArray encodeNoise(QSize size, bool progressive)
{
    // The fixed seed 7 makes the noise, and so the file size checked in
    // largestFileStaysWithinBudget, the same on every run.
    QRandomGenerator random(7);
    return encodeWithLibjpeg(
        size, JCS_RGB, 3,
        [&](jpeg_compress_struct &cinfo) {
            jpeg_set_quality(&cinfo, 100, TRUE);
            // A sampling factor of 1 in every component turns chroma subsampling off, so all three
            // channels are kept at full resolution.
            for (int c = 0; c < 3; ++c)
                cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
            if (progressive)
                jpeg_simple_progression(&cinfo);
        },
        [&](int, JSAMPLE *row) {
            for (int i = 0; i < size.width() * 3; ++i)
                row[i] = JSAMPLE(random.bounded(256));
        });
}

// 16 MiB: a file of exactly this size must load, and one byte more must be refused.
constexpr qsizetype fileLimit = 16 * 1024 * 1024;

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the process's peak resident size, in kilobytes on Linux; it never goes down,
    // which is why the budget tests need a process of their own.
    return usage.ru_maxrss;
}

// Runs the calling test function, with its current data row, again in a process of its own, so
// that a memory budget counts that test's peak alone, whatever ran before it. True in that
// process, where the test goes on; false here, once that process has passed or failed it.
bool aloneInAProcess()
{
    const QString alone = QStringLiteral("TORVEK_TEST_ALONE");
    // Set only in the child, so there the test body runs.
    if (qEnvironmentVariableIsSet(alone.toLatin1().constData()))
        return true;
    // The function name, a colon and the data tag select one row on the QTest command line, as in
    // hugeDimensionsStayBounded:progressive.
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        function += u':' + QString::fromUtf8(tag);
    QProcess test;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(alone, QStringLiteral("1"));
    test.setProcessEnvironment(environment);
    // Merged channels put the child's error output into the text reported on failure.
    test.setProcessChannelMode(QProcess::MergedChannels);
    // The same binary, given only that row. The flag travels in the environment, so the child does
    // not spawn another child.
    test.start(QCoreApplication::applicationFilePath(), {function});
    const bool finished = test.waitForFinished(120000);
    const QByteArray output = test.readAll();
    // A timeout after two minutes, a crash or a non-zero exit records a failure here, carrying the
    // child's output.
    if (!finished || test.exitStatus() != QProcess::NormalExit || test.exitCode() != 0)
        QTest::qFail(output.constData(), __FILE__, __LINE__);
    return false;
}

} // namespace

class TestJpegPicture : public QObject
{
    Q_OBJECT

private slots:
    void loadErrors_data();
    void loadErrors();
    void headerFacts_data();
    void headerFacts();
    void decodesTopLeftRegion_data();
    void decodesTopLeftRegion();
    void cmykPictureShowsItsColours();
    void emptyFileFailsOnceAtFirstDecode();
    void truncatedDataShowsWhatWasDecoded();
    void defectBelowTheVisibleRegionIsFound();
    void endlessProgressionIsCutShort();
    void hugeDimensionsStayBounded_data();
    void hugeDimensionsStayBounded();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void largestFileStaysWithinBudget();

private:
    // One folder for the whole test object; each test writes under its own file names.
    QTemporaryDir dir_;
};

void TestJpegPicture::loadErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: the file is not created
    QTest::addColumn<QString>("message");

    // A valid 80 x 60 file from which the broken variants are cut; sof and sos are the offsets of
    // its frame header and first scan.
    const QByteArray good = encode({80, 60}, Kind::Baseline);
    const int sof = frameMarker(good);
    const int sos = markerAt(good, 0xDA);
    const QString noFile = dir_.filePath(QStringLiteral("none.jpg"));
    const QString noFolder = dir_.filePath(QStringLiteral("Images/1.jpg"));

    // Open failures name the path exactly as it was passed, relative paths included.
    QTest::newRow("missing file") << noFile << QByteArray()
                                  << QStringLiteral("Cannot open file %1").arg(noFile);
    QTest::newRow("missing folder, relative name as passed")
        << QStringLiteral("./no-such-folder/4.jpg") << QByteArray()
        << QStringLiteral("Cannot open file ./no-such-folder/4.jpg");
    QTest::newRow("folder instead of file")
        << dir_.path() << QByteArray() << QStringLiteral("Cannot open file %1").arg(dir_.path());
    QTest::newRow("text file") << QStringLiteral("text.jpg") << QByteArray("Not a picture\r\n")
                               << QStringLiteral("JPEG error #52");
    QTest::newRow("one byte FF") << QStringLiteral("ff.jpg") << QByteArray("\xFF", 1)
                                 << QStringLiteral("JPEG error #52");
    // Only the start-of-image marker: the stream ends before any frame.
    QTest::newRow("SOI only") << QStringLiteral("soi.jpg") << good.left(2)
                              << QStringLiteral("JPEG error #%1").arg(JERR_NO_IMAGE);
    QTest::newRow("cut inside the Huffman tables")
        << QStringLiteral("cut.jpg") << good.left(sof + 40)
        << QStringLiteral("JPEG error #%1").arg(JERR_SOF_NO_SOS);
    // left(sof + 6) keeps the marker, the length, the precision and only the first height byte.
    QTest::newRow("cut inside the frame header")
        << QStringLiteral("cutsof.jpg") << good.left(sof + 6)
        << QStringLiteral("JPEG error #%1").arg(JERR_BAD_LENGTH);
    // A C0 marker straight after SOI with a length of 2, too short to hold a frame header.
    QTest::newRow("bad marker length after SOI")
        << QStringLiteral("badlen.jpg") << QByteArray::fromHex("FFD8FFC00002")
        << QStringLiteral("JPEG error #%1").arg(JERR_BAD_LENGTH);
    // SOI followed by everything from the first scan onward, so the frame header and the tables
    // are gone.
    QTest::newRow("scan before frame")
        << QStringLiteral("nosof.jpg") << QByteArray("\xFF\xD8", 2) + good.mid(sos)
        << QStringLiteral("JPEG error #%1").arg(JERR_SOS_NO_SOF);
    QTest::newRow("zero width") << QStringLiteral("zero.jpg") << withDimensions(good, 0, 60)
                                << QStringLiteral("JPEG error #%1").arg(JERR_EMPTY_IMAGE);
}

void TestJpegPicture::loadErrors()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    // Without content the name is passed as it stands, so the missing-file and folder rows reach
    // the open error; otherwise the file is written into dir_.
    QString path = name;
    if (!content.isNull()) {
        path = dir_.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    try {
        JpegPicture::load(path);
        QFAIL("load() did not throw");
    } catch (const PictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    // For the same bytes, fromData must fail with the same message as load.
    if (!content.isNull()) {
        try {
            JpegPicture::fromData(content);
            QFAIL("fromData() did not throw");
        } catch (const PictureError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }
}

void TestJpegPicture::headerFacts_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size");

    QTest::newRow("baseline colour") << encode({123, 45}, Kind::Baseline) << QSize(123, 45);
    QTest::newRow("progressive colour") << encode({64, 200}, Kind::Progressive) << QSize(64, 200);
    QTest::newRow("baseline grey") << encode({17, 9}, Kind::Grey) << QSize(17, 9);
    // A 16 x 16 file whose header claims 65500 × 65500: loading must accept the claim, since only
    // the header is read.
    QTest::newRow("largest allowed claim")
        << withDimensions(encode({16, 16}, Kind::Baseline), 65500, 65500) << QSize(65500, 65500);
}

// Loading reads the header only, whatever kind of picture it is.
void TestJpegPicture::headerFacts()
{
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);

    auto picture = JpegPicture::fromData(data);
    QCOMPARE(picture->size(), size);
    QVERIFY(!picture->isEmpty());
    // Asking for the size must not start decoding.
    QVERIFY(!picture->decoded());
}

void TestJpegPicture::decodesTopLeftRegion_data()
{
    QTest::addColumn<QSize>("pictureSize");
    // Kind travels as an int and is cast back, so the column needs no registered type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("visible");
    // expected is the visible size clipped to the picture in each dimension; for example, 900 x
    // 100 shown in 640 x 480 gives 640 x 100.
    QTest::addColumn<QSize>("expected");

    const int baseline = int(Kind::Baseline);
    QTest::newRow("800x600 in 640x480")
        << QSize(800, 600) << baseline << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("320x240 in 640x480")
        << QSize(320, 240) << baseline << QSize(640, 480) << QSize(320, 240);
    QTest::newRow("progressive 800x600")
        << QSize(800, 600) << int(Kind::Progressive) << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("grey 800x600") << QSize(800, 600) << int(Kind::Grey) << QSize(640, 480)
                                  << QSize(640, 480);
    // 333, 221, 321 and 237 are not multiples of 8 or 16, so the region's edge falls inside a
    // block.
    QTest::newRow("view off the MCU grid")
        << QSize(800, 600) << baseline << QSize(333, 221) << QSize(333, 221);
    QTest::newRow("picture off the MCU grid")
        << QSize(321, 237) << baseline << QSize(640, 480) << QSize(321, 237);
    QTest::newRow("wide and low") << QSize(900, 100) << baseline << QSize(640, 480)
                                  << QSize(640, 100);
}

void TestJpegPicture::decodesTopLeftRegion()
{
    QFETCH(QSize, pictureSize);
    QFETCH(int, kind);
    QFETCH(QSize, visible);
    QFETCH(QSize, expected);

    const QByteArray data = encode(pictureSize, Kind(kind));
    QImage reference;
    // Qt's own decode of the whole file is the reference; each channel may differ from it by at
    // most 1.
    QVERIFY(reference.loadFromData(data, "jpeg"));
    reference = reference.convertToFormat(QImage::Format_RGB32);

    auto picture = JpegPicture::fromData(data);
    const QImage image = picture->pixels(visible);
    QVERIFY(picture->decoded());
    QCOMPARE(image.size(), expected);
    QCOMPARE(image.format(), QImage::Format_RGB32);

    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QCOMPARE(qAlpha(pixel), 255);
            worst = std::max(worst, maxChannelDifference(pixel, reference.pixel(x, y)));
        }
    }
    QVERIFY2(worst <= 1,
             qPrintable(QStringLiteral("differs from a whole decode by %1").arg(worst)));

    // Block centres keep the colours that were drawn.
    QImage drawn = pattern(pictureSize);
    if (Kind(kind) == Kind::Grey)
        drawn = drawn.convertToFormat(QImage::Format_Grayscale8);
    // Starting at 20 and stepping by 40 puts each sample at a block's centre, 20 pixels from every
    // edge, where the JPEG blur is smallest.
    for (int y = 20; y < image.height(); y += 40) {
        for (int x = 20; x < image.width(); x += 40) {
            QVERIFY2(maxChannelDifference(image.pixel(x, y), drawn.pixel(x, y)) <= 10,
                     qPrintable(QStringLiteral("block at %1,%2").arg(x).arg(y)));
        }
    }

    // The pixels are kept: a second call neither decodes again nor changes the size.
    QCOMPARE(picture->pixels(QSize(10, 10)).constBits(), image.constBits());
}

void TestJpegPicture::cmykPictureShowsItsColours()
{
    // The colours go through the inverted CMYK encoding, and the decoder must turn them back into
    // RGB; the 200 x 120 picture is asked for at 120 x 80.
    auto picture = JpegPicture::fromData(
        encodeCmyk({200, 120}, [](int x, int y) { return blockColour(x, y).rgb(); }));
    const QImage image = picture->pixels(QSize(120, 80));
    QCOMPARE(image.size(), QSize(120, 80));
    for (int y = 20; y < image.height(); y += 40)
        for (int x = 20; x < image.width(); x += 40)
            QVERIFY2(maxChannelDifference(image.pixel(x, y), blockColour(x, y).rgb()) <= 10,
                     qPrintable(QStringLiteral("block at %1,%2").arg(x).arg(y)));
}

void TestJpegPicture::emptyFileFailsOnceAtFirstDecode()
{
    const QString path = dir_.filePath(QStringLiteral("empty.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // An empty file loads without error and reports an empty size; the failure is held back until
    // the first pixels call.
    auto picture = JpegPicture::load(path);
    QVERIFY(picture->isEmpty());
    QVERIFY(picture->size().isEmpty());
    try {
        picture->pixels(QSize(640, 480));
        QFAIL("the first decode did not throw");
    } catch (const PictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("JPEG error #41"));
    }
    // After the first throw, later calls return a null image instead of throwing again, and
    // decoded stays false.
    QVERIFY(picture->pixels(QSize(640, 480)).isNull());
    QVERIFY(!picture->decoded());
}

void TestJpegPicture::truncatedDataShowsWhatWasDecoded()
{
    const QByteArray whole = encode({320, 240}, Kind::Baseline);
    // Two thirds of a 320 x 240 file: pixels still returns the full size without throwing, and the
    // top-left block, decoded before the cut, keeps its colour.
    auto picture = JpegPicture::fromData(whole.left(whole.size() * 2 / 3));
    const QImage image = picture->pixels(QSize(640, 480));
    QCOMPARE(image.size(), QSize(320, 240));
    QVERIFY(maxChannelDifference(image.pixel(20, 20), blockColour(20, 20).rgb()) <= 10);
}

void TestJpegPicture::defectBelowTheVisibleRegionIsFound()
{
    // A second frame header after the scan is a structural error that only reading the stream
    // to its end finds; the visible region is long decoded by then.
    const QByteArray whole = encode({320, 240}, Kind::Baseline);
    const int sof = frameMarker(whole);
    // The segment length is the big-endian pair after the marker and does not count the two marker
    // bytes, hence the +2; mid(sof, frameLength) copies the whole segment.
    const int frameLength = (uchar(whole[sof + 2]) << 8 | uchar(whole[sof + 3])) + 2;
    QByteArray broken = whole;
    // Inserted just before the end marker found after the first scan, so after all of the scan
    // data.
    broken.insert(markerAt(whole, 0xD9, markerAt(whole, 0xDA)), whole.mid(sof, frameLength));

    auto picture = JpegPicture::fromData(broken);
    try {
        // 64 x 48 is far smaller than the picture, yet the error must still be raised.
        picture->pixels(QSize(64, 48));
        QFAIL("the defect went unnoticed");
    } catch (const PictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("JPEG error #%1").arg(JERR_SOF_DUPLICATE));
    }
    QVERIFY(picture->pixels(QSize(64, 48)).isNull());
}

void TestJpegPicture::endlessProgressionIsCutShort()
{
    // The last scan of a progressive file, repeated: libjpeg only warns about the progression
    // and would go through every copy.
    const QByteArray good = encode({64, 64}, Kind::Progressive);
    int lastScan = -1;
    // Ends with the offset of the last start-of-scan marker; searching from at + 2 steps past the
    // marker just found.
    for (int at = markerAt(good, 0xDA); at >= 0; at = markerAt(good, 0xDA, at + 2))
        lastScan = at;
    const int end = markerAt(good, 0xD9, lastScan);
    // The last scan, from its marker up to the end marker, is repeated 100 times before the end
    // marker.
    QByteArray repeated = good.left(end);
    for (int i = 0; i < 100; ++i)
        repeated += good.mid(lastScan, end - lastScan);
    repeated += good.mid(end);

    // The untouched file must decode, so the error below comes from the repeats.
    QCOMPARE(JpegPicture::fromData(good)->pixels({64, 64}).size(), QSize(64, 64));
    auto picture = JpegPicture::fromData(repeated);
    try {
        picture->pixels({64, 64});
        QFAIL("a hundred repeated scans went through");
    } catch (const PictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("JPEG error #%1").arg(JERR_BAD_PROGRESSION));
    }
}

void TestJpegPicture::hugeDimensionsStayBounded_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("baseline") << int(Kind::Baseline);
    QTest::newRow("progressive") << int(Kind::Progressive);
}

void TestJpegPicture::hugeDimensionsStayBounded()
{
    QFETCH(int, kind);
    // The parent returns here once the child has run this row; only the child goes on.
    if (!aloneInAProcess())
        return;

    // A 64 x 64 file that claims 65500 × 65500.
    auto picture =
        JpegPicture::fromData(withDimensions(encode({64, 64}, Kind(kind)), 65500, 65500));
    QCOMPARE(picture->size(), QSize(65500, 65500));
    // Either outcome passes, a 640 x 480 image or a libjpeg error; the peak-memory check is what
    // matters.
    try {
        const QImage image = picture->pixels(QSize(640, 480));
        QCOMPARE(image.size(), QSize(640, 480));
    } catch (const PictureError &error) {
        QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("JPEG error #")));
    }
    // Far below the 24 GiB that a whole-picture coefficient buffer would take.
    QVERIFY2(peakResidentKiB() < 1024 * 1024, qPrintable(QString::number(peakResidentKiB())));
}

void TestJpegPicture::fileSizeLimit_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QString>("message");
    // An empty message means the load must succeed.
    QTest::newRow("at the limit") << fileLimit << QString();
    QTest::newRow("one byte over")
        << fileLimit + 1 << QStringLiteral("Picture file too large (%1)");
    // Sparse: a file this size is refused before any of it is read or room is made for it.
    QTest::newRow("a terabyte, never read")
        << (qsizetype(1) << 40) << QStringLiteral("Picture file too large (%1)");
}

void TestJpegPicture::fileSizeLimit()
{
    QFETCH(qsizetype, size);
    QFETCH(QString, message);

    // A sound picture; the decoder reads nothing after its end marker.
    const QByteArray data = encode({64, 48}, Kind::Baseline);
    const QString path = dir_.filePath(QStringLiteral("limit.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
    // resize pads the file with zero bytes after the end marker, so the rows differ only in file
    // size.
    QVERIFY(file.resize(size));
    file.close();

    try {
        auto picture = JpegPicture::load(path);
        // Reaching this line with a message means load accepted a file it should have refused.
        QVERIFY2(message.isEmpty(), "load() did not throw");
        QCOMPARE(picture->pixels({640, 480}).size(), QSize(64, 48));
    } catch (const PictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), message.arg(path));
    }
}

// The costliest file the loader takes: random pixels filling the size limit, progressive, so the
// decoder holds the whole picture's coefficients as well as the file.
void TestJpegPicture::largestFileStaysWithinBudget()
{
    if (!aloneInAProcess())
        return;
    // 2300 × 2300 noise at quality 100; the check below pins the size between 90% and 100% of
    // fileLimit, so this file stays near the costliest the loader accepts.
    const QByteArray data = encodeNoise({2300, 2300}, true);
    QVERIFY2(data.size() > fileLimit * 9 / 10 && data.size() <= fileLimit,
             qPrintable(QString::number(data.size())));
    const QString path = dir_.filePath(QStringLiteral("noise.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();

    auto picture = JpegPicture::load(path);
    QCOMPARE(picture->pixels({640, 480}).size(), QSize(640, 480));
#ifndef TORVEK_ASAN
    // 150 × 1024 KiB is 150 MiB; this check is left out when TORVEK_ASAN is defined.
    QVERIFY2(peakResidentKiB() < 150 * 1024, qPrintable(QString::number(peakResidentKiB())));
#endif
}

// Builds a main function on QCoreApplication; the moc include is needed because the class with
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJpegPicture)
#include "tst_jpegpicture.moc"
