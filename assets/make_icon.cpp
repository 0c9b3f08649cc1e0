// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's icon from one list of shapes, as a scalable SVG and as PNGs in the usual
// sizes of the hicolor theme:  make_icon <folder>  writes <folder>/scalable/NAME.svg and
// <folder>/<N>x<N>/NAME.png. The build runs it; nothing it writes is committed: the installed
// icons and the window icon compiled into the program all come from here.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <variant>
#include <vector>

namespace {

// Every shape coordinate lies in a 64-unit square: the SVG uses it as its viewBox and Render
// scales it by size/64, so at 16 px one unit is a quarter pixel and at 512 px eight pixels.
constexpr int Canvas = 64; // the shapes' coordinates, scaled to each size
// Walked in order; once one size fails, the later sizes are skipped.
constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// A filled rounded rectangle with no outline; radius is given in canvas units and serves as the
// SVG rx and as both QPainter radii.
struct Box {
    QRectF rect;
    qreal radius;
    QColor fill;
};
// A straight line with round caps, so each end reaches width/2 past from and to.
struct Stroke {
    QPointF from;
    QPointF to;
    qreal width;
    QColor color;
};
// A filled polygon outlined at outlineWidth with round joins in both outputs.
struct Polygon {
    QPolygonF points;
    QColor fill;
    QColor outline;
    qreal outlineWidth;
};
using Shape = std::variant<Box, Stroke, Polygon>;

// A chalk board in a wooden frame with a times sign, an equals sign and an answer line on it,
// and a lightning bolt for speed.
std::vector<Shape> Shapes() {
    const QColor chalk(244, 241, 230);
    // List order is paint order in both outputs: the frame first, the board 4 units inside it, the
    // ledge, then chalk and bolt on top.
    return {
        Box{{4, 7, 56, 47}, 5, QColor(154, 98, 51)},
        Box{{8, 11, 48, 39}, 2, QColor(47, 110, 78)},
        Box{{10, 54, 44, 4}, 1.5, QColor(122, 74, 34)},
        Stroke{{14, 19}, {26, 31}, 4, chalk},
        Stroke{{26, 19}, {14, 31}, 4, chalk},
        Stroke{{31, 21}, {40, 21}, 4, chalk},
        Stroke{{31, 29}, {40, 29}, 4, chalk},
        Stroke{{14, 41}, {33, 41}, 3, chalk},
        Polygon{QPolygonF({{50, 14}, {39, 36}, {46.5, 36}, {41, 56}, {58, 29}, {50, 29}, {56, 14}}),
                QColor(255, 198, 41), QColor(150, 95, 0), 1.5},
    };
}

// Gives #rrggbb, so any alpha in a colour is dropped in the SVG.
QString Svg(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// Up to six significant digits with no trailing zeros, e.g. 46.5 prints as 46.5 and 56 as 56.
QString Number(qreal v) {
    return QString::number(v, 'g', 6);
}

QByteArray SvgDocument(const std::vector<Shape>& shapes) {
    QStringList out;
    // Width, height and viewBox are all Canvas, so the SVG's natural size is 64x64.
    out << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
        << QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">")
               .arg(Canvas);
    for (const Shape& shape : shapes) {
        if (const auto* b = std::get_if<Box>(&shape)) {
            out << QStringLiteral(
                       "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>")
                       .arg(Number(b->rect.x()), Number(b->rect.y()), Number(b->rect.width()),
                            Number(b->rect.height()), Number(b->radius), Svg(b->fill));
        } else if (const auto* s = std::get_if<Stroke>(&shape)) {
            out << QStringLiteral(
                       "  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\" "
                       "stroke-linecap=\"round\"/>")
                       .arg(Number(s->from.x()), Number(s->from.y()), Number(s->to.x()), Number(s->to.y()),
                            Svg(s->color), Number(s->width));
        } else if (const auto* p = std::get_if<Polygon>(&shape)) {
            QStringList points;
            for (const QPointF& pt : p->points)
                points << Number(pt.x()) + u',' + Number(pt.y());
            out << QStringLiteral("  <polygon points=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"%4\" "
                                  "stroke-linejoin=\"round\"/>")
                       .arg(points.join(u' '), Svg(p->fill), Svg(p->outline), Number(p->outlineWidth));
        }
    }
    // The empty string after the closing tag makes join end the document with a newline.
    out << QStringLiteral("</svg>") << QString();
    return out.join(u'\n').toUtf8();
}

QImage Render(const std::vector<Shape>& shapes, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Cleared to transparent so everything outside the shapes stays see-through in the PNG.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // e.g. size 16 scales by 0.25 and size 512 by 8, so the same list serves all sizes.
    p.scale(qreal(size) / Canvas, qreal(size) / Canvas);
    for (const Shape& shape : shapes) {
        if (const auto* b = std::get_if<Box>(&shape)) {
            // Boxes have no outline, so the pen left by an earlier Stroke or Polygon must be
            // cleared.
            p.setPen(Qt::NoPen);
            p.setBrush(b->fill);
            p.drawRoundedRect(b->rect, b->radius, b->radius);
        } else if (const auto* s = std::get_if<Stroke>(&shape)) {
            p.setPen(QPen(s->color, s->width, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(s->from, s->to);
        } else if (const auto* poly = std::get_if<Polygon>(&shape)) {
            // RoundJoin matches the SVG's stroke-linejoin="round".
            p.setPen(QPen(poly->outline, poly->outlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            p.setBrush(poly->fill);
            p.drawPolygon(poly->points);
        }
    }
    // The painter is ended before the image is converted so all drawing is in it.
    p.end();
    // Converted from premultiplied to straight alpha before saving.
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool Write(const QString& path, const QByteArray& data) {
    QFile file(path);
    // Succeeds only when the file opens and every byte is written; a short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv) {
    // Exactly two arguments are needed; 2 marks a usage error, 1 a write failure.
    if (argc != 3) {
        std::fputs("usage: make_icon <folder> <icon name>\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString IconName = QString::fromLocal8Bit(argv[2]);
    const std::vector<Shape> shapes = Shapes();
    // mkpath also creates missing parents; the SVG is written first, and && skips everything after
    // the first failure.
    bool ok = out.mkpath(QStringLiteral("scalable")) &&
              Write(out.filePath(QStringLiteral("scalable/%1.svg").arg(IconName)), SvgDocument(shapes));
    for (const int size : Sizes) {
        const QString folder = QStringLiteral("%1x%1").arg(size);
        // Once ok is false, neither mkpath nor Render runs for the remaining sizes.
        ok =
            ok && out.mkpath(folder) &&
            Render(shapes, size).save(out.filePath(folder + u'/' + IconName + QStringLiteral(".png")), "PNG");
    }
    if (!ok)
        std::fprintf(stderr, "make_icon: could not write the icons to %s\n", argv[1]);
    return ok ? 0 : 1;
}
