// Draws the program's artwork: the logo, the nine weapon pictures, the icon (also at 128 pixels,
// for desktop menus) and the four preset screenshots. Usage: torvek-artgen [repository root] (run
// with QT_QPA_PLATFORM=offscreen).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QVector2D>
#include <QVector3D>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr double pi = 3.14159265358979323846;

// Prints the message with the program prefix to stderr and ends the process with status 1. Every
// unrecoverable error in the tool goes through here.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "torvek-artgen: %s\n", qPrintable(message));
    std::exit(1);
}

// pub must be the first member. libjpeg passes back a pointer to it as cinfo->err, and
// jpegErrorExit casts that pointer to the whole struct to reach jump.
struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's error_exit, which must not return. It jumps back to the setjmp in compress.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(cinfo->err)->jump, 1);
}

// Returns false when libjpeg gives up; kept free of objects with destructors because of longjmp.
bool compress(const QImage &rgb, int quality, bool fullChroma, unsigned char **out,
              unsigned long *outSize)
{
    // setjmp returns a second time, with 1, when libjpeg reports a fatal error. The object is then
    // destroyed and compress returns false, which is why nothing here may need a destructor.
    jpeg_compress_struct cinfo{};
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegErrorExit;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates the output buffer, stores it in *out and its length in *outSize. The
    // caller must release it with free.
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    // Three components match Format_RGB888, which saveJpeg converts to before calling. Each
    // scanline is then exactly width * 3 bytes of R, G, B.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults depends on in_color_space, so the colour space must be set first. The
    // later quality and sampling settings override what it chooses.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_ISLOW;
    // Setting every sampling factor to 1 stores colour at full resolution instead of the default
    // subsampled chroma. This keeps the thin coloured edges of the logo and weapons sharp.
    if (fullChroma) {
        for (int i = 0; i < cinfo.num_components; ++i) {
            cinfo.comp_info[i].h_samp_factor = 1;
            cinfo.comp_info[i].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Feeds one row at a time until libjpeg has taken all image_height rows. The const_cast is
    // only needed because JSAMPROW is a non-const pointer type.
    while (cinfo.next_scanline < cinfo.image_height) {
        auto row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Creates the parent folders, then writes through QSaveFile, which replaces the target only when
// commit succeeds. An open failure, a short write or a failed commit ends the program. On success
// the cleaned path is printed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("%s\n", qPrintable(QDir::cleanPath(path)));
}

// Converts to RGB888 so the rows match what compress expects. The bytes are copied into a
// QByteArray before the libjpeg buffer is freed. That buffer is freed even on failure, before fail
// exits.
void saveJpeg(const QImage &image, const QString &path, int quality, bool fullChroma)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    const bool ok = compress(rgb, quality, fullChroma, &out, &outSize);
    const QByteArray bytes =
        ok ? QByteArray(reinterpret_cast<const char *>(out), static_cast<qsizetype>(outSize))
           : QByteArray();
    std::free(out);
    if (!ok)
        fail(QStringLiteral("libjpeg could not compress %1").arg(path));
    writeFile(path, bytes);
}

// Noise is periodic, so that texture tiles repeat without seams.
float hash2(int x, int y, int seed)
{
    auto h = static_cast<quint32>(x) * 374761393u + static_cast<quint32>(y) * 668265263u
             + static_cast<quint32>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777215.0f;
}

// Value noise: the four lattice corners around (x, y) are hashed and blended with the smoothstep
// weight 3t² - 2t³. Corners are wrapped modulo period, with the double modulo handling negatives:
// ix = -1 with period 4 gives (-1 % 4 + 4) % 4 = 3. The corner at period therefore equals the
// corner at 0, which makes the noise tile.
float valueNoise(float x, float y, int period, int seed)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3 - 2 * fx);
    const float sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int ix, int iy) {
        return hash2(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
    };
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Fractal noise over a tile of `size` pixels, starting with `cells` cells across.
float fbm(float x, float y, float size, int cells, int octaves, int seed)
{
    float sum = 0;
    float amplitude = 0.5f;
    float norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const int period = cells << o;
        sum += amplitude
               * valueNoise(x / size * static_cast<float>(period),
                            y / size * static_cast<float>(period), period, seed + o);
        norm += amplitude;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// Scales each channel by factor and clamps it, so factors above 1 brighten: 200 * 1.4 = 280
// becomes 255.
QRgb shade(QColor base, float factor)
{
    auto c = [factor](int v) {
        return std::clamp(static_cast<int>(static_cast<float>(v) * factor), 0, 255);
    };
    return qRgb(c(base.red()), c(base.green()), c(base.blue()));
}

// Tahoma is registered from font files in main before anything is drawn. Hinting is off so the
// glyph outlines scale smoothly in paths.
QFont tahoma(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Strokes the outline five times, at widths 14, 11, 8, 5 and 2, each with alpha 28. The strokes
// overlap most near the letters, which builds a soft halo. The fill is then a vertical gradient,
// lighter at the top and darker at the bottom, with a thin dark outline.
void glowingText(QPainter &p, const QPainterPath &text, QColor core, QColor glow)
{
    p.setBrush(Qt::NoBrush);
    for (int width = 14; width >= 2; width -= 3) {
        QColor c = glow;
        c.setAlpha(28);
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(text);
    }
    const QRectF box = text.boundingRect();
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, core.lighter(125));
    fill.setColorAt(0.5, core);
    fill.setColorAt(1, core.darker(125));
    p.setPen(QPen(glow.darker(160), 1));
    p.setBrush(fill);
    p.drawPath(text);
}

// The image is a 500 by 180 black card. Its two lines of text are centred on x = 250, half its
// width.
QImage logo()
{
    QImage image(500, 180, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor violet(214, 190, 255);
    const QColor glow(150, 100, 240);

    // The text is laid out at the origin, then moved so its bounding box is centred horizontally
    // and its baseline sits at the given y.
    auto centred = [](const QString &text, const QFont &font, qreal baseline) {
        QPainterPath path;
        path.addText(0, 0, font, text);
        const QRectF box = path.boundingRect();
        path.translate(250 - box.center().x(), baseline);
        return path;
    };
    glowingText(p, centred(QStringLiteral("Torvek v1.0"), tahoma(64, true), 98), violet, glow);

    // A thin rule between the two lines, brightest in the middle.
    QLinearGradient rule(90, 0, 410, 0);
    rule.setColorAt(0, Qt::transparent);
    rule.setColorAt(0.5, glow.lighter(130));
    rule.setColorAt(1, Qt::transparent);
    // The 320-pixel rule spans the same x range, 90 to 410, as its gradient, so it fades out at
    // both ends.
    p.fillRect(QRectF(90, 116, 320, 1.5), rule);

    glowingText(p, centred(QStringLiteral("Lunmar"), tahoma(34, true), 158), violet, glow);
    return image;
}

// Weapons are side views, muzzle to the right, drawn in each picture's own pixels.
const QColor steel(128, 134, 144);
const QColor gunmetal(88, 92, 100);
const QColor darkMetal(58, 60, 66);

// A vertical gradient across the shape's bounding rect: a highlight near the top, the base colour
// at the middle and deep shadow at the bottom.
QBrush metal(const QRectF &r, QColor base)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, base.lighter(175));
    g.setColorAt(0.18, base.lighter(135));
    g.setColorAt(0.5, base);
    g.setColorAt(0.85, base.darker(190));
    g.setColorAt(1, base.darker(260));
    return g;
}

// Draws one weapon piece with a thin near-black outline and the metal gradient. Later calls paint
// over earlier ones, so the call order sets which pieces overlap.
void part(QPainter &p, const QPainterPath &path, QColor base = steel)
{
    p.setPen(QPen(QColor(10, 10, 12), 1));
    p.setBrush(metal(path.boundingRect(), base));
    p.drawPath(path);
}

QPainterPath box(qreal x, qreal y, qreal w, qreal h, qreal r = 2)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// A radial gradient from the given alpha at the centre to fully transparent at radius, with no
// outline.
void glow(QPainter &p, QPointF centre, qreal radius, QColor colour, int alpha = 170)
{
    QRadialGradient g(centre, radius);
    QColor inner = colour;
    inner.setAlpha(alpha);
    QColor outer = colour;
    outer.setAlpha(0);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

void accent(QPainter &p, const QPainterPath &path, QColor colour)
{
    const QRectF r = path.boundingRect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(0.5, colour);
    g.setColorAt(1, colour.darker(170));
    p.setPen(QPen(colour.darker(250), 0.8));
    p.setBrush(g);
    p.drawPath(path);
}

void lines(QPainter &p, QColor colour, qreal width, std::initializer_list<QLineF> list)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF &line : list)
        p.drawLine(line);
}

// Builds 8 points from `from` to `to`, with the two ends fixed. Each inner point is pushed
// sideways along the unit perpendicular by up to ±jitter, using hash2 of the step index and seed.
// The same seed always gives the same zigzag. The path is drawn three times: a wide faint halo,
// the colour, and a thin white core.
void bolt(QPainter &p, QPointF from, QPointF to, QColor colour, int seed, qreal jitter)
{
    QPolygonF points;
    const int steps = 7;
    const QPointF normal(-(to - from).y(), (to - from).x());
    const qreal length = std::hypot(normal.x(), normal.y());
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const qreal offset = (i == 0 || i == steps) ? 0 : (hash2(i, seed, 7) - 0.5) * 2 * jitter;
        points << from + (to - from) * t + normal / length * offset;
    }
    QColor halo = colour;
    halo.setAlpha(70);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(halo, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(points);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(points);
    p.setPen(QPen(QColor(255, 255, 255, 220), 0.7));
    p.drawPolyline(points);
}

// Every weapon draws in its own picture's pixel coordinates, as given by the weapons table below.
void drawGauntlet(QPainter &p)
{
    // Forearm guard, armoured fist, and the spinning blade in front of it.
    part(p, polygon({{2, 24}, {30, 20}, {34, 22}, {34, 48}, {30, 50}, {2, 46}}), gunmetal);
    lines(p, QColor(30, 30, 34), 1, {{{10, 22.5}, {10, 47.5}}, {{20, 21.5}, {20, 48.5}}});
    part(p, box(28, 14, 28, 40, 6), steel);
    for (int i = 0; i < 4; ++i)
        part(p, box(48, 16.5 + i * 9, 10, 8, 3), steel.lighter(110));
    part(p, box(31, 44, 16, 8, 3), gunmetal);

    const QPointF hub(66, 34);
    QPainterPath blade;
    const int teeth = 12;
    // 24 vertices at angle steps of pi/12 alternate between radius 19.5 and 15.5, which gives 12
    // teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = pi * i / teeth;
        const qreal r = i % 2 ? 15.5 : 19.5;
        const QPointF pt = hub + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0)
            blade.moveTo(pt);
        else
            blade.lineTo(pt);
    }
    blade.closeSubpath();
    p.setPen(QPen(QColor(20, 20, 24), 1));
    QRadialGradient shine(hub - QPointF(5, 6), 22);
    shine.setColorAt(0, QColor(235, 238, 245));
    shine.setColorAt(0.6, QColor(150, 156, 168));
    shine.setColorAt(1, QColor(80, 84, 92));
    p.setBrush(shine);
    p.drawPath(blade);
    part(p, ellipse(hub.x(), hub.y(), 6, 6), gunmetal);
    const QColor spark(90, 180, 255);
    glow(p, hub, 24, spark, 60);
    bolt(p, hub + QPointF(15, -10), hub + QPointF(20, 4), spark, 1, 2.5);
    bolt(p, hub + QPointF(-4, 17), hub + QPointF(12, 13), spark, 2, 2.5);
    accent(p, ellipse(hub.x(), hub.y(), 2.5, 2.5), spark);
}

// The shroud is drawn after the barrel so it covers the barrel's rear. The vent holes are drawn
// after the shroud, and the receiver after both.
void drawMachinegun(QPainter &p)
{
    part(p, polygon({{3, 19}, {26, 19}, {28, 30}, {10, 40}, {3, 40}}), gunmetal); // stock
    part(p, box(70, 22, 34, 5, 1.5), darkMetal);                                  // barrel
    part(p, box(100, 20.5, 5, 8, 1), gunmetal);                                   // muzzle
    part(p, box(58, 18, 30, 12, 2), steel);                                       // shroud
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 16, 18));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(62 + i * 5.5, 24), 1.6, 1.6);
    part(p, polygon({{24, 15}, {62, 15}, {66, 20}, {66, 34}, {24, 34}}), steel); // receiver
    part(p, polygon({{28, 34}, {38, 34}, {34, 52}, {25, 52}}), gunmetal);        // grip
    QPainterPath magazine;                                                       // curved forward
    magazine.moveTo(47, 34);
    magazine.lineTo(56, 34);
    magazine.quadTo(58, 48, 66, 58);
    magazine.lineTo(58, 61);
    magazine.quadTo(50, 50, 47, 34);
    part(p, magazine, darkMetal);
    part(p, box(34, 10, 16, 5, 1.5), gunmetal); // sight rail
    accent(p, box(40, 21, 16, 5, 1.5), QColor(245, 190, 40));
    accent(p, polygon({{48, 32.5}, {55, 32.5}, {56, 35.5}, {49, 35.5}}), QColor(230, 170, 50));
}

void drawShotgun(QPainter &p)
{
    part(p, polygon({{2, 22}, {40, 17}, {42, 31}, {16, 44}, {2, 44}}), gunmetal); // stock
    part(p, box(64, 15, 74, 6, 2), steel);                                        // upper barrel
    part(p, box(64, 21.5, 70, 6, 2), gunmetal);                                   // lower barrel
    part(p, box(72, 27, 32, 9, 3), darkMetal);                                    // pump
    for (int i = 0; i < 6; ++i)
        lines(p, QColor(24, 24, 26), 1, {{{76.0 + i * 4.5, 28}, {76.0 + i * 4.5, 35}}});
    part(p, polygon({{36, 14}, {70, 14}, {72, 34}, {36, 34}}), steel); // receiver
    p.setPen(QPen(gunmetal, 2));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. This arc starts at 180° and sweeps another 180°
    // counter-clockwise, so it draws the lower half of the ellipse.
    p.drawArc(QRectF(40, 28, 16, 14), 180 * 16, 180 * 16); // trigger guard
    const QColor shell(232, 92, 40);
    for (int i = 0; i < 3; ++i) {
        accent(p, box(42 + i * 8, 19, 6, 10, 1.5), shell);
        accent(p, box(42 + i * 8, 26.5, 6, 2.5, 0.8), QColor(220, 180, 80));
    }
}

void drawGrenadeLauncher(QPainter &p)
{
    part(p, box(48, 18, 32, 22, 4), gunmetal);                            // barrel
    part(p, box(76, 16, 6, 26, 2), steel);                                // muzzle ring
    part(p, box(12, 16, 42, 30, 7), steel);                               // body
    part(p, polygon({{20, 42}, {32, 42}, {29, 67}, {17, 67}}), gunmetal); // grip
    part(p, ellipse(34, 40, 15, 15), darkMetal);                          // drum
    part(p, ellipse(34, 40, 5, 5), gunmetal);
    const QColor green(80, 215, 80);
    // Six dots at 60° steps on a circle of radius 10 around the drum centre.
    for (int i = 0; i < 6; ++i) {
        const qreal a = pi / 3 * i;
        accent(p, ellipse(34 + std::cos(a) * 10, 40 + std::sin(a) * 10, 2.6, 2.6), green);
    }
    glow(p, QPointF(79, 29), 9, green, 120);
    accent(p, ellipse(79, 29, 3.5, 7), green);
}

void drawRocketLauncher(QPainter &p)
{
    part(p, box(2, 9, 12, 26, 3), gunmetal);                               // rear flare
    part(p, box(10, 12, 118, 19, 8), steel);                               // tube
    part(p, box(40, 5, 18, 8, 2), gunmetal);                               // sight
    part(p, box(122, 9, 12, 25, 3), gunmetal);                             // front ring
    part(p, polygon({{60, 30}, {71, 30}, {68, 47}, {57, 47}}), darkMetal); // grip
    part(p, polygon({{88, 30}, {97, 30}, {96, 41}, {87, 41}}), darkMetal); // fore grip
    const QColor red(228, 56, 40);
    accent(p, box(78, 12.5, 5, 18, 1), red); // band
    QPainterPath warhead;
    warhead.moveTo(133, 14);
    warhead.cubicTo(142, 15, 148, 19, 149, 21.5);
    warhead.cubicTo(148, 24, 142, 28, 133, 29);
    warhead.closeSubpath();
    accent(p, warhead, red);
    lines(p, QColor(20, 20, 22), 1, {{{30, 13}, {30, 30}}, {{104, 13}, {104, 30}}});
}

void drawLightningGun(QPainter &p)
{
    part(p, box(50, 25, 28, 12, 3), darkMetal); // barrel
    part(p, box(6, 16, 48, 30, 10), steel);     // body
    part(p, polygon({{18, 42}, {30, 42}, {27, 64}, {15, 64}}), gunmetal);
    const QColor blue(110, 200, 255);
    for (int i = 0; i < 3; ++i) {
        part(p, ellipse(56 + i * 8, 31, 3.5, 10), gunmetal);
        accent(p, ellipse(56 + i * 8, 31, 1.5, 7), blue);
    }
    part(p, polygon({{76, 22}, {86, 25}, {86, 28}, {76, 28}}), steel); // prongs
    part(p, polygon({{76, 34}, {86, 34}, {86, 37}, {76, 40}}), steel);
    accent(p, box(14, 22, 26, 5, 2), blue);
    glow(p, QPointF(88, 31), 12, blue, 140);
    bolt(p, QPointF(85, 31), QPointF(97, 24), blue, 3, 2);
    bolt(p, QPointF(85, 31), QPointF(97, 38), blue, 4, 2);
}

void drawRailgun(QPainter &p)
{
    const QColor green(90, 255, 120);
    part(p, polygon({{2, 22}, {14, 22}, {16, 44}, {4, 50}, {2, 50}}), gunmetal); // stock
    part(p, box(40, 25, 70, 9, 2), darkMetal);                                   // barrel
    glow(p, QPointF(75, 29.5), 40, green, 50);
    accent(p, box(42, 28, 67, 3, 1.5), green); // core rail
    for (int i = 0; i < 6; ++i)
        part(p, box(46 + i * 11, 22, 4, 15, 1), steel);                   // rings
    part(p, box(104, 23, 7, 13, 2), gunmetal);                            // muzzle
    part(p, box(10, 18, 40, 24, 5), steel);                               // body
    part(p, polygon({{24, 40}, {35, 40}, {32, 62}, {21, 62}}), gunmetal); // grip
    for (int i = 0; i < 3; ++i)
        accent(p, box(16 + i * 10, 24, 7, 12, 2), green); // cells
    glow(p, QPointF(111, 29.5), 8, green, 160);
}

void drawPlasmaGun(QPainter &p)
{
    const QColor cyan(60, 200, 255);
    part(p, box(78, 22, 36, 12, 3), gunmetal); // barrel
    part(p, box(110, 19, 7, 18, 2), steel);    // muzzle
    part(p, box(10, 12, 74, 34, 14), steel);   // body
    part(p, polygon({{32, 42}, {44, 42}, {41, 58}, {29, 58}}), gunmetal);
    part(p, box(20, 6, 40, 7, 3), gunmetal); // top ridge
    for (int i = 0; i < 3; ++i) {
        glow(p, QPointF(30 + i * 16, 28), 10, cyan, 110);
        accent(p, ellipse(30 + i * 16, 28, 5.5, 5.5), cyan);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 250, 255, 200));
        p.drawEllipse(QPointF(28.5 + i * 16, 26.5), 1.6, 1.6);
    }
    glow(p, QPointF(117, 28), 9, cyan, 170);
}

void drawBfg(QPainter &p)
{
    const QColor green(110, 255, 80);
    part(p, box(84, 14, 26, 32, 5), gunmetal); // wide barrel
    part(p, box(6, 8, 84, 44, 12), steel);     // body
    part(p, box(14, 44, 30, 10, 4), gunmetal); // lower housing
    part(p, polygon({{54, 48}, {66, 48}, {63, 59}, {51, 59}}), darkMetal);
    lines(p, QColor(26, 26, 30), 1, {{{24, 10}, {24, 50}}, {{76, 10}, {76, 50}}});
    glow(p, QPointF(50, 30), 22, green, 140);
    accent(p, ellipse(50, 30, 12, 12), green);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 255, 230, 210));
    p.drawEllipse(QPointF(46, 26), 4, 4);
    glow(p, QPointF(108, 30), 10, green, 150);
    accent(p, box(106, 20, 4, 20, 1.5), green);
}

// name becomes the file name under assets/weapons, size is the final picture size, and draw paints
// in that size's coordinates.
struct Weapon {
    const char *name;
    QSize size;
    void (*draw)(QPainter &);
};

const Weapon weapons[] = {
    {"g", {87, 66}, drawGauntlet},         {"mg", {107, 63}, drawMachinegun},
    {"ssg", {140, 58}, drawShotgun},       {"gl", {83, 70}, drawGrenadeLauncher},
    {"rl", {150, 49}, drawRocketLauncher}, {"lg", {98, 68}, drawLightningGun},
    {"rg", {113, 68}, drawRailgun},        {"pg", {120, 60}, drawPlasmaGun},
    {"bfg", {112, 60}, drawBfg},
};

QImage weaponPicture(const Weapon &weapon)
{
    // Drawn four times larger and scaled down, which smooths the small shapes.
    const int scale = 4;
    // With scale 4, the 87 by 66 gauntlet is painted at 348 by 264 and smoothly reduced back to 87
    // by 66.
    QImage big(weapon.size * scale, QImage::Format_RGB32);
    big.fill(Qt::black);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    weapon.draw(p);
    p.end();
    return big.scaled(weapon.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A radiation sign: three yellow wedges on a black disc.
QImage icon(int side)
{
    // The art is painted 16 times larger than the requested side. The disc radius leaves a margin
    // of 0.3 output pixels inside the edge.
    const int scale = 16;
    const int big = side * scale;
    QImage art(big, big, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(big / 2.0, big / 2.0);
    const qreal r = big / 2.0 - scale * 0.3;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, r, r);
    const QColor yellow(255, 216, 0);
    p.setBrush(yellow);
    const qreal outer = r * 0.86;
    const qreal inner = r * 0.24;
    const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    for (int i = 0; i < 3; ++i) {
        // Blades centred at 30, 150 and 270 degrees: up right, up left, down.
        const qreal from = i * 120;
        QPainterPath wedge;
        // Each wedge runs 60° along the outer circle, then back along the inner circle, and is
        // closed. Starting at 0°, 120° and 240° gives the three blades with gaps of 60°.
        wedge.arcMoveTo(outerBox, from);
        wedge.arcTo(outerBox, from, 60);
        wedge.arcTo(innerBox, from + 60, -60);
        wedge.closeSubpath();
        p.drawPath(wedge);
    }
    p.drawEllipse(c, r * 0.15, r * 0.15);
    p.end();

    const QImage small = art.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    // Sixteen colours: transparent and fifteen steps from black to the yellow.
    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    for (int i = 0; i < 15; ++i) {
        const qreal t = i / 14.0;
        table << qRgb(qRound(yellow.red() * t), qRound(yellow.green() * t),
                      qRound(yellow.blue() * t));
    }
    QImage indexed(side, side, QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb px = small.pixel(x, y);
            if (qAlpha(px) < 128) {
                indexed.setPixel(x, y, 0);
                continue;
            }
            // The level is the pixel's green scaled by 255 / alpha, relative to yellow's green. An
            // opaque pixel with green 216 gives level 1 and index 15, and an opaque black pixel
            // gives index 1. Pixels with alpha below 128 use index 0, which is transparent.
            const qreal level = qGreen(px) * 255.0 / qAlpha(px) / yellow.green();
            indexed.setPixel(x, y, 1 + std::clamp(qRound(level * 14), 0, 14));
        }
    }
    return indexed;
}

// The four preset screenshots show one small arena, rendered with falling quality.
struct Quality {
    int supersample; // rendered this many times larger and scaled down
    bool antialias;  // smooth polygon edges
    int texel;       // texture tile resolution (what picmip leaves of 256)
    bool filtered;   // bilinear texture filtering; off shows the texels as blocks
    enum Light { Lightmap, Vertex, Flat } light;
    bool dynamicLight; // the floating orb lights the floor
    bool sky;          // textured sky with sun; off: fast sky in one flat colour
    int segments;      // facets of the round pillars and the arch
    bool colour16;     // 16-bit colour banding
};

// The four presets in the order of Images/1.jpg to 4.jpg. The first renders at twice the size with
// 256 texels and 40 segments. The last uses flat light, 16 texels, 5 segments and a one-colour
// sky.
const Quality qualities[4] = {
    {2, true, 256, true, Quality::Lightmap, true, true, 40, false},
    {1, true, 64, true, Quality::Lightmap, true, true, 16, false},
    {1, false, 32, false, Quality::Vertex, false, true, 8, true},
    {1, false, 16, false, Quality::Flat, false, false, 5, false},
};

using Tile = std::function<QRgb(int x, int y, int size)>;

// Calls texel once for every pixel, passing the tile size so the pattern can scale with it.
QImage makeTile(int size, const Tile &texel)
{
    QImage tile(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tile.setPixel(x, y, texel(x, y, size));
    return tile;
}

// Stone slabs, two by two per tile, with dark joints and worn edges.
QRgb floorTexel(int x, int y, int size)
{
    // slab is half the tile, so each tile holds 2 by 2 slabs. The slab indices sx and sy choose
    // each slab's own hue, saturation and value through hash2.
    const int slab = size / 2;
    const int sx = x / slab;
    const int sy = y / slab;
    const int lx = x % slab;
    const int ly = y % slab;
    const float n = fbm(float(x), float(y), float(size), 4, 5, 11);
    const float fine = fbm(float(x), float(y), float(size), 32, 2, 12);
    const QColor base =
        QColor::fromHsv(28 + int(hash2(sx, sy, 3) * 14), 70 + int(hash2(sx, sy, 4) * 40),
                        120 + int(hash2(sx, sy, 5) * 30));
    float f = 0.62f + 0.55f * n + 0.18f * (fine - 0.5f);
    // At size 256, slab is 128 and edge is 2. Pixels 0 to 1 of a slab are the dark joint (×0.35),
    // 2 to 5 a worn highlight (×1.18), and 124 to 127 a shaded far edge (×0.7).
    const int edge = std::max(1, size / 96);
    if (lx < edge || ly < edge)
        f *= 0.35f;
    else if (lx < 3 * edge || ly < 3 * edge)
        f *= 1.18f;
    else if (lx >= slab - 2 * edge || ly >= slab - 2 * edge)
        f *= 0.7f;
    return shade(base, f);
}

// Large blocks of grey-blue stone, offset every other row.
QRgb wallTexel(int x, int y, int size)
{
    const int rowHeight = size / 4;
    const int row = y / rowHeight;
    const int blockWidth = size / 2;
    // Odd rows are shifted by a quarter of the tile, half a block, and wrapped modulo size, so the
    // tile still repeats without a seam.
    const int shifted = (x + (row % 2) * blockWidth / 2) % size;
    const int column = shifted / blockWidth;
    const int lx = shifted % blockWidth;
    const int ly = y % rowHeight;
    const float n = fbm(float(x), float(y), float(size), 8, 5, 21);
    const QColor base =
        QColor::fromHsv(215 + int(hash2(row, column, 6) * 20), 20 + int(hash2(row, column, 7) * 25),
                        120 + int(hash2(row, column, 8) * 35));
    float f = 0.65f + 0.5f * n;
    // At size 256 the joint is 2 pixels. Only the top of each block gets a highlight and only its
    // bottom gets a shadow.
    const int edge = std::max(1, size / 128);
    if (lx < edge || ly < edge)
        f *= 0.3f;
    else if (ly < 3 * edge)
        f *= 1.15f;
    else if (ly >= rowHeight - 2 * edge)
        f *= 0.72f;
    return shade(base, f);
}

// Fluted metal for the pillars.
QRgb pillarTexel(int x, int y, int size)
{
    const int flutes = 8;
    // phase runs from 0 to 1 across each of the 8 flutes. The sine bump brightens the middle of
    // each flute, and the first 8% of each flute is darkened as a groove.
    const float phase = float(x % (size / flutes)) / float(size / flutes);
    const float n = fbm(float(x), float(y), float(size), 8, 4, 31);
    float f = 0.75f + 0.3f * std::sin(phase * float(pi)) + 0.25f * (n - 0.5f);
    if (phase < 0.08f)
        f *= 0.45f;
    // A dark horizontal band, 1/32 of the tile high, starts every half tile.
    const int band = y % (size / 2);
    if (band < size / 32)
        f *= 0.5f;
    return shade(QColor(150, 142, 128), f);
}

// Reduces the 256-texel tile to the preset's resolution, as picmip would. bakeSurface may later
// enlarge it again to at least 64 pixels.
QImage picmip(const QImage &full, const Quality &q)
{
    QImage tile = full.scaled(q.texel, q.texel, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return tile;
}

// A pinhole camera at height 1.6 looking along +z, with no rotation. focal and centre are set for
// a 640 by 480 frame, and scale multiplies the result for supersampled frames. Points must lie in
// front of the eye (z > eye.z). For example, (3, 0.6, 10) projects to (320 + 320·2/10, 240 +
// 320·1/10) = (384, 272).
struct Camera {
    QVector3D eye{1.0f, 1.6f, 0.0f};
    double focal = 320;
    QPointF centre{320, 240};
    double scale = 1;

    QPointF project(const QVector3D &p) const
    {
        const double z = p.z() - eye.z();
        return QPointF(centre.x() + focal * (p.x() - eye.x()) / z,
                       centre.y() - focal * (p.y() - eye.y()) / z)
               * scale;
    }
};

// radius is the distance at which the light's falloff in lightAt drops to one half.
struct Light {
    QVector3D position;
    QVector3D colour;
    float radius;
};

struct Pillar {
    float x, z, radius, height;
};

const Pillar pillars[] = {{-3.4f, 7.5f, 0.5f, 5.0f}, {4.2f, 11.0f, 0.5f, 5.0f}};
const float wallX = 8.0f;
const float backZ = 17.0f;
const float nearZ = 0.4f;
const float wallHeight = 5.0f;
const QVector3D orbPosition(0.3f, 0.9f, 5.0f);
const QVector3D sunDirection = QVector3D(-0.45f, 0.8f, -0.4f).normalized(); // towards the sun

// The two lamps hang 0.35 in front of the back wall at x = ±4. The orb is added only for presets
// with dynamic light.
std::vector<Light> lights(const Quality &q)
{
    std::vector<Light> list{{{-4.0f, 3.4f, backZ - 0.35f}, {1.5f, 1.05f, 0.6f}, 6.5f},
                            {{4.0f, 3.4f, backZ - 0.35f}, {1.5f, 1.05f, 0.6f}, 6.5f}};
    if (q.dynamicLight)
        list.push_back({orbPosition, {1.0f, 0.85f, 0.3f}, 2.6f});
    return list;
}

// Treats each pillar as a cylinder from the floor to its height. Working in the floor plane, it
// finds the point of the segment closest to the axis. t is clamped to 0.02 to 0.98, so the
// segment's ends never count. The segment is blocked when that point is inside the radius and
// below the pillar top. A segment that is vertical in the floor plane has len2 = 0 and is skipped.
bool blockedByPillar(const QVector3D &from, const QVector3D &to)
{
    for (const Pillar &pillar : pillars) {
        // Closest approach of the segment to the pillar axis, in the floor plane.
        const QVector2D a(from.x() - pillar.x, from.z() - pillar.z);
        const QVector2D d(to.x() - from.x(), to.z() - from.z());
        const float len2 = QVector2D::dotProduct(d, d);
        if (len2 <= 0)
            continue;
        const float t = std::clamp(-QVector2D::dotProduct(a, d) / len2, 0.02f, 0.98f);
        const QVector2D closest = a + d * t;
        const float height = from.y() + (to.y() - from.y()) * t;
        if (closest.length() < pillar.radius && height < pillar.height)
            return true;
    }
    return false;
}

// Adds three terms: a constant sky ambient, the sun in proportion to how much the normal faces it,
// and each light with Lambert facing times falloff times 1.6. The sun is tested for shadows with a
// segment 30 units long toward it. The falloff is 1 / (1 + d²/r²), so at d = radius it is 0.5. The
// sum may exceed 1, and callers clamp the final colour.
QVector3D lightAt(const QVector3D &point, const QVector3D &normal, const Quality &q, bool shadows)
{
    QVector3D sum(0.42f, 0.45f, 0.55f); // ambient from the sky
    const float sunFacing = QVector3D::dotProduct(normal, sunDirection);
    if (sunFacing > 0 && !(shadows && blockedByPillar(point, point + sunDirection * 30)))
        sum += QVector3D(0.55f, 0.52f, 0.45f) * sunFacing;
    for (const Light &light : lights(q)) {
        QVector3D to = light.position - point;
        const float distance = to.length();
        to /= distance;
        const float facing = QVector3D::dotProduct(normal, to);
        if (facing <= 0 || (shadows && blockedByPillar(point, light.position)))
            continue;
        const float falloff = 1.0f / (1.0f + (distance * distance) / (light.radius * light.radius));
        sum += light.colour * (facing * falloff * 1.6f);
    }
    return sum;
}

// A flat surface in the world: origin is its image's top-left corner, u runs along the image's
// rows and v down its columns, both in world units.
struct Surface {
    QVector3D origin, u, v, normal;
    float width, height; // world units
};

// Fills the surface with the tile, lets decorate draw on it, and applies the preset's lighting.
QImage bakeSurface(const Surface &s, const QImage &tile, const Quality &q, float tileWorld,
                   const std::function<void(QPainter &, float)> &decorate)
{
    // Textures are never baked below 64 pixels per tile. Preset 1 (texel 256, tileWorld 2) gives
    // 128 pixels per unit, so the 16 by 5 back wall bakes to 2048 by 640. Preset 4 (texel 16)
    // gives 64 per tile and a 1024 by 320 image.
    const int perTile = std::max(q.texel, 64);
    const float pxPerUnit = float(perTile) / tileWorld;
    const int w = qRound(s.width * pxPerUnit);
    const int h = qRound(s.height * pxPerUnit);
    // Without filtering the tile is enlarged by pixel repetition, which shows each texel as a
    // block.
    const QImage scaledTile =
        tile.scaled(perTile, perTile, Qt::IgnoreAspectRatio,
                    q.filtered ? Qt::SmoothTransformation : Qt::FastTransformation);
    QImage image(w, h, QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.fillRect(image.rect(), QBrush(scaledTile));
        p.setRenderHint(QPainter::Antialiasing, q.antialias);
        if (decorate)
            decorate(p, pxPerUnit);
    }

    // Light samples on a grid, interpolated between: fine for lightmaps, per tile corner for
    // vertex lighting, none at all for flat lighting.
    if (q.light == Quality::Flat) {
        return image;
    }
    // A Lightmap sample every 0.125 units when supersampled, otherwise 0.25. Vertex light samples
    // every 2 units, once per tile corner since a tile is 2 units wide. A 16-unit wall at 0.25
    // gives gw = 65.
    const float step = q.light == Quality::Lightmap ? (q.supersample > 1 ? 0.125f : 0.25f) : 2.0f;
    const int gw = int(std::ceil(s.width / step)) + 1;
    const int gh = int(std::ceil(s.height / step)) + 1;
    std::vector<QVector3D> grid(size_t(gw) * size_t(gh));
    const bool shadows = q.light == Quality::Lightmap;
    // Sample points are lifted 0.02 along the normal so the shadow test starts just off the
    // surface. Only Lightmap light casts pillar shadows.
    for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i)
            grid[size_t(j) * size_t(gw) + size_t(i)] = lightAt(
                s.origin + s.u * (float(i) * step) + s.v * (float(j) * step) + s.normal * 0.02f,
                s.normal, q, shadows);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The grid coordinate is clamped just below the last index, so i + 1 and j + 1 always stay
        // inside the grid.
        const float gy = std::min(float(y) / pxPerUnit / step, float(gh - 1) - 0.001f);
        const int j = int(gy);
        const float fy = gy - float(j);
        for (int x = 0; x < w; ++x) {
            const float gx = std::min(float(x) / pxPerUnit / step, float(gw - 1) - 0.001f);
            const int i = int(gx);
            const float fx = gx - float(i);
            const auto at = [&](int a, int b) { return grid[size_t(b) * size_t(gw) + size_t(a)]; };
            const QVector3D l = (at(i, j) * (1 - fx) + at(i + 1, j) * fx) * (1 - fy)
                                + (at(i, j + 1) * (1 - fx) + at(i + 1, j + 1) * fx) * fy;
            const QRgb c = line[x];
            // Multiplies each texture channel by its interpolated light and caps it at 255, so
            // light above 1 brightens.
            line[x] = qRgb(std::min(255, int(float(qRed(c)) * l.x())),
                           std::min(255, int(float(qGreen(c)) * l.y())),
                           std::min(255, int(float(qBlue(c)) * l.z())));
        }
    }
    return image;
}

// quadToQuad gives the projective transform that maps the image rectangle onto the four projected
// corners. For a flat surface and this pinhole camera, that mapping is exact. The corners must be
// listed in the same order as the source rectangle. A transform that cannot be built ends the
// program.
void drawSurface(QPainter &p, const Camera &camera, const Surface &s, const QImage &image)
{
    const QPolygonF target{camera.project(s.origin), camera.project(s.origin + s.u * s.width),
                           camera.project(s.origin + s.u * s.width + s.v * s.height),
                           camera.project(s.origin + s.v * s.height)};
    const QPolygonF source{QPointF(0, 0), QPointF(image.width(), 0),
                           QPointF(image.width(), image.height()), QPointF(0, image.height())};
    QTransform t;
    if (!QTransform::quadToQuad(source, target, t))
        fail(QStringLiteral("degenerate surface"));
    p.save();
    p.setTransform(t);
    p.drawImage(0, 0, image);
    p.restore();
}

void drawSky(QPainter &p, const Quality &q, QSize size)
{
    // Fast sky is one flat colour with no sun.
    if (!q.sky) {
        p.fillRect(QRect(QPoint(), size), QColor(92, 104, 128));
        return;
    }
    QImage sky(size, QImage::Format_RGB32);
    // Coordinates are divided by scale so the supersampled sky keeps the 640-pixel layout. The
    // gradient goes from top to horizon over the first 260 scaled rows and then stays at the
    // horizon colour.
    const float scale = float(size.width()) / 640.0f;
    for (int y = 0; y < size.height(); ++y) {
        const float t = std::min(1.0f, float(y) / (260.0f * scale));
        const QColor top(38, 70, 140);
        const QColor horizon(170, 196, 228);
        auto *line = reinterpret_cast<QRgb *>(sky.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // y is stretched by 2.2 to flatten the clouds. Noise above 0.52 becomes cloud, which
            // pulls the colour up to 85% of the way toward 245.
            const float cloud = std::clamp(
                (fbm(float(x) / scale, float(y) / scale * 2.2f, 640, 4, 6, 41) - 0.52f) * 3.2f,
                0.0f, 1.0f);
            auto mix = [&](int a, int b) {
                const float base = float(a) + (float(b) - float(a)) * t;
                return std::clamp(int(base + (245.0f - base) * cloud * 0.85f), 0, 255);
            };
            line[x] = qRgb(mix(top.red(), horizon.red()), mix(top.green(), horizon.green()),
                           mix(top.blue(), horizon.blue()));
        }
    }
    p.drawImage(0, 0, sky);
    const QPointF sun(470 * scale, 52 * scale);
    glow(p, sun, 70 * scale, QColor(255, 240, 200), 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 252, 235));
    p.drawEllipse(sun, 13 * scale, 13 * scale);
}

// The outline starts at the bottom left and goes up to the spring line. It then places segments -
// 1 points over the top of a half circle, from angle pi down to 0, and comes back down on the
// right. With 5 segments the arc points are at 144°, 108°, 72° and 36°. drawPolygon closes it
// across the bottom.
QPolygonF archOutline(float cx, float bottom, float halfWidth, float springLine, int segments)
{
    // A doorway: straight sides up to the spring line, then a round top in `segments` pieces.
    QPolygonF outline;
    outline << QPointF(cx - halfWidth, bottom) << QPointF(cx - halfWidth, springLine);
    for (int i = 1; i < segments; ++i) {
        const double a = pi - pi * i / segments;
        outline << QPointF(cx + std::cos(a) * halfWidth, springLine - std::sin(a) * halfWidth);
    }
    outline << QPointF(cx + halfWidth, springLine) << QPointF(cx + halfWidth, bottom);
    return outline;
}

void drawPillar(QPainter &p, const Camera &camera, const Pillar &pillar, const QImage &texture,
                const Quality &q)
{
    struct Face {
        double depth;
        int index;
    };
    // Preset 1 has 40 segments and so 80 pillar facets; preset 4 has 5 segments and 10 facets.
    const int n = q.segments * 2; // the round pillars get twice the arch's facets
    std::vector<Face> faces;
    for (int i = 0; i < n; ++i) {
        const double mid = 2 * pi * (i + 0.5) / n;
        const QVector3D normal(float(std::cos(mid)), 0, float(std::sin(mid)));
        const QVector3D centre(pillar.x + normal.x() * pillar.radius, 0,
                               pillar.z + normal.z() * pillar.radius);
        // A facet is skipped when its outward normal points away from the eye, measured in the
        // floor plane. The remaining facets are sorted from farthest to nearest, so nearer ones
        // paint over farther ones.
        if (QVector3D::dotProduct(normal, centre - QVector3D(camera.eye.x(), 0, camera.eye.z()))
            >= 0)
            continue;
        faces.push_back({(centre - camera.eye).length(), i});
    }
    std::sort(faces.begin(), faces.end(),
              [](const Face &a, const Face &b) { return a.depth > b.depth; });

    // The texture is scaled to q.texel wide and twice as tall. Each facet then takes its own
    // 1/n-wide vertical slice, so the flutes wrap once around the pillar.
    const QImage tex =
        texture.scaled(q.texel, q.texel * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const Face &face : faces) {
        const double a0 = 2 * pi * face.index / n;
        const double a1 = 2 * pi * (face.index + 1) / n;
        auto rim = [&](double a, float y) {
            return QVector3D(pillar.x + float(std::cos(a)) * pillar.radius, y,
                             pillar.z + float(std::sin(a)) * pillar.radius);
        };
        const QPolygonF target{camera.project(rim(a0, pillar.height)),
                               camera.project(rim(a1, pillar.height)), camera.project(rim(a1, 0)),
                               camera.project(rim(a0, 0))};
        const double u0 = tex.width() * double(face.index) / n;
        const double u1 = tex.width() * double(face.index + 1) / n;
        const QPolygonF source{QPointF(u0, 0), QPointF(u1, 0), QPointF(u1, tex.height()),
                               QPointF(u0, tex.height())};
        QTransform t;
        if (!QTransform::quadToQuad(source, target, t))
            continue;
        p.save();
        p.setTransform(t);
        p.drawImage(QRectF(source.boundingRect()), tex, source.boundingRect());
        p.restore();

        // Shading across the face: from each edge's own normal when smooth, one value when flat.
        auto lightOf = [&](double a) {
            const QVector3D normal(float(std::cos(a)), 0, float(std::sin(a)));
            if (q.light == Quality::Flat)
                return QVector3D(0.95f, 0.95f, 0.95f);
            return lightAt(rim(a, 1.6f), normal, q, false);
        };
        const QVector3D l0 = lightOf(q.light == Quality::Flat ? (a0 + a1) / 2 : a0);
        const QVector3D l1 = lightOf(q.light == Quality::Flat ? (a0 + a1) / 2 : a1);
        auto toColour = [](QVector3D l) {
            return QColor(std::min(255, int(l.x() * 200)), std::min(255, int(l.y() * 200)),
                          std::min(255, int(l.z() * 200)));
        };
        QLinearGradient shading((target[0] + target[3]) / 2, (target[1] + target[2]) / 2);
        shading.setColorAt(0, toColour(l0));
        shading.setColorAt(1, toColour(l1));
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.setPen(Qt::NoPen);
        p.setBrush(shading);
        p.drawPolygon(target);
        p.restore();
    }
    // Cap ring at the top.
    QPolygonF cap;
    // The cap ring is 1.25 times the pillar radius and sits at its top. It is drawn after all
    // facets so it covers their tops. The pen is camera.scale wide, one pixel of the final image.
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * pi * i / n;
        cap << camera.project(QVector3D(pillar.x + float(std::cos(a)) * pillar.radius * 1.25f,
                                        pillar.height,
                                        pillar.z + float(std::sin(a)) * pillar.radius * 1.25f));
    }
    p.setPen(QPen(QColor(40, 36, 30), camera.scale));
    p.setBrush(QColor(120, 112, 98));
    p.drawPolygon(cap);
}

void drawOrb(QPainter &p, const Camera &camera, const Quality &q)
{
    const QPointF c = camera.project(orbPosition);
    // The projected radius of a ball of radius 0.3: at depth 5 this gives 320 · 0.3 / 5 = 19.2
    // pixels, times scale.
    const double r = camera.focal * 0.3 / (orbPosition.z() - camera.eye.z()) * camera.scale;
    if (q.dynamicLight)
        glow(p, c, r * 3.2, QColor(255, 220, 90), 90);
    QRadialGradient ball(c - QPointF(r * 0.35, r * 0.4), r * 1.1);
    ball.setColorAt(0, QColor(255, 255, 225));
    ball.setColorAt(0.35, QColor(255, 214, 60));
    ball.setColorAt(1, QColor(190, 110, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(ball);
    p.drawEllipse(c, r, r);
    // Its shadow or glow on the floor below.
    const QPointF floorSpot = camera.project(QVector3D(orbPosition.x(), 0, orbPosition.z()));
    p.save();
    // A circle squashed to 0.22 of its height below the orb. It is drawn as a warm glow with
    // dynamic light and as a dark shadow without.
    p.translate(floorSpot);
    p.scale(1, 0.22);
    glow(p, QPointF(), r * 1.6, q.dynamicLight ? QColor(255, 210, 80) : QColor(0, 0, 0),
         q.dynamicLight ? 120 : 90);
    p.restore();
}

// Drawn on the final 640 by 480 image, after any 16-bit conversion, so its coordinates are output
// pixels and it shows no banding. The cross-hair leaves a gap around the centre (320, 240).
void drawHud(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Cross-hair.
    p.setPen(QPen(QColor(120, 255, 120), 1.5));
    p.drawLine(QPointF(320, 232), QPointF(320, 237));
    p.drawLine(QPointF(320, 243), QPointF(320, 248));
    p.drawLine(QPointF(312, 240), QPointF(317, 240));
    p.drawLine(QPointF(323, 240), QPointF(328, 240));

    // Each number is stroked with a dark outline first and then filled, so the fill covers the
    // inner half of the outline.
    auto number = [&](const QString &text, qreal x, QColor colour) {
        QPainterPath path;
        path.addText(x, 468, tahoma(40, true), text);
        p.setPen(QPen(QColor(0, 0, 0, 200), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(path);
    };
    const QColor amber(250, 200, 60);
    number(QStringLiteral("25"), 40, amber);
    number(QStringLiteral("125"), 250, QColor(240, 240, 240));
    number(QStringLiteral("50"), 480, amber);
    // Small status icons beside the numbers: ammunition, health, armour.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(200, 130, 40));
    p.drawRect(QRectF(18, 440, 14, 26));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(224, 446, 18, 6));
    p.drawRect(QRectF(230, 440, 6, 18));
    p.setBrush(QColor(230, 80, 40));
    p.drawPolygon(QPolygonF{QPointF(452, 440), QPointF(472, 440), QPointF(470, 456),
                            QPointF(462, 466), QPointF(454, 456)});
    // The rail gun held at the bottom right.
    p.save();
    // Reuses the rail gun drawing, moved to the bottom right, turned by -12° and enlarged 1.5
    // times.
    p.translate(520, 380);
    p.rotate(-12);
    p.scale(1.5, 1.5);
    drawRailgun(p);
    p.restore();
}

QImage screenshot(const Quality &q)
{
    const int s = q.supersample;
    QImage image(640 * s, 480 * s, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, q.antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, q.filtered);

    Camera camera;
    camera.scale = s;

    drawSky(p, q, image.size());

    // Floor and wall tiles are reduced to the preset's resolution here. The pillar tile stays at
    // 256 because drawPillar scales it itself.
    const QImage floorTile = picmip(makeTile(256, floorTexel), q);
    const QImage wallTile = picmip(makeTile(256, wallTexel), q);
    const QImage pillarTile = makeTile(256, pillarTexel);

    const float halfWidth = 1.6f;
    const float springLine = 2.6f;
    // The trim, the opening and the lamp brackets are painted before lighting, so the baked light
    // darkens them with the wall.
    auto backDecoration = [&](QPainter &w, float px) {
        const float cx = (wallX + 0.0f) * px; // the arch stands in the middle of the back wall
        const QPolygonF opening = archOutline(cx, wallHeight * px, halfWidth * px,
                                              (wallHeight - springLine) * px, q.segments);
        QPolygonF trim = archOutline(cx, wallHeight * px, (halfWidth + 0.25f) * px,
                                     (wallHeight - springLine) * px, q.segments);
        w.setPen(QPen(QColor(30, 30, 34), std::max(1.0f, px / 48)));
        w.setBrush(QColor(150, 140, 120));
        w.drawPolygon(trim);
        QLinearGradient depth(0, (wallHeight - springLine - halfWidth) * px, 0, wallHeight * px);
        depth.setColorAt(0, QColor(14, 12, 12));
        depth.setColorAt(1, QColor(46, 40, 36));
        w.setBrush(depth);
        w.drawPolygon(opening);
        // Lamp brackets either side of the arch.
        for (float lx : {-4.0f, 4.0f}) {
            const QPointF at((wallX + lx) * px, (wallHeight - 3.4f) * px);
            w.setBrush(QColor(60, 58, 56));
            w.drawRect(QRectF(at.x() - 0.18 * px, at.y() - 0.05 * px, 0.36 * px, 0.55 * px));
        }
    };
    // The lamp bulbs are painted after baking, so lighting does not dim them. The pixels per unit
    // are recomputed from the baked width over the wall's 16 units.
    auto backLamps = [&](QPainter &w, float px) {
        for (float lx : {-4.0f, 4.0f}) {
            const QPointF at((wallX + lx) * px, (wallHeight - 3.4f) * px);
            w.setPen(Qt::NoPen);
            w.setBrush(QColor(255, 236, 170));
            w.drawEllipse(at, 0.2 * px, 0.2 * px);
        }
    };

    // The back wall's top-left corner is at (-8, 5, 17), with u along +x and v downward. Its
    // normal faces the camera.
    const Surface back{
        {-wallX, wallHeight, backZ}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 2 * wallX, wallHeight};
    QImage backImage = bakeSurface(back, wallTile, q, 2.0f, backDecoration);
    {
        QPainter w(&backImage);
        w.setRenderHint(QPainter::Antialiasing, q.antialias);
        backLamps(w, float(backImage.width()) / (2 * wallX));
    }
    drawSurface(p, camera, back, backImage);

    // The side walls run along z between the back wall and nearZ. Their u directions are chosen so
    // each image's top-left corner sits at its origin.
    const Surface left{
        {-wallX, wallHeight, backZ}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}, backZ - nearZ, wallHeight};
    drawSurface(p, camera, left, bakeSurface(left, wallTile, q, 2.0f, {}));
    const Surface right{
        {wallX, wallHeight, nearZ}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, backZ - nearZ, wallHeight};
    drawSurface(p, camera, right, bakeSurface(right, wallTile, q, 2.0f, {}));
    const Surface floor{{-wallX, 0, backZ}, {1, 0, 0}, {0, 0, -1},
                        {0, 1, 0},          2 * wallX, backZ - nearZ};
    drawSurface(p, camera, floor, bakeSurface(floor, floorTile, q, 2.0f, {}));

    // Lamp halos over the wall: the light's own glow, which only the better presets render.
    if (q.light == Quality::Lightmap) {
        for (float lx : {-4.0f, 4.0f})
            glow(p, camera.project({lx, 3.4f, backZ - 0.05f}), 22 * s, QColor(255, 220, 150), 150);
    }

    // pillars[1], at z = 11, is drawn before pillars[0], at z = 7.5, so the nearer pillar covers
    // the farther one.
    for (const Pillar &pillar : {pillars[1], pillars[0]})
        drawPillar(p, camera, pillar, pillarTile, q);
    drawOrb(p, camera, q);
    p.end();

    // A supersampled frame is reduced to 640 by 480 before the 16-bit step and the HUD.
    QImage shot =
        s > 1 ? image.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image;
    // The round trip through RGB16 (5, 6 and 5 bits per channel) leaves visible colour banding.
    if (q.colour16)
        shot = shot.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
    QPainter hud(&shot);
    drawHud(hud);
    return shot;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The output root is the first argument, or the current folder when none is given.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    // Both Tahoma files must load before anything is drawn. A missing file ends the program with a
    // hint about the package that provides it.
    for (const char *font :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(font)) < 0)
            fail(QStringLiteral("cannot load %1 (install fonts-wine)")
                     .arg(QString::fromLatin1(font)));
    }

    // The logo and the weapons use quality 92 with full-resolution colour. The screenshots below
    // use quality 90 with libjpeg's default subsampling.
    saveJpeg(logo(), root + QStringLiteral("/assets/logo.jpg"), 92, true);
    for (const Weapon &weapon : weapons)
        saveJpeg(
            weaponPicture(weapon),
            root + QStringLiteral("/assets/weapons/%1.jpg").arg(QString::fromLatin1(weapon.name)),
            92, true);
    // The icon is written as indexed PNG at 128, 32 and 16 pixels.
    for (int side : {128, 32, 16}) {
        const QString path = root + QStringLiteral("/assets/icon%1.png").arg(side);
        if (!icon(side).save(path, "png"))
            fail(QStringLiteral("cannot write %1").arg(path));
        std::printf("%s\n", qPrintable(QDir::cleanPath(path)));
    }
    // Preset numbers 1 to 4 name the files Images/1.jpg to 4.jpg and index qualities from 0.
    for (int preset = 1; preset <= 4; ++preset)
        saveJpeg(screenshot(qualities[preset - 1]),
                 root + QStringLiteral("/Images/%1.jpg").arg(preset), 90, false);
    return 0;
}
