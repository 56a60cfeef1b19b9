// Draws the program's pictures: the triode emblem of the main window, at normal and at
// double density, and the window icon (a multi-image .ico for Windows, PNGs for the hicolor
// theme).
// Usage: make_assets OUTPUT_DIR

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <utility>

namespace {

// ---------------------------------------------------------------- emblem

QLinearGradient Across(qreal x0, qreal x1, std::initializer_list<std::pair<qreal, QColor>> stops) {
    QLinearGradient g(x0, 0, x1, 0);
    for (const auto& [at, colour] : stops)
        g.setColorAt(at, colour);
    return g;
}

void DrawInternals(QPainter& p) {
    const QColor nickel(138, 143, 150);

    // Lead wires run from the electrodes down through the glass press.
    p.setPen(QPen(nickel, 1.2));
    p.drawLine(QPointF(66, 124), QPointF(71, 148));
    p.drawLine(QPointF(124, 124), QPointF(119, 148));
    p.drawLine(QPointF(85, 132), QPointF(88, 148));
    p.drawLine(QPointF(105, 132), QPointF(102, 148));
    p.drawLine(QPointF(95, 136), QPointF(95, 148));

    QPolygonF press({{82, 134}, {108, 134}, {117, 150}, {73, 150}});
    p.setPen(QPen(QColor(150, 170, 180, 160), 0.8));
    p.setBrush(QColor(225, 238, 242, 150));
    p.drawPolygon(press);

    // Anode: a box opened at the front, so the grid and cathode show inside.
    // Its tabs pass through the micas and hold it in place.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 124, 130));
    for (qreal x : {65.0, 122.0}) {
        p.drawRect(QRectF(x, 47, 3, 12));
        p.drawRect(QRectF(x, 125, 3, 11));
    }
    p.setBrush(Across(
        78, 112, {{0, QColor(26, 28, 32)}, {0.5, QColor(58, 62, 68)}, {1, QColor(22, 24, 28)}}));
    p.drawRect(QRectF(78, 60, 34, 64));
    p.setBrush(Across(
        56, 62, {{0, QColor(90, 94, 100)}, {0.5, QColor(170, 175, 182)}, {1, QColor(70, 74, 80)}}));
    p.drawRect(QRectF(57, 62, 5, 60));
    p.drawRect(QRectF(128, 62, 5, 60));
    p.setBrush(Across(
        62, 80, {{0, QColor(58, 62, 68)}, {0.45, QColor(168, 173, 180)}, {1, QColor(72, 76, 83)}}));
    p.drawRect(QRectF(62, 58, 18, 68));
    p.setBrush(
        Across(110, 128,
               {{0, QColor(72, 76, 83)}, {0.55, QColor(158, 163, 170)}, {1, QColor(52, 56, 62)}}));
    p.drawRect(QRectF(110, 58, 18, 68));
    // Brushed metal; a fixed seed keeps the picture the same on every run.
    std::minstd_rand grain(7);
    std::uniform_int_distribution<int> shade(0, 36);
    for (qreal x = 57.5; x < 133; x += 1) {
        if (x > 80 && x < 110)
            continue;
        const int a = shade(grain);
        p.setPen(QPen(a % 2 ? QColor(255, 255, 255, a) : QColor(0, 0, 0, a), 1));
        p.drawLine(QPointF(x, x < 62 || x > 128 ? 62 : 58),
                   QPointF(x, x < 62 || x > 128 ? 122 : 126));
    }

    // Pressed ribs stiffen the plates.
    for (qreal x : {67.0, 74.0, 116.0, 123.0}) {
        p.setPen(QPen(QColor(40, 42, 48, 150), 1));
        p.drawLine(QPointF(x, 62), QPointF(x, 122));
        p.setPen(QPen(QColor(230, 232, 236, 110), 1));
        p.drawLine(QPointF(x + 1, 62), QPointF(x + 1, 122));
    }

    // Cathode sleeve with a warm glow around it.
    QRadialGradient glow(95, 92, 26);
    glow.setColorAt(0, QColor(255, 160, 70, 190));
    glow.setColorAt(1, QColor(255, 140, 50, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(QRectF(78, 60, 34, 64));
    p.setPen(QPen(QColor(120, 110, 100), 0.7));
    for (qreal y = 63; y < 122; y += 4)
        p.drawLine(QPointF(85, y + 1.5), QPointF(105, y + 3));  // back turns of the grid
    p.setPen(Qt::NoPen);
    p.setBrush(
        Across(92, 98,
               {{0, QColor(150, 60, 20)}, {0.5, QColor(255, 190, 110)}, {1, QColor(150, 60, 20)}}));
    p.drawRoundedRect(QRectF(92, 52, 6, 82), 2, 2);
    p.setPen(QPen(QColor(255, 215, 140), 1.3));
    p.drawLine(QPointF(94, 134), QPointF(94, 138));
    p.drawLine(QPointF(96, 134), QPointF(96, 138));

    // Grid: two support rods and the front turns of its helix; the dark fins
    // on top of the rods carry its heat away.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 44));
    p.drawRect(QRectF(82, 40, 6, 7));
    p.drawRect(QRectF(102, 40, 6, 7));
    p.setPen(QPen(nickel, 1.6));
    p.drawLine(QPointF(85, 48), QPointF(85, 134));
    p.drawLine(QPointF(105, 48), QPointF(105, 134));
    p.setPen(QPen(QColor(190, 194, 200), 0.9));
    for (qreal y = 63; y < 122; y += 4)
        p.drawLine(QPointF(85, y), QPointF(105, y + 1.5));

    // Mica spacers hold the electrodes at top and bottom.
    p.setPen(QPen(QColor(160, 148, 120, 200), 0.8));
    p.setBrush(QColor(242, 236, 214, 230));
    p.drawEllipse(QRectF(58, 50, 74, 9));
    p.drawEllipse(QRectF(58, 124, 74, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 85, 75, 170));
    for (qreal x : {66.5, 85.0, 95.0, 105.0, 123.5}) {
        p.drawEllipse(QPointF(x, 54.5), 1.6, 1.1);
        p.drawEllipse(QPointF(x, 128.5), 1.6, 1.1);
    }
    // Teeth on the mica rims grip the glass.
    p.setPen(QPen(QColor(160, 148, 120, 200), 0.8));
    for (qreal y : {54.5, 128.5}) {
        p.drawLine(QPointF(55, y - 1.5), QPointF(59, y));
        p.drawLine(QPointF(55, y + 1.5), QPointF(59, y));
        p.drawLine(QPointF(135, y - 1.5), QPointF(131, y));
        p.drawLine(QPointF(135, y + 1.5), QPointF(131, y));
    }

    // Getter cup on its wire, which flashed the silver mirror on the dome.
    p.setPen(QPen(nickel, 1.2));
    p.drawLine(QPointF(95, 50), QPointF(95, 36));
    p.setBrush(Across(
        88, 102,
        {{0, QColor(110, 112, 118)}, {0.5, QColor(215, 218, 222)}, {1, QColor(100, 102, 108)}}));
    p.drawEllipse(QRectF(88, 31, 14, 6));
}

QPainterPath GlassOutline() {
    QPainterPath path;
    path.moveTo(52, 150);
    path.lineTo(52, 56);
    path.arcTo(QRectF(52, 16, 86, 80), 180, -180);
    path.lineTo(138, 150);
    path.closeSubpath();
    path.addRoundedRect(QRectF(91, 9, 8, 11), 3, 3);  // exhaust tip
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

void DrawGlass(QPainter& p) {
    const QPainterPath glass = GlassOutline();
    p.setPen(Qt::NoPen);
    p.setBrush(Across(52, 138,
                      {{0, QColor(140, 168, 185, 150)},
                       {0.25, QColor(215, 232, 240, 40)},
                       {0.7, QColor(225, 238, 245, 30)},
                       {1, QColor(130, 158, 178, 160)}}));
    p.drawPath(glass);

    // Getter flash: the silvery deposit on the dome of a real valve.
    p.save();
    p.setClipPath(glass);
    QLinearGradient getter(0, 14, 0, 40);
    getter.setColorAt(0, QColor(105, 108, 120, 200));
    getter.setColorAt(1, QColor(150, 155, 165, 0));
    p.setBrush(getter);
    p.drawRect(QRectF(40, 0, 110, 40));
    p.restore();

    QLinearGradient shine(0, 30, 0, 146);
    shine.setColorAt(0, QColor(255, 255, 255, 0));
    shine.setColorAt(0.2, QColor(255, 255, 255, 190));
    shine.setColorAt(1, QColor(255, 255, 255, 40));
    p.setBrush(shine);
    p.drawRoundedRect(QRectF(59, 34, 6, 110), 3, 3);
    shine.setColorAt(0.2, QColor(255, 255, 255, 90));
    p.setBrush(shine);
    p.drawRoundedRect(QRectF(128, 50, 3, 90), 1.5, 1.5);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(58, 22, 74, 70), 105 * 16, 50 * 16);
    p.setPen(QPen(QColor(80, 100, 115, 210), 1.2));
    p.drawPath(glass);
}

void DrawBase(QPainter& p) {
    const qreal pinX[] = {67, 81, 95, 109, 123};
    for (qreal x : pinX) {
        const qreal dx = (x - 95) / 47.0;
        const qreal rim = 168 + 8 * std::sqrt(1 - dx * dx);
        p.setPen(QPen(QColor(110, 90, 40), 0.8));
        p.setBrush(Across(
            x - 2.5, x + 2.5,
            {{0, QColor(150, 120, 50)}, {0.4, QColor(250, 230, 160)}, {1, QColor(130, 100, 40)}}));
        p.drawRoundedRect(QRectF(x - 2.5, rim - 3, 5, 15), 2.2, 2.2);
    }

    QPainterPath base;
    base.moveTo(48, 148);
    base.lineTo(48, 168);
    base.arcTo(QRectF(48, 160, 94, 16), 180, 180);
    base.lineTo(142, 148);
    base.arcTo(QRectF(48, 142, 94, 12), 0, 180);
    base.closeSubpath();
    p.setPen(QPen(QColor(25, 15, 10), 1));
    p.setBrush(Across(48, 142,
                      {{0, QColor(40, 26, 18)},
                       {0.3, QColor(120, 84, 60)},
                       {0.55, QColor(80, 54, 38)},
                       {1, QColor(28, 18, 12)}}));
    p.drawPath(base);

    // Bakelite is never quite smooth.
    p.save();
    p.setClipPath(base);
    std::minstd_rand grain(11);
    std::uniform_int_distribution<int> spot(0, 9400);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 900; ++i) {
        const int at = spot(grain);
        p.setBrush(i % 2 ? QColor(200, 150, 110, 18) : QColor(0, 0, 0, 28));
        p.drawEllipse(QPointF(48 + at % 94, 142 + at / 94 * 0.35), 0.9, 0.9);
    }
    p.restore();

    // A moulded ring gives the bakelite some shape.
    p.setPen(QPen(QColor(160, 120, 90, 130), 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(48, 150, 94, 12), 180 * 16, 180 * 16);
    p.drawArc(QRectF(48, 158, 94, 14), 180 * 16, 180 * 16);
}

// The emblem is drawn in its 190 x 196 logical pixels; scale 2 draws the same picture with
// twice the pixels for high-density screens, not an enlargement of the small one.
QImage DrawEmblem(int scale) {
    QImage img(190 * scale, 196 * scale, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    QLinearGradient bg(0, 0, 0, 196);
    bg.setColorAt(0, QColor(246, 245, 241));
    bg.setColorAt(1, QColor(222, 220, 212));
    p.fillRect(img.rect(), bg);
    QRadialGradient warmth(95, 92, 80);
    warmth.setColorAt(0, QColor(255, 225, 180, 110));
    warmth.setColorAt(1, QColor(255, 225, 180, 0));
    p.fillRect(img.rect(), warmth);

    // Faint anode characteristics and a load line: the ground the calculator's
    // five ordinates are read from.
    p.setPen(QPen(QColor(0, 0, 0, 12), 1));
    for (int x = 10; x < 190; x += 12)
        p.drawLine(QPointF(x + 0.5, 8), QPointF(x + 0.5, 176));
    for (int y = 8; y < 180; y += 12)
        p.drawLine(QPointF(6, y + 0.5), QPointF(184, y + 0.5));
    p.save();
    p.setClipRect(QRectF(6, 8, 178, 168));
    p.setPen(QPen(QColor(60, 90, 140, 50), 1.2));
    for (int k = 0; k < 6; ++k) {
        QPainterPath curve(QPointF(6 + 28 * k, 176));
        for (int u = 2; 6 + 28 * k + u <= 184; u += 2)
            curve.lineTo(6 + 28 * k + u, 176 - 0.065 * std::pow(u, 1.5));
        p.drawPath(curve);
    }
    p.setPen(QPen(QColor(170, 70, 50, 60), 1.2));
    p.drawLine(QPointF(6, 20), QPointF(184, 176));
    p.restore();

    QRadialGradient floor(95, 187, 56);
    floor.setColorAt(0, QColor(60, 50, 40, 90));
    floor.setColorAt(1, QColor(60, 50, 40, 0));
    p.save();
    p.translate(0, 187);
    p.scale(1, 0.12);
    p.translate(0, -187);
    p.fillRect(QRectF(30, 100, 130, 180), floor);
    p.restore();

    DrawInternals(p);
    DrawGlass(p);
    DrawBase(p);
    return img;
}

// ---------------------------------------------------------------- window icon

struct WindowColours {
    QColor border, face, light, dark, titleFrom, titleTo, client, glyph;
};

// The paletted icon images are drawn only in colours their palette holds, so
// mapping to indices is exact and nothing needs dithering.
const WindowColours kMono{Qt::black, Qt::white, Qt::white, Qt::black,
                          Qt::black, Qt::black, Qt::white, Qt::black};
const WindowColours kVga{Qt::black,        QColor(0xC0C0C0), Qt::white, QColor(0x808080),
                         QColor(0x000080), QColor(0x000080), Qt::white, Qt::black};
const WindowColours kTrue{QColor(0x404040), QColor(0xD4D0C8), Qt::white, QColor(0x808080),
                          QColor(0x0A246A), QColor(0x5A8CD0), Qt::white, Qt::black};

void DrawBevel(QPainter& p, const QRect& r, int u, const WindowColours& c) {
    p.fillRect(r, c.face);
    p.fillRect(r.x(), r.y(), r.width(), u, c.light);
    p.fillRect(r.x(), r.y(), u, r.height(), c.light);
    p.fillRect(r.x(), r.bottom() + 1 - u, r.width(), u, c.dark);
    p.fillRect(r.right() + 1 - u, r.y(), u, r.height(), c.dark);
}

// Geometry is snapped to whole pixels at every size so small icons stay crisp;
// details appear only where there is room for them.
QImage DrawWindow(int s, const WindowColours& c, bool shadow) {
    QImage img(s, s, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);

    const int e = std::max(1, s / 64);  // thickness of border and bevel lines
    const int off = shadow && s >= 48 ? s / 32 : 0;
    const QRect win(0, s / 8, s - off, s - s / 4 - off);
    if (off)
        p.fillRect(win.translated(off, off), QColor(0, 0, 0, 60));

    const int frame = s >= 32 ? std::max(1, s / 32) : 0;
    const int edge = e + frame;
    p.fillRect(win, c.border);
    p.fillRect(win.adjusted(e, e, -e, -e), c.face);
    if (s >= 64) {
        p.fillRect(win.x() + e, win.y() + e, win.width() - 2 * e, e, c.light);
        p.fillRect(win.x() + e, win.y() + e, e, win.height() - 2 * e, c.light);
    }

    const int t = s >= 32 ? s * 3 / 16 : 3;
    const QRect title(win.x() + edge, win.y() + edge, win.width() - 2 * edge, t);
    QLinearGradient titleFill(title.left(), 0, title.right(), 0);
    titleFill.setColorAt(0, c.titleFrom);
    titleFill.setColorAt(1, c.titleTo);
    p.fillRect(title, titleFill);

    const QRect client(title.x(), title.bottom() + 1 + frame, title.width(),
                       win.bottom() - edge - title.bottom() - frame);
    p.fillRect(client, c.client);
    if (s >= 48) {
        p.fillRect(client.x(), client.y(), client.width(), e, c.dark);
        p.fillRect(client.x(), client.y(), e, client.height(), c.dark);
    }

    if (s < 32)
        return img;

    // Minimise and maximise sit together; close stands apart, as on Windows.
    const int inset = std::max(1, t / 8);
    const int b = t - 2 * inset;
    const int apart = s >= 48 ? inset : 1;
    const int together = s >= 48 ? 0 : 1;
    const int closeX = title.right() + 1 - inset - b;
    const QRect buttons[] = {QRect(closeX - apart - 2 * b - together, title.y() + inset, b, b),
                             QRect(closeX - apart - b, title.y() + inset, b, b),
                             QRect(closeX, title.y() + inset, b, b)};
    for (const QRect& r : buttons)
        DrawBevel(p, r, e, c);

    if (s >= 64) {
        const int gs = b / 2, w = std::max(1, b / 9);
        auto glyph = [&](const QRect& r) {
            return QRect(r.x() + (b - gs) / 2, r.y() + (b - gs) / 2, gs, gs);
        };
        const QRect g0 = glyph(buttons[0]), g1 = glyph(buttons[1]), g2 = glyph(buttons[2]);
        p.fillRect(g0.x(), g0.bottom() + 1 - (w + w / 2), gs * 3 / 4, w + w / 2, c.glyph);
        p.fillRect(g1.x(), g1.y(), gs, 2 * w, c.glyph);
        p.fillRect(g1.x(), g1.bottom() + 1 - w, gs, w, c.glyph);
        p.fillRect(g1.x(), g1.y(), w, gs, c.glyph);
        p.fillRect(g1.right() + 1 - w, g1.y(), w, gs, c.glyph);
        // Stamped pixel by pixel: an anti-aliased cross turns to mush this small.
        const int cw = w + w / 2;
        for (int i = 0; i + cw <= gs; ++i) {
            p.fillRect(g2.x() + i, g2.y() + i, cw, cw, c.glyph);
            p.fillRect(g2.right() + 1 - cw - i, g2.y() + i, cw, cw, c.glyph);
        }
    }
    if (s >= 48) {
        // A stand-in for the caption text.
        const int captionX = title.x() + 2 * inset;
        p.fillRect(captionX, title.y() + t * 2 / 5,
                   std::min(s / 3, buttons[0].x() - 3 * inset - captionX), std::max(1, t / 5),
                   QColor(255, 255, 255, 210));
    }
    return img;
}

// ---------------------------------------------------------------- .ico writer

void Put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, quint32 v) {
    Put16(out, quint16(v & 0xFFFF));
    Put16(out, quint16(v >> 16));
}

int NearestIndex(const QList<QRgb>& palette, QRgb px) {
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const long dr = qRed(px) - qRed(palette[i]);
        const long dg = qGreen(px) - qGreen(palette[i]);
        const long db = qBlue(px) - qBlue(palette[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

struct IconImage {
    QImage image;
    int bpp;
    QList<QRgb> palette;
};

// One icon image: BITMAPINFOHEADER (height counts XOR and AND halves),
// palette, XOR bitmap, AND mask; both bitmaps bottom-up, rows padded to 4 bytes.
QByteArray EncodeIconImage(const IconImage& icon) {
    const QImage& img = icon.image;
    const int w = img.width(), h = img.height(), bpp = icon.bpp;
    const int xorStride = (w * bpp + 31) / 32 * 4;
    const int andStride = (w + 31) / 32 * 4;
    QByteArray xorBits(xorStride * h, 0), andBits(andStride * h, 0);
    for (int y = 0; y < h; ++y) {
        const int row = h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) < 128) {
                andBits[row * andStride + x / 8] =
                    char(andBits[row * andStride + x / 8] | (0x80 >> (x % 8)));
                continue;  // XOR index 0 (black) leaves the screen untouched under the mask
            }
            const int bit = x * bpp;
            const int shift = 8 - bpp - bit % 8;
            char& byte = xorBits[row * xorStride + bit / 8];
            byte = char(byte | (NearestIndex(icon.palette, px) << shift));
        }
    }

    QByteArray out;
    Put32(out, 40);
    Put32(out, quint32(w));
    Put32(out, quint32(2 * h));
    Put16(out, 1);
    Put16(out, quint16(bpp));
    Put32(out, 0);  // BI_RGB
    Put32(out, quint32(xorBits.size() + andBits.size()));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, quint32(icon.palette.size()));
    Put32(out, 0);
    for (QRgb c : icon.palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    return out + xorBits + andBits;
}

QByteArray EncodeIco(const QList<IconImage>& icons) {
    QByteArray dir, data;
    Put16(dir, 0);
    Put16(dir, 1);  // type: icon
    Put16(dir, quint16(icons.size()));
    quint32 offset = 6 + 16 * quint32(icons.size());
    for (const IconImage& icon : icons) {
        const QByteArray bytes = EncodeIconImage(icon);
        dir.append(char(icon.image.width()));
        dir.append(char(icon.image.height()));
        dir.append(char(1 << icon.bpp));
        dir.append('\0');
        Put16(dir, 1);
        Put16(dir, quint16(icon.bpp));
        Put32(dir, quint32(bytes.size()));
        Put32(dir, offset);
        offset += quint32(bytes.size());
        data += bytes;
    }
    return dir + data;
}

// The Windows 16-colour palette, in the order 4-bit bitmaps expect it.
const QList<QRgb> kVgaPalette{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                              0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                              0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
const QList<QRgb> kMonoPalette{0x000000, 0xFFFFFF};

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // Qt's naming: the @2x file is the picture for a device pixel ratio of 2.
    bool ok = DrawEmblem(1).save(out.filePath("emblem.jpg"), "JPG", 90);
    ok = ok && DrawEmblem(2).save(out.filePath("emblem@2x.jpg"), "JPG", 90);
    ok = ok && WriteFile(out.filePath("icon.ico"),
                         EncodeIco({{DrawWindow(32, kMono, false), 1, kMonoPalette},
                                    {DrawWindow(32, kVga, false), 4, kVgaPalette},
                                    {DrawWindow(16, kVga, false), 4, kVgaPalette}}));
    for (int s : {16, 32, 48, 64, 128, 256})
        ok = ok &&
             DrawWindow(s, kTrue, true).save(out.filePath(QString("icon-%1.png").arg(s)), "PNG");

    if (!ok) {
        std::fprintf(stderr, "failed to write the pictures into %s\n", argv[1]);
        return 1;
    }
    std::printf("pictures written to %s\n", qPrintable(out.absolutePath()));
    return 0;
}
