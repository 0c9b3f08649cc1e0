// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Regenerate: cmake --build <build> --target make_photos && <build>/assets/make_photos assets/photos

// Draws the three decorative photographs of the drill windows and writes them as baseline JPEGs
// with libjpeg, so that neither drawing nor writing depends on Qt's image plugins.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "jpegwriter.h"

namespace {

// Sized in pixels, not points, so the text size in the image does not follow screen DPI; hinting
// is off so glyph outlines are not snapped to the pixel grid. bold defaults to true.
QFont Font(const QString& family, int pixelSize, bool bold = true, bool italic = false) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A fixed seed keeps the pictures the same from one run to the next.
std::mt19937& Random() {
    // One generator shared by every drawing in the process, so each picture's random values depend
    // on how many earlier pictures drew: adding a Uniform call to Chalkboard changes Blocks and
    // Balloons too.
    static std::mt19937 generator(20240611);
    return generator;
}

int Uniform(int low, int high) {
    // Both bounds are inclusive, e.g. Uniform(-3, 3) yields one of seven values.
    return std::uniform_int_distribution<int>(low, high)(Random());
}

// Darkened corners and a little grain make the drawings read as photographs.
void Finish(QImage& image, int grain) {
    {
        // The painter lives in its own block so it has ended before the loop below writes scan
        // lines directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The radius is 0.62 of the width, e.g. about 333 px for the 537-wide image: clear out to
        // 55% of that, then darkening to alpha 70 at the radius and beyond.
        QRadialGradient vignette(image.rect().center(), image.width() * 0.62);
        vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
        vignette.setColorAt(1.0, QColor(0, 0, 0, 70));
        p.fillRect(image.rect(), vignette);
    }
    for (int y = 0; y < image.height(); ++y) {
        // Reading pixels as QRgb relies on a 32-bit format; every picture here is Format_RGB32.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset for all three channels makes the grain grey, shifting brightness but not
            // hue; with grain 3 each channel moves by at most 3.
            const int n = Uniform(-grain, grain);
            const QRgb c = line[x];
            // Clamping keeps near-black and near-white pixels from wrapping round; qRgb leaves
            // alpha opaque.
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
}

// Chalk does not cover the board evenly: thin out a layer's pixels at random before laying it on.
void DrawChalk(QPainter& target, const QSize& size, const std::function<void(QPainter&)>& draw) {
    // The layer is as large as the target so the callback draws in the target's own coordinates.
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p);
    }
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // Untouched pixels are skipped, so random values are drawn only for painted ones.
            if (qAlpha(line[x]) == 0)
                continue;
            // All four premultiplied channels are scaled by the same fraction, so colour never
            // exceeds alpha; e.g. alpha 235 with keep 55 becomes 129.
            const int keep = Uniform(55, 100);
            const QRgb c = line[x];
            line[x] = qRgba(qRed(c) * keep / 100, qGreen(c) * keep / 100, qBlue(c) * keep / 100,
                            qAlpha(c) * keep / 100);
        }
    }
    // Drawn through the target painter, so its clip, such as Chalkboard's board rectangle, trims
    // the layer.
    target.drawImage(0, 0, layer);
}

void DrawBook(QPainter& p, const QRectF& r, const QColor& cover) {
    // Pages show as a cream edge at the front, the cover as the outer band.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Lighter at the top edge, darker at the bottom.
    g.setColorAt(0, cover.lighter(125));
    g.setColorAt(1, cover.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    p.setBrush(QColor(250, 244, 226));
    // The page block is inset 6 on the left, 4 on the right and 3 top and bottom, leaving the
    // cover as a band round it.
    p.drawRect(QRectF(r.left() + 6, r.top() + 3, r.width() - 10, r.height() - 6));
    p.setPen(QPen(QColor(215, 205, 180), 1));
    for (qreal y = r.top() + 5; y < r.bottom() - 4; y += 2.5)
        p.drawLine(QPointF(r.left() + 8, y), QPointF(r.right() - 5, y));
    p.setPen(Qt::NoPen);
    p.setBrush(cover.darker(115));
    // The spine, 8 wide, is painted over the left end of the pages, with a label band from 30% to
    // 70% of the height.
    p.drawRect(QRectF(r.left(), r.top(), 8, r.height()));
    p.setBrush(QColor(240, 200, 60));
    p.drawRect(QRectF(r.left() + 2, r.top() + r.height() * 0.3, 4, r.height() * 0.4));
}

void DrawApple(QPainter& p, QPointF centre, qreal radius) {
    QPainterPath apple;
    // Four cubics from the dip at the top, down the right side to the dip at the bottom and back
    // up the left, each control point mirrored in x.
    apple.moveTo(centre.x(), centre.y() - radius * 0.75);
    apple.cubicTo(centre.x() + radius * 0.6, centre.y() - radius * 1.2, centre.x() + radius * 1.3,
                  centre.y() - radius * 0.4, centre.x() + radius * 0.9, centre.y() + radius * 0.5);
    apple.cubicTo(centre.x() + radius * 0.65, centre.y() + radius * 1.05, centre.x() + radius * 0.25,
                  centre.y() + radius * 1.0, centre.x(), centre.y() + radius * 0.85);
    apple.cubicTo(centre.x() - radius * 0.25, centre.y() + radius * 1.0, centre.x() - radius * 0.65,
                  centre.y() + radius * 1.05, centre.x() - radius * 0.9, centre.y() + radius * 0.5);
    apple.cubicTo(centre.x() - radius * 1.3, centre.y() - radius * 0.4, centre.x() - radius * 0.6,
                  centre.y() - radius * 1.2, centre.x(), centre.y() - radius * 0.75);
    // The gradient centre sits up and left of the body and its radius is 1.4r, so the lit side is
    // on the upper left.
    QRadialGradient g(centre.x() - radius * 0.35, centre.y() - radius * 0.3, radius * 1.4);
    g.setColorAt(0, QColor(255, 120, 100));
    g.setColorAt(0.35, QColor(220, 30, 30));
    g.setColorAt(1, QColor(120, 10, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(apple);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(centre.x() - radius * 0.45, centre.y() - radius * 0.25), radius * 0.15,
                  radius * 0.25);
    // Stem and leaf come after the body so they lie on top of it.
    p.setPen(QPen(QColor(90, 55, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centre.x(), centre.y() - radius * 0.7),
               QPointF(centre.x() + radius * 0.12, centre.y() - radius * 1.15));
    QPainterPath leaf;
    // The leaf grows from a point just right of the stem; two quadratics go out to its tip and
    // back.
    const QPointF base(centre.x() + radius * 0.08, centre.y() - radius * 1.0);
    leaf.moveTo(base);
    leaf.quadTo(base + QPointF(radius * 0.3, -radius * 0.5), base + QPointF(radius * 0.8, -radius * 0.35));
    leaf.quadTo(base + QPointF(radius * 0.45, radius * 0.1), base);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 160, 50));
    p.drawPath(leaf);
}

void DrawPencil(QPainter& p, QPointF tip, qreal length, qreal angleDegrees) {
    // Coordinates below run along x from the tip after the rotation; save and restore undo the
    // translate and rotate for the caller.
    p.save();
    p.translate(tip);
    p.rotate(angleDegrees);
    const qreal w = 9;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygonF{QPointF(0, 0), QPointF(7, -2), QPointF(7, 2)});
    p.setBrush(QColor(235, 200, 150));
    // The sharpened wood cone starts at 6, overlapping the lead from 0 to 7, and widens to the
    // body's width at 20.
    p.drawPolygon(QPolygonF{QPointF(6, -1.8), QPointF(20, -w / 2), QPointF(20, w / 2), QPointF(6, 1.8)});
    QLinearGradient body(0, -w / 2, 0, w / 2);
    body.setColorAt(0, QColor(255, 220, 60));
    body.setColorAt(0.5, QColor(250, 190, 20));
    body.setColorAt(1, QColor(200, 140, 10));
    p.setBrush(body);
    // For length 120 the body spans 20 to 106, the ferrule 106 to 112 and the eraser 111 to 120,
    // drawn last over the ferrule's last pixel.
    p.drawRect(QRectF(20, -w / 2, length - 34, w));
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(length - 14, -w / 2, 6, w));
    p.setBrush(QColor(240, 130, 150));
    p.drawRoundedRect(QRectF(length - 9, -w / 2, 9, w), 3, 3);
    p.restore();
}

// The small times table: a chalkboard with sums, books and an apple on the desk beside it.
QImage Chalkboard() {
    // Format_RGB32 has no alpha; the wall gradient below covers every pixel.
    QImage image(537, 192, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient wall(0, 0, 0, 192);
    wall.setColorAt(0, QColor(246, 226, 170));
    wall.setColorAt(1, QColor(226, 192, 120));
    p.fillRect(image.rect(), wall);
    p.setPen(QPen(QColor(255, 255, 255, 40), 6));
    // The stripes run from -10 to past 537 so both edges get one.
    for (int x = -10; x < 560; x += 26)
        p.drawLine(x, 0, x, 192);

    const QRectF frame(16, 10, 366, 152);
    QLinearGradient wood(frame.topLeft(), frame.bottomRight());
    wood.setColorAt(0, QColor(160, 105, 55));
    wood.setColorAt(1, QColor(105, 62, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow is the frame offset by (4, 5), drawn first so the frame covers all but its lower
    // right.
    p.drawRoundedRect(frame.translated(4, 5), 6, 6);
    p.setBrush(wood);
    p.drawRoundedRect(frame, 6, 6);

    // The board is inset 10 from the frame: 26, 20, 346 by 132.
    const QRectF board = frame.adjusted(10, 10, -10, -10);
    // The slate's highlight is moved up and left of centre.
    QRadialGradient slate(board.center() + QPointF(-40, -20), board.width() * 0.7);
    slate.setColorAt(0, QColor(52, 112, 80));
    slate.setColorAt(1, QColor(26, 66, 46));
    p.setBrush(slate);
    p.drawRect(board);
    // Half-wiped sums from an earlier lesson.
    for (int i = 0; i < 6; ++i) {
        // Faint random ellipses; the pen is still NoPen from the frame.
        p.setBrush(QColor(255, 255, 255, Uniform(8, 18)));
        p.drawEllipse(QPointF(board.left() + Uniform(20, 340), board.top() + Uniform(10, 120)),
                      Uniform(30, 70), Uniform(12, 28));
    }

    // save and restore confine the board clip to the chalk, so the ledge and desk are not cut off.
    p.save();
    p.setClipRect(board);
    DrawChalk(p, image.size(), [&](QPainter& c) {
        c.setPen(QColor(250, 250, 245, 235));
        c.setFont(Font("DejaVu Sans", 44));
        // The middle dot is written as UTF-8 in the source, so fromUtf8 decodes it.
        c.drawText(QPointF(board.left() + 22, board.top() + 58), QString::fromUtf8("7 · 8 = 56"));
        c.setFont(Font("DejaVu Sans", 22, true, true));
        c.setPen(QColor(255, 240, 140, 230));
        c.drawText(QPointF(board.left() + 24, board.top() + 98), QString::fromUtf8("3 · 4 = 12"));
        c.setPen(QColor(255, 170, 200, 230));
        c.drawText(QPointF(board.left() + 160, board.top() + 98), QString::fromUtf8("6 · 9 = 54"));
        c.setPen(QColor(180, 230, 255, 230));
        c.drawText(QPointF(board.left() + 88, board.top() + 128), QString::fromUtf8("9 · 5 = 45"));

        // A star and a smiley for a job well done.
        QPolygonF star;
        const QPointF s(board.right() - 44, board.top() + 38);
        // Ten points alternating radius 24 and 10, 36 degrees apart, starting at -90 degrees,
        // which is straight up because y grows downwards: i = 0 gives s plus (0, -24).
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 ? 10 : 24;
            const qreal a = (i * 36 - 90) * 3.14159265 / 180;
            star << s + QPointF(r * std::cos(a), r * std::sin(a));
        }
        c.setPen(QPen(QColor(255, 230, 90, 235), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.setBrush(Qt::NoBrush);
        c.drawPolygon(star);
        const QPointF f(board.right() - 44, board.top() + 104);
        c.setPen(QPen(QColor(250, 250, 245, 225), 3.5, Qt::SolidLine, Qt::RoundCap));
        c.drawEllipse(f, 19, 19);
        c.drawPoint(f + QPointF(-7, -6));
        c.drawPoint(f + QPointF(7, -6));
        // Angles are in sixteenths of a degree, counterclockwise from three o'clock: from 200
        // through 340 degrees is the lower part, a smile.
        c.drawArc(QRectF(f.x() - 12, f.y() - 10, 24, 22), 200 * 16, 140 * 16);
    });
    p.restore();

    // The chalk ledge with its sticks and sponge.
    const QRectF ledge(frame.left() - 4, frame.bottom() - 6, frame.width() + 8, 9);
    p.setBrush(QColor(120, 72, 34));
    p.drawRoundedRect(ledge, 3, 3);
    const QColor sticks[] = {QColor(250, 250, 245), QColor(255, 236, 120), QColor(255, 170, 200)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(sticks[i]);
        // Sticks 22 wide at 30 apart, rising 5 above the ledge top while only 6 tall, so they
        // overlap it by 1.
        p.drawRoundedRect(QRectF(ledge.left() + 40 + i * 30, ledge.top() - 5, 22, 6), 3, 3);
    }
    QLinearGradient sponge(0, ledge.top() - 12, 0, ledge.top());
    sponge.setColorAt(0, QColor(90, 140, 220));
    sponge.setColorAt(1, QColor(40, 80, 160));
    p.setBrush(sponge);
    p.drawRoundedRect(QRectF(ledge.right() - 80, ledge.top() - 12, 46, 12), 3, 3);

    // The desk.
    QLinearGradient desk(0, 170, 0, 192);
    desk.setColorAt(0, QColor(196, 130, 70));
    desk.setColorAt(1, QColor(140, 85, 40));
    p.setBrush(desk);
    p.drawRect(QRectF(0, 170, 537, 22));
    p.setBrush(QColor(230, 170, 105));
    p.drawRect(QRectF(0, 170, 537, 2));

    // Stacked so each book's bottom is the top of the one below: 146, then 124 + 22, then 104 +
    // 20.
    DrawBook(p, QRectF(400, 146, 122, 24), QColor(200, 40, 40));
    DrawBook(p, QRectF(408, 124, 108, 22), QColor(40, 90, 190));
    DrawBook(p, QRectF(403, 104, 114, 20), QColor(50, 150, 70));
    DrawApple(p, QPointF(462, 83), 22);
    DrawPencil(p, QPointF(392, 184), 120, -4);
    p.end();

    // Called after end(), since Finish opens its own painter and then writes pixels directly.
    Finish(image, 3);
    return image;
}

// An oblique box: top and side faces slant up and right by depth, 0.28 of size, e.g. 10.64 for
// size 38; shadow, top, side and front are drawn in that order so the front covers the seams.
void DrawBlock(QPainter& p, QPointF topLeft, qreal size, const QColor& colour, const QString& text) {
    const qreal depth = size * 0.28;
    const QPointF o = topLeft;
    const QPolygonF top{o, o + QPointF(depth, -depth), o + QPointF(size + depth, -depth),
                        o + QPointF(size, 0)};
    const QPolygonF side{o + QPointF(size, 0), o + QPointF(size + depth, -depth),
                         o + QPointF(size + depth, size - depth), o + QPointF(size, size)};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    p.drawEllipse(QRectF(o.x() - 4, o.y() + size - 6, size + depth + 12, 12));
    p.setBrush(colour.lighter(135));
    p.drawPolygon(top);
    p.setBrush(colour.darker(140));
    p.drawPolygon(side);
    const QRectF front(o, QSizeF(size, size));
    QLinearGradient g(front.topLeft(), front.bottomRight());
    g.setColorAt(0, colour.lighter(112));
    g.setColorAt(1, colour.darker(112));
    p.setBrush(g);
    p.drawRect(front);
    // A raised panel with the digit, as on wooden toy blocks.
    const QRectF panel = front.adjusted(size * 0.1, size * 0.1, -size * 0.1, -size * 0.1);
    p.setPen(QPen(colour.darker(125), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panel, 3, 3);
    // Two-character labels get 0.46 of the size, single ones 0.62; with size 38 that is 17 or 23
    // pixels after truncation.
    QFont font = Font("DejaVu Sans", int(size * (text.size() > 1 ? 0.46 : 0.62)));
    p.setFont(font);
    // A translucent copy offset 1.5 down and right gives the digit a drop shadow.
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(panel.translated(1.5, 1.5), Qt::AlignCenter, text);
    p.setPen(QColor(255, 255, 255));
    p.drawText(panel, Qt::AlignCenter, text);
}

// The big times table: toy blocks on a table spelling out a sum, bunting above.
QImage Blocks() {
    // The wall gradient ends at 150 and pads below it; the table covers from 150 down.
    QImage image(393, 207, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient wall(0, 0, 0, 150);
    wall.setColorAt(0, QColor(255, 238, 205));
    wall.setColorAt(1, QColor(250, 210, 160));
    p.fillRect(image.rect(), wall);
    // Out-of-focus lights in the room behind.
    for (int i = 0; i < 14; ++i) {
        // The pen is cleared inside the loop so the lights have no outline.
        const QPointF c(Uniform(0, 393), Uniform(30, 120));
        const qreal r = Uniform(8, 22);
        QRadialGradient b(c, r);
        b.setColorAt(0, QColor(255, 255, 240, 110));
        b.setColorAt(1, QColor(255, 255, 240, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(b);
        p.drawEllipse(c, r, r);
    }

    // Bunting across the top.
    const QColor flags[] = {QColor(230, 60, 60), QColor(250, 180, 30), QColor(60, 170, 80),
                            QColor(50, 120, 220), QColor(170, 80, 200)};
    QPainterPath rope;
    rope.moveTo(-5, 8);
    // The quadratic sags to y 23 at the middle: 0.25 * 8 + 0.5 * 38 + 0.25 * 8.
    rope.quadTo(196, 38, 398, 8);
    p.setPen(QPen(QColor(120, 80, 50), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rope);
    p.setFont(Font("DejaVu Sans", 11));
    for (int i = 0; i < 13; ++i) {
        // Thirteen flag centres at (i + 0.5) / 13 of the rope's length, each flag spanning 0.06 of
        // it; with centres about 0.077 apart a small gap is left, and the ends stay within 0 and
        // 1.
        const qreal t = (i + 0.5) / 13;
        const QPointF a = rope.pointAtPercent(t - 0.03);
        const QPointF b = rope.pointAtPercent(t + 0.03);
        // The tip hangs 24 below the middle of the flag's top edge.
        const QPointF tip = (a + b) / 2 + QPointF(0, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(flags[i % 5]);
        p.drawPolygon(QPolygonF{a, b, tip});
        p.setPen(QColor(255, 255, 255, 230));
        // Numbers run 1 to 9 then 1 to 4 again, while colours cycle every five.
        p.drawText(QRectF((a.x() + b.x()) / 2 - 10, (a.y() + b.y()) / 2 + 1, 20, 14), Qt::AlignCenter,
                   QString::number((i % 9) + 1));
    }

    // The table top, its planks running away from us.
    QLinearGradient table(0, 150, 0, 207);
    table.setColorAt(0, QColor(205, 145, 85));
    table.setColorAt(1, QColor(150, 95, 45));
    p.setPen(Qt::NoPen);
    p.setBrush(table);
    p.drawRect(QRectF(0, 150, 393, 57));
    p.setPen(QPen(QColor(120, 70, 30, 90), 1.2));
    for (int i = -8; i <= 8; ++i)
        p.drawLine(QPointF(196 + i * 14, 150), QPointF(196 + i * 44, 207));
    p.setPen(QPen(QColor(255, 220, 170, 120), 1));
    // At 150.5 a 1-wide line fills exactly one pixel row.
    p.drawLine(QPointF(0, 150.5), QPointF(393, 150.5));

    const QColor red(220, 50, 50), blue(40, 110, 210), yellow(240, 175, 20), green(50, 160, 70),
        orange(240, 120, 30), purple(150, 70, 190), wood(200, 150, 90);
    const qreal size = 38;
    struct Block {
        QString text;
        QColor colour;
    };
    const Block row[] = {{"4", red},    {QString::fromUtf8("×"), wood},
                         {"2", blue},   {"5", yellow},
                         {"=", wood},   {"1", green},
                         {"0", orange}, {"0", purple}};
    // Blocks step by 46, so the eighth starts at 338 and its side face ends near 387, inside the
    // 393 width.
    qreal x = 16;
    for (const Block& b : row) {
        // Each front is placed so its bottom edge rests at y 176.
        DrawBlock(p, QPointF(x, 176 - size), size, b.colour, b.text);
        x += size + 8;
    }
    // Smaller blocks stacked on the two ends, sitting on the top faces.
    DrawBlock(p, QPointF(22, 105.5), 30, blue, "7");
    DrawBlock(p, QPointF(344, 105.5), 30, red, "3");
    p.end();

    Finish(image, 3);
    return image;
}

void DrawBalloon(QPainter& p, QPointF centre, qreal radius, const QColor& colour, const QString& text,
                 QPointF anchor) {
    // The balloon is an ellipse 1.18 times taller than wide.
    const qreal ry = radius * 1.18;
    QPainterPath string;
    const QPointF knot(centre.x(), centre.y() + ry + 4);
    string.moveTo(knot);
    // The string, from a knot 4 below the balloon to the anchor, is drawn first so the balloon
    // covers its top.
    string.cubicTo(knot + QPointF(-8, 25), anchor + QPointF(10, -30), anchor);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);

    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(120));
    // A small darker triangle forms the tied neck at the knot.
    p.drawPolygon(
        QPolygonF{QPointF(centre.x(), centre.y() + ry - 2), knot + QPointF(-4, 1), knot + QPointF(4, 1)});
    QRadialGradient g(centre + QPointF(-radius * 0.35, -ry * 0.4), radius * 1.5);
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(0.45, colour);
    g.setColorAt(1, colour.darker(160));
    p.setBrush(g);
    p.drawEllipse(centre, radius, ry);
    p.setBrush(QColor(255, 255, 255, 130));
    p.drawEllipse(centre + QPointF(-radius * 0.42, -ry * 0.45), radius * 0.16, ry * 0.26);

    // Two-digit numbers shrink to 0.8 of the radius, e.g. 19 pixels for "16" at radius 24.
    p.setFont(Font("DejaVu Sans", int(radius * (text.size() > 1 ? 0.8 : 1.0))));
    const QRectF box(centre.x() - radius, centre.y() - ry, 2 * radius, 2 * ry);
    p.setPen(QColor(0, 0, 0, 80));
    p.drawText(box.translated(1.2, 1.2), Qt::AlignCenter, text);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
}

void DrawCloud(QPainter& p, QPointF at, qreal scale) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    // Four overlapping translucent ellipses scaled together make one cloud.
    p.drawEllipse(at, 26 * scale, 13 * scale);
    p.drawEllipse(at + QPointF(-20 * scale, 4 * scale), 17 * scale, 10 * scale);
    p.drawEllipse(at + QPointF(22 * scale, 4 * scale), 19 * scale, 10 * scale);
    p.drawEllipse(at + QPointF(-4 * scale, -9 * scale), 16 * scale, 13 * scale);
}

// Square numbers: a bunch of balloons carrying 1, 4, 9 ... 49 over green hills.
QImage Balloons() {
    QImage image(393, 204, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Below the last stop at 0.75 the gradient pads with its lightest blue.
    QLinearGradient sky(0, 0, 0, 204);
    sky.setColorAt(0, QColor(70, 150, 230));
    sky.setColorAt(0.75, QColor(175, 220, 250));
    p.fillRect(image.rect(), sky);

    const QPointF sun(345, 38);
    // The glow is drawn before the sun's disc, fading to transparent at 70.
    QRadialGradient glow(sun, 70);
    glow.setColorAt(0, QColor(255, 250, 200, 230));
    glow.setColorAt(0.3, QColor(255, 240, 150, 120));
    glow.setColorAt(1, QColor(255, 240, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 70, 70);
    p.setBrush(QColor(255, 225, 80));
    p.drawEllipse(sun, 20, 20);

    DrawCloud(p, QPointF(60, 34), 1.0);
    DrawCloud(p, QPointF(250, 22), 0.8);
    DrawCloud(p, QPointF(140, 20), 0.55);

    QPainterPath far;
    far.moveTo(0, 165);
    far.cubicTo(90, 130, 170, 150, 240, 150);
    far.cubicTo(310, 150, 350, 130, 393, 140);
    far.lineTo(393, 204);
    far.lineTo(0, 204);
    QLinearGradient farGreen(0, 130, 0, 204);
    farGreen.setColorAt(0, QColor(120, 190, 90));
    farGreen.setColorAt(1, QColor(70, 140, 60));
    p.setBrush(farGreen);
    p.drawPath(far);

    // The near hills are drawn after the far ones so they lie in front.
    QPainterPath near;
    near.moveTo(0, 190);
    near.cubicTo(80, 170, 150, 175, 210, 182);
    near.cubicTo(280, 190, 330, 168, 393, 172);
    near.lineTo(393, 204);
    near.lineTo(0, 204);
    QLinearGradient nearGreen(0, 168, 0, 204);
    nearGreen.setColorAt(0, QColor(90, 175, 60));
    nearGreen.setColorAt(1, QColor(45, 115, 35));
    p.setBrush(nearGreen);
    p.drawPath(near);
    const QColor petals[] = {QColor(255, 255, 255), QColor(255, 220, 60), QColor(255, 120, 160)};
    for (int i = 0; i < 40; ++i) {
        // Flowers sit at whole-pixel positions in the band 188 to 202 along the near hills,
        // cycling three petal colours.
        const qreal fx = Uniform(0, 393);
        const qreal fy = Uniform(188, 202);
        p.setBrush(petals[i % 3]);
        p.drawEllipse(QPointF(fx, fy), 1.6, 1.6);
    }

    // The strings meet where a child's hand would hold them, just out of the picture.
    const QPointF hand(180, 214);
    struct Balloon {
        QPointF centre;
        qreal radius;
        QColor colour;
        int number;
    };
    const Balloon balloons[] = {
        {{40, 110}, 18, QColor(230, 50, 60), 1},    {{95, 68}, 21, QColor(250, 160, 20), 4},
        {{150, 108}, 20, QColor(60, 170, 70), 9},   {{200, 56}, 24, QColor(40, 110, 220), 16},
        {{252, 104}, 22, QColor(170, 70, 200), 25}, {{300, 64}, 22, QColor(240, 90, 160), 36},
        {{350, 118}, 20, QColor(20, 170, 180), 49},
    };
    for (const Balloon& b : balloons)
        DrawBalloon(p, b.centre, b.radius, b.colour, QString::number(b.number), hand);
    p.end();

    Finish(image, 3);
    return image;
}

bool WriteJpeg(const QImage& image, const QString& path) {
    // RGB888 gives 3 bytes per pixel to match the default JCS_RGB; its rows are padded to 4 bytes,
    // e.g. 537 * 3 = 1611 becomes 1612, hence passing bytesPerLine as the stride.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const std::vector<unsigned char> jpeg = jpegwriter::Encode(
        rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), {.optimizeCoding = true});
    QFile file(path);
    // Succeeds only when every byte of the JPEG has been written.
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size())) == qint64(jpeg.size());
}

} // namespace

int main(int argc, char** argv) {
    // Text needs a QGuiApplication; no screen is needed to draw into images.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is read when this object is built, so it must be set before this line.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_photos <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder itself along with any missing parents.
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "make_photos: cannot create %s\n", argv[1]);
        return 1;
    }
    // The order matters because the pictures share one random generator; && stops at the first
    // failure, leaving later files unwritten.
    const bool ok = WriteJpeg(Chalkboard(), folder.filePath("small.jpg")) &&
                    WriteJpeg(Blocks(), folder.filePath("big.jpg")) &&
                    WriteJpeg(Balloons(), folder.filePath("squares.jpg"));
    if (!ok) {
        std::fprintf(stderr, "make_photos: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
