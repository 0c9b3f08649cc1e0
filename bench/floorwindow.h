// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The floor: the least a Qt Widgets program can be, one window about the size of the main menu
// with a label and a button, and a second window of a drill window's size with a label and a
// picture, created hidden at start and shown by a click into the first. Every figure of the
// program is measured beside these windows'.

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <memory>

// A picture of the size of the program's largest photograph, in a plain gradient, made when it
// is first painted and stretched over its rect.
class FloorPicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) {
            image_ = QImage(537, 192, QImage::Format_RGB32);
            for (int y = 0; y < image_.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
                for (int x = 0; x < image_.width(); ++x)
                    line[x] = qRgb(x * 255 / image_.width(), y * 255 / image_.height(), 128);
            }
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image_);
    }

private:
    QImage image_;
};

class FloorWindow final : public QWidget {
public:
    FloorWindow() {
        setWindowTitle(QStringLiteral("Floor"));
        resize(580, 550);
        label->setGeometry(24, 24, 300, 40);
        button->setGeometry(24, 440, 297, 65);
        // The least an answer can do: one number shown anew.
        connect(button, &QPushButton::clicked, this, [this] { label->setNum(++presses_); });
        second->setWindowTitle(QStringLiteral("Floor 2"));
        second->resize(583, 550);
        (new QLabel(QStringLiteral("Zweites Fenster"), second.get()))->setGeometry(8, 8, 400, 30);
        (new FloorPicture(second.get()))->setGeometry(24, 240, 537, 193);
    }

    QLabel* label = new QLabel(QStringLiteral("0"), this);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), this);
    const std::unique_ptr<QWidget> second = std::make_unique<QWidget>();

protected:
    // A click anywhere on the window's background shows the second window.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            second->show();
        QWidget::mouseReleaseEvent(event);
    }

private:
    int presses_ = 0;
};
