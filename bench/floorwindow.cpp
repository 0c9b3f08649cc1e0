// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorwindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QString>

// Builds the gradient once, on the first paint while image_ is still null, and reuses it on later
// paints. Each pixel's red and green rise with its column and row, and blue stays 128: column 268
// of 537 gives red 268*255/537 = 127.
void FloorPicture::paintEvent(QPaintEvent*) {
    if (image_.isNull()) {
        // The size of the program's largest photograph, in a plain gradient.
        image_ = QImage(537, 192, QImage::Format_RGB32);
        for (int y = 0; y < image_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < image_.width(); ++x)
                line[x] = qRgb(x * 255 / image_.width(), y * 255 / image_.height(), 128);
        }
    }
    // The 537 x 192 image is stretched with smooth scaling over whatever rect the widget has, here
    // 537 x 193.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

FloorSecond::FloorSecond() {
    setWindowTitle(QStringLiteral("Floor 2"));
    resize(583, 550);
    label = new QLabel(QStringLiteral("Zweites Fenster"), this);
    label->setGeometry(8, 8, 400, 30);
    picture = new FloorPicture(this);
    picture->setGeometry(24, 240, 537, 193);
}

// The second window is made here, hidden, together with the first; mouseReleaseEvent only shows
// it.
FloorWindow::FloorWindow() : second(std::make_unique<FloorSecond>()) {
    setWindowTitle(QStringLiteral("Floor"));
    resize(580, 550);
    label = new QLabel(QStringLiteral("0"), this);
    label->setGeometry(24, 24, 300, 40);
    button = new QPushButton(QStringLiteral("OK"), this);
    button->setGeometry(24, 440, 297, 65);
    // The least an answer can do: one number shown anew.
    connect(button, &QPushButton::clicked, this, [this] { label->setNum(++presses_); });
}

// A left-button release shows the second window. The event is then passed on to QWidget for its
// default handling.
void FloorWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        second->show();
    QWidget::mouseReleaseEvent(event);
}
