// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitbtn.h"

#include <QColor>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>

namespace tk {

namespace {

constexpr int GlyphSize = 18;

// Colours of one image: the normal glyph uses its own colours, the disabled one shades of grey.
struct Inks {
    QColor sign;
    QColor signText;
    QColor frame;
    QColor opening;
    QColor door;
    QColor tick;
};

const Inks NormalInks{QColor(0, 160, 0),  QColor(255, 255, 255), QColor(64, 64, 64),
                      QColor(16, 16, 16), QColor(176, 112, 48),  QColor(0, 128, 0)};
const Inks DisabledInks{QColor(160, 160, 160), QColor(224, 224, 224), QColor(144, 144, 144),
                        QColor(176, 176, 176), QColor(200, 200, 200), QColor(160, 160, 160)};

// A doorway with a green exit sign above it, the door swung open into the room.
void PaintDoor(QPainter& p, const Inks& inks) {
    p.fillRect(QRectF(4, 1, 10, 4), inks.sign);
    p.fillRect(QRectF(6, 2, 6, 2), inks.signText);
    p.fillRect(QRectF(3, 6, 10, 11), inks.frame);
    p.fillRect(QRectF(4, 7, 8, 10), inks.opening);
    QPainterPath leaf;
    leaf.moveTo(12, 7);
    leaf.lineTo(16, 5);
    leaf.lineTo(16, 17);
    leaf.lineTo(12, 17);
    leaf.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(leaf, inks.door);
    p.fillRect(QRectF(14, 11, 1, 2), inks.frame); // the handle
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(1, 17, 16, 1), inks.frame); // the floor
}

void PaintCheckMark(QPainter& p, const Inks& inks) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(inks.tick, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const QPointF points[] = {{3.5, 9.5}, {7.5, 13.5}, {15.0, 4.5}};
    p.drawPolyline(points, 3);
}

QPixmap Render(BitBtn::Kind kind, const Inks& inks, int scale) {
    QPixmap pixmap(GlyphSize * scale, GlyphSize * scale);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.scale(scale, scale);
        if (kind == BitBtn::Kind::Close)
            PaintDoor(p, inks);
        else
            PaintCheckMark(p, inks);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// Each kind is drawn once per run and its pixmaps shared by every button of that kind; they go
// with the application object.
QIcon* glyphCache[2] = {};

void DropGlyphs() {
    for (QIcon*& icon : glyphCache) {
        delete icon;
        icon = nullptr;
    }
}

} // namespace

BitBtn::BitBtn(Kind kind, QWidget* parent) : QPushButton(parent), kind_(kind) {
    setAutoDefault(false);
    setDefault(false);
    if (kind_ != Kind::Custom) {
        setIcon(Glyph(kind_));
        setIconSize(QSize(GlyphSize, GlyphSize));
    }
}

QIcon BitBtn::Glyph(Kind kind) {
    if (kind == Kind::Custom)
        return {};
    QIcon*& icon = glyphCache[kind == Kind::OK ? 0 : 1];
    if (!icon) {
        if (!glyphCache[0] && !glyphCache[1])
            qAddPostRoutine(DropGlyphs);
        icon = new QIcon;
        for (const int scale : {1, 2}) {
            icon->addPixmap(Render(kind, NormalInks, scale), QIcon::Normal);
            icon->addPixmap(Render(kind, DisabledInks, scale), QIcon::Disabled);
        }
    }
    return *icon;
}

void BitBtn::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    // Slots run in the order of their connections: connected at the first show, once the window
    // is built and its handlers are connected, the close goes after them.
    if (kind_ == Kind::Close && !closeConnected_) {
        closeConnected_ = true;
        connect(this, &QAbstractButton::clicked, this, &BitBtn::CloseWindow);
    }
}

void BitBtn::CloseWindow() {
    if (QWidget* w = window())
        w->close();
}

} // namespace tk
