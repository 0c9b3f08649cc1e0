// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include "jpeg.h"

#include <QPainter>

namespace tk {

Picture::Picture(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Picture::SetImage(const QImage& image) {
    jpeg_.clear();
    image_ = image;
    // An opaque image covers every pixel, so Qt need not paint the background beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent, !image_.isNull() && !image_.hasAlphaChannel());
    update();
}

const QImage& Picture::Image() const {
    Decode();
    return image_;
}

bool Picture::LoadJpeg(QByteArrayView data) {
    if (JpegSize(data).isEmpty()) {
        SetImage(QImage());
        return false;
    }
    image_ = QImage();
    jpeg_ = data.toByteArray();
    // A decoded JPEG is RGB32, opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
    return true;
}

void Picture::Decode() const {
    if (jpeg_.isEmpty())
        return;
    image_ = DecodeJpeg(jpeg_);
    jpeg_ = QByteArray();
}

void Picture::paintEvent(QPaintEvent*) {
    if (!Decoded()) {
        Decode();
        if (image_.isNull()) {
            // Damaged after all: the parent's background shows, painted beneath from now on.
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            QPainter(this).fillRect(rect(), palette().window());
            update();
            return;
        }
    }
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

} // namespace tk
