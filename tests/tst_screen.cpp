/*
 * A Qt Test suite for the screenshot preview window TfmScreen, its ImageView child and the JPEG
 * and icon assets. init() builds a fresh owner widget and screen before every test and publishes
 * the screen through the global fmScreen; cleanup() tears both down again. Tests that need the
 * window shown hand a ModalWatch a callback that inspects and closes the window while
 * showModally() or preview() is running, then check that the watch did not time out. Pictures are
 * written as JPEGs into one temporary directory, and colours are compared with a small tolerance.
 */
#include "screen/TfmScreen.h"

#include "picture/JpegPicture.h"
#include "platform/ImageView.h"

#include "ModalWatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every generated test JPEG is filled with this colour. Pixel checks compare against it through
// near(), because JPEG coding shifts colours slightly even at quality 100.
const QColor pictureColour(200, 30, 40);

// Writes a solid picture of the given size at quality 100 into the directory and returns its path.
// If writing fails, qFatal ends the whole run rather than letting a test go on without its input.
QString writeJpeg(const QTemporaryDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(pictureColour);
    const QString path = dir.filePath(name);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(100);
    if (!writer.write(image))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Compares red, green and blue only, each within 6, and ignores alpha. For example (200,30,40)
// against (205,27,40) passes, but (207,30,40) fails.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6
           && std::abs(qBlue(a) - qBlue(b)) <= 6;
}

// Creates a file system entry at the path; false when it cannot.
using MakeFile = std::function<bool(const QString &)>;

} // namespace

// Registering the type lets MakeFile serve as a QTest data column, both for addColumn<MakeFile>
// and for QFETCH.
Q_DECLARE_METATYPE(MakeFile)

class TestScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowDefinition();
    void firstShowingCentresThenKeepsPlace();
    void escapeDoesNotClose();
    void smallPictureSitsInTheCorner();
    void largePictureShowsItsTopLeft();
    void centredPicture_data();
    void centredPicture();
    void previewSetsHintAndShows();
    void failedLoadKeepsPictureAndHint();
    void unreadableFileFailsAtOnce_data();
    void unreadableFileFailsAtOnce();
    void emptyFileReportsOnceAndStaysOpen();
    void assetsHaveTheirSizes_data();
    void assetsHaveTheirSizes();
    void iconsAreSixteenColoursOnATransparentGround_data();
    void iconsAreSixteenColoursOnATransparentGround();

private:
    // A single directory serves every test function and data row, so a name such as halves.jpg is
    // overwritten by each row.
    QTemporaryDir dir_;
    QWidget *owner_ = nullptr;
    // screen_ is created with owner_ as its parent and is never deleted separately.
    TfmScreen *screen_ = nullptr;
};

void TestScreen::init()
{
    // Like the main window, an owner near the screen's corner: the preview centres on the screen,
    // not over its owner.
    owner_ = new QWidget;
    owner_->setGeometry(1, 1, 300, 200);
    owner_->show();
    screen_ = new TfmScreen(owner_);
    // For the length of each test, the global points at the window under test; cleanup() clears
    // it.
    fmScreen = screen_;
}

void TestScreen::cleanup()
{
    // Only the owner is deleted, because the screen was constructed as its child.
    delete owner_;
    owner_ = nullptr;
    screen_ = nullptr;
    fmScreen = nullptr;
}

// Equal minimum and maximum sizes fix the window at 640×480, and the close button is its only
// title-bar button. The image view starts out filling the window, uncentred, with no hint and no
// picture.
void TestScreen::windowDefinition()
{
    QCOMPARE(screen_->windowTitle(), QStringLiteral("Скрин-Шот"));
    QCOMPARE(screen_->minimumSize(), QSize(640, 480));
    QCOMPARE(screen_->maximumSize(), QSize(640, 480));
    const Qt::WindowFlags flags = screen_->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags
              & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                 | Qt::WindowContextHelpButtonHint)));
    ImageView *image = screen_->findChild<ImageView *>(QStringLiteral("imScreen"));
    QCOMPARE(image, screen_->imScreen());
    QCOMPARE(image->geometry(), QRect(0, 0, 640, 480));
    QVERIFY(!image->center());
    QVERIFY(image->toolTip().isEmpty());
    QVERIFY(!image->picture());
}

void TestScreen::firstShowingCentresThenKeepsPlace()
{
    QPoint firstPlace;
    QRect frame;
    ModalWatch watch([&](QWidget *) {
        // A player moves the window once it has come up: active, and painted in place.
        if (!QTest::qWaitForWindowActive(screen_))
            return false;
        screen_->repaint();
        firstPlace = screen_->pos();
        frame = screen_->frameGeometry();
        screen_->move(37, 21);
        screen_->close();
        return true;
    });
    screen_->showModally();
    QVERIFY(!watch.timedOut());

    const QRect area = screen_->screen()->geometry();
    // The recorded position and the frame's top-left corner must agree, so pos() is measured
    // including the frame.
    QCOMPARE(frame.topLeft(), firstPlace);
    // Centring uses the whole screen. For example, a 1920×1080 screen and a 656×519 frame give
    // (632, 280). std::max keeps the corner at 0 when the frame is larger than the screen.
    QCOMPARE(firstPlace, QPoint(std::max(0, (area.width() - frame.width()) / 2),
                                std::max(0, (area.height() - frame.height()) / 2)));

    QPoint secondPlace;
    ModalWatch again([&](QWidget *) {
        secondPlace = screen_->pos();
        screen_->close();
        return true;
    });
    screen_->showModally();
    QVERIFY(!again.timedOut());
    // The second showing must keep the position the callback moved the window to, not centre it
    // again.
    QCOMPARE(secondPlace, QPoint(37, 21));
}

void TestScreen::escapeDoesNotClose()
{
    bool stillOpen = false;
    ModalWatch watch([&](QWidget *) {
        // Escape goes both to the window and to its image view. Visibility is recorded before the
        // explicit close().
        QTest::keyClick(screen_, Qt::Key_Escape);
        QTest::keyClick(screen_->imScreen(), Qt::Key_Escape);
        stillOpen = screen_->isVisible();
        screen_->close();
        return true;
    });
    screen_->showModally();
    QVERIFY(!watch.timedOut());
    QVERIFY(stillOpen);
    QVERIFY(!screen_->isVisible());
}

void TestScreen::smallPictureSitsInTheCorner()
{
    // A 320×240 picture is drawn unscaled at the top-left. The pixels just past its right and
    // bottom edges, and the far corner, must equal the window background exactly.
    screen_->imScreen()->setSource(writeJpeg(dir_, QStringLiteral("small.jpg"), {320, 240}));
    const QImage shot = screen_->grab().toImage();
    const QRgb background = screen_->palette().color(QPalette::Window).rgb();

    QVERIFY(near(shot.pixel(0, 0), pictureColour.rgb()));
    QVERIFY(near(shot.pixel(319, 239), pictureColour.rgb()));
    QCOMPARE(shot.pixel(320, 0), background);
    QCOMPARE(shot.pixel(0, 240), background);
    QCOMPARE(shot.pixel(639, 479), background);
}

void TestScreen::largePictureShowsItsTopLeft()
{
    screen_->imScreen()->setSource(writeJpeg(dir_, QStringLiteral("large.jpg"), {800, 600}));
    const QImage shot = screen_->grab().toImage();
    // An 800×600 picture is cropped rather than scaled, so the window's last pixel is still
    // picture colour.
    QVERIFY(near(shot.pixel(639, 479), pictureColour.rgb()));
    // Only what the window can show was decoded.
    QCOMPARE(screen_->imScreen()->picture()->pixels({800, 600}).size(), QSize(640, 480));
}

void TestScreen::centredPicture_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("viewSize");
    // The first row's picture fits inside the 140×82 view; the second is larger in both
    // directions.
    QTest::newRow("smaller, like the weapon pictures") << QSize(88, 66) << QSize(140, 82);
    QTest::newRow("larger: its middle shows") << QSize(300, 200) << QSize(140, 82);
}

void TestScreen::centredPicture()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, viewSize);

    // Left half red, right half blue: where the halves meet must be the view's middle.
    QImage halves(pictureSize, QImage::Format_RGB32);
    halves.fill(QColor(220, 20, 20));
    for (int y = 0; y < halves.height(); ++y)
        for (int x = halves.width() / 2; x < halves.width(); ++x)
            halves.setPixelColor(x, y, QColor(20, 20, 220));
    const QString path = dir_.filePath(QStringLiteral("halves.jpg"));
    QVERIFY(halves.save(path, "jpeg", 100));

    QWidget parent;
    parent.resize(viewSize);
    auto *view = new ImageView(&parent);
    view->setGeometry(QRect(QPoint(), viewSize));
    view->setCenter(true);
    view->setSource(path);
    const QImage shot = parent.grab().toImage();

    // Take the 88-wide picture in the 140-wide view. Centring offsets it by (140-88)/2 = 26, and
    // its blue half starts at x = 44, so blue begins at 26+44 = 70. A 300-wide picture has offset
    // -80 and its blue starts at 150, again landing on 70.
    const int middle = viewSize.width() / 2;
    const int row = viewSize.height() / 2;
    // Sampling a few pixels to each side of the seam avoids the blur JPEG adds at the colour edge.
    QVERIFY(near(shot.pixel(middle - 4, row), qRgb(220, 20, 20)));
    QVERIFY(near(shot.pixel(middle + 3, row), qRgb(20, 20, 220)));
    const QRgb background = parent.palette().color(QPalette::Window).rgb();
    const bool smaller = pictureSize.width() < viewSize.width();
    // The corners show background only when the picture leaves a margin. Both rows are smaller, or
    // larger, in both width and height.
    QCOMPARE(shot.pixel(0, 0) == background, smaller);
    QCOMPARE(shot.pixel(viewSize.width() - 1, viewSize.height() - 1) == background, smaller);
}

void TestScreen::previewSetsHintAndShows()
{
    const QString path = writeJpeg(dir_, QStringLiteral("2.jpg"), {640, 480});
    const QString hint = QStringLiteral("Графика похуже, производительность повыше");
    QString hintWhileShown;
    ModalWatch watch([&](QWidget *) {
        hintWhileShown = screen_->imScreen()->toolTip();
        screen_->close();
        return true;
    });
    // preview() must set the hint before the window shows. The source stays set after the window
    // closes.
    screen_->preview(path, hint);
    QVERIFY(!watch.timedOut());
    QCOMPARE(hintWhileShown, hint);
    QCOMPARE(screen_->imScreen()->source(), path);
}

void TestScreen::failedLoadKeepsPictureAndHint()
{
    const QString good = writeJpeg(dir_, QStringLiteral("good.jpg"), {64, 48});
    screen_->imScreen()->setSource(good);
    screen_->imScreen()->setToolTip(QStringLiteral("old hint"));
    const auto oldPicture = screen_->imScreen()->picture();

    const QString textFile = dir_.filePath(QStringLiteral("1.jpg"));
    QFile file(textFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();

    // For a missing file and for a text file named .jpg, preview() must throw PictureError. The
    // window must stay hidden, and the earlier hint, source and picture object must be left as
    // they were.
    for (const QString &bad : {dir_.filePath(QStringLiteral("missing.jpg")), textFile}) {
        try {
            screen_->preview(bad, QStringLiteral("new hint"));
            QFAIL("preview() did not throw");
        } catch (const PictureError &) {
        }
        QVERIFY(!screen_->isVisible());
        QCOMPARE(screen_->imScreen()->toolTip(), QStringLiteral("old hint"));
        QCOMPARE(screen_->imScreen()->source(), good);
        QCOMPARE(screen_->imScreen()->picture(), oldPicture);
    }
}

void TestScreen::unreadableFileFailsAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<QString>("message");

    // Each row gives an entry name, a function that creates it, and the expected what() text, with
    // %1 replaced by the full path.
    const QString cannotOpen = QStringLiteral("Cannot open file %1");
    QTest::newRow("FIFO without a writer")
        << QStringLiteral("fifo.jpg") << MakeFile([](const QString &path) {
               // Opening a FIFO that has no writer for reading would block, so the test depends on
               // preview() not waiting on it.
               return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
           })
        << cannotOpen;
    QTest::newRow("folder") << QStringLiteral("folder.jpg")
                            << MakeFile([](const QString &path) { return QDir().mkdir(path); })
                            << cannotOpen;
    QTest::newRow("link to /dev/zero")
        << QStringLiteral("zero.jpg") << MakeFile([](const QString &path) {
               return QFile::link(QStringLiteral("/dev/zero"), path);
           })
        << cannotOpen;
    // 2 GiB that take no room on the disk.
    QTest::newRow("sparse file over the limit")
        << QStringLiteral("huge.jpg") << MakeFile([](const QString &path) {
               QFile file(path);
               // 2LL << 30 is 2147483648 bytes. Resizing creates a sparse file without writing any
               // data.
               return file.open(QIODevice::WriteOnly) && file.resize(2LL << 30);
           })
        << QStringLiteral("Picture file too large (%1)");
}

// Nothing waits for the file or reads what no screenshot can be: the error comes at once, the
// preview stays closed, and the process stays small.
void TestScreen::unreadableFileFailsAtOnce()
{
    QFETCH(QString, name);
    QFETCH(MakeFile, make);
    QFETCH(QString, message);

    const QString path = dir_.filePath(name);
    QVERIFY(make(path));
    QElapsedTimer timer;
    timer.start();
    try {
        screen_->preview(path, QStringLiteral("hint"));
        QFAIL("preview() did not throw");
    } catch (const PictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), message.arg(path));
    }
    // The whole preview() call, throw included, must take under a second.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!screen_->isVisible());
    QVERIFY(!screen_->imScreen()->picture());
#ifndef TORVEK_ASAN
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so the limit is about 150 MiB. It is the process's peak,
    // so it also covers every earlier row. The check is left out when TORVEK_ASAN is defined.
    QVERIFY2(usage.ru_maxrss < 150 * 1024, qPrintable(QString::number(usage.ru_maxrss)));
#endif
}

// An empty file does not throw. The window opens with the new hint, and the decode failure is
// reported in a message box.
void TestScreen::emptyFileReportsOnceAndStaysOpen()
{
    const QString empty = dir_.filePath(QStringLiteral("empty.jpg"));
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList boxes;
    bool openAfterBox = false;
    ModalWatch watch([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        boxes << box->text();
        box->accept();
        if (boxes.size() == 1) {
            // Once the box is answered, a repaint must bring no second report; a box it opened
            // would be answered and counted by this watch before repaint() returns.
            QMetaObject::invokeMethod(
                screen_,
                [&] {
                    openAfterBox = screen_->isVisible();
                    screen_->imScreen()->repaint();
                    // Flushing posted events lets any second report that was queued by the repaint
                    // appear before the window is closed.
                    QCoreApplication::sendPostedEvents();
                    screen_->close();
                },
                Qt::QueuedConnection);
        }
        return false;
    });
    screen_->preview(empty, QStringLiteral("hint"));
    QVERIFY(!watch.timedOut());

    // Exactly one box must appear, with exactly this text.
    QCOMPARE(boxes, QStringList{QStringLiteral("JPEG error #41.")});
    QVERIFY(openAfterBox);
    QCOMPARE(screen_->imScreen()->toolTip(), QStringLiteral("hint"));
}

void TestScreen::assetsHaveTheirSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // The data rows cover the logo, the nine weapon pictures with their own sizes, and four
    // 640×480 screenshots read from the source tree.
    QTest::newRow("logo") << QStringLiteral(":/assets/logo.jpg") << QSize(500, 180);
    const struct {
        const char *name;
        QSize size;
    } weapons[] = {{"g", {87, 66}},   {"mg", {107, 63}}, {"ssg", {140, 58}},
                   {"gl", {83, 70}},  {"rl", {150, 49}}, {"lg", {98, 68}},
                   {"rg", {113, 68}}, {"pg", {120, 60}}, {"bfg", {112, 60}}};
    for (const auto &weapon : weapons)
        QTest::newRow(weapon.name)
            << QStringLiteral(":/assets/weapons/%1.jpg").arg(QString::fromLatin1(weapon.name))
            << weapon.size;
    for (int n = 1; n <= 4; ++n)
        QTest::newRow(qPrintable(QStringLiteral("screenshot %1").arg(n)))
            << QStringLiteral(TORVEK_SOURCE_DIR "/Images/%1.jpg").arg(n) << QSize(640, 480);
}

void TestScreen::assetsHaveTheirSizes()
{
    // The "assets" resource is registered here so that the :/assets paths resolve.
    Q_INIT_RESOURCE(assets);
    QFETCH(QString, path);
    QFETCH(QSize, size);

    auto picture = JpegPicture::load(path);
    QCOMPARE(picture->size(), size);
    // Asking for the picture's full size must decode it at that size, with no cropping.
    QCOMPARE(picture->pixels(size).size(), size);
}

void TestScreen::iconsAreSixteenColoursOnATransparentGround_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
}

// Both icon sizes must be square, indexed, use at most 16 palette colours, and have fully
// transparent corners.
void TestScreen::iconsAreSixteenColoursOnATransparentGround()
{
    Q_INIT_RESOURCE(assets);
    QFETCH(int, side);

    const QImage icon(QStringLiteral(":/assets/icon%1.png").arg(side));
    QCOMPARE(icon.size(), QSize(side, side));
    QCOMPARE(icon.format(), QImage::Format_Indexed8);
    QVERIFY(icon.colorCount() <= 16);
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(side - 1, side - 1)), 0);
    // Some yellow and some black inside the disc.
    bool yellow = false;
    bool black = false;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QColor c = icon.pixelColor(x, y);
            // A pixel counts as yellow only when it is opaque with red above 200, green above 180
            // and blue below 80. It counts as black when it is opaque with lightness below 40.
            yellow |= c.alpha() == 255 && c.red() > 200 && c.green() > 180 && c.blue() < 80;
            black |= c.alpha() == 255 && c.lightness() < 40;
        }
    }
    QVERIFY(yellow);
    QVERIFY(black);
}

// QTEST_MAIN supplies main() with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
