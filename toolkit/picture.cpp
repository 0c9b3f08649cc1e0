#include "picture.h"

#include "jpeg.h"

#include <QPainter>

namespace tk {

Picture::Picture(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Picture::SetImage(const QImage& image) {
    image_ = image;
    // An opaque image covers every pixel, so Qt need not paint the background beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent, !image_.isNull() && !image_.hasAlphaChannel());
    update();
}

bool Picture::LoadJpeg(QByteArrayView data) {
    SetImage(DecodeJpeg(data));
    return !image_.isNull();
}

void Picture::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

} // namespace tk
