// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The floor: the least a Qt Widgets program can be, one window about the size of the main menu
// with a label and a button, and a second window of a drill window's size with a label and a
// picture, created hidden at start and shown by a click into the first. Every figure of the
// program is measured beside these windows'. The design floor: the main menu's first screen as
// designed, drawn by plain Qt Widgets and nothing more. Its window, colour, heading and five
// buttons stand where the menu's layout puts them, in the same type; it has no toolkit of its own,
// no hidden windows and no help text box. What the program takes beyond this window's figures is
// work the first screen does not show.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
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

class DesignWindow final : public QWidget {
public:
    DesignWindow() {
        setWindowTitle(QStringLiteral("Zelm-Tafelflink  1.0"));
        move(182, 127);
        resize(582, 553);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(192, 220, 192)); // money green
        setPalette(p);
        setAutoFillBackground(true);

        auto* heading = new QLabel(QStringLiteral("Wähle dein Trainingsprogramm"), this);
        heading->setFont(Bold(29));
        heading->move(24, 8);
        heading->adjustSize();

        const struct {
            const char* text;
            int top, height;
        } buttons[] = {{"kleiner 1x1-Coach", 64, 73},
                       {"großer 1x1-Coach", 144, 73},
                       {"Quadratzahlen", 224, 73},
                       {"Hilfe", 304, 73},
                       {"&Ende", 440, 65}};
        QPushButton* button = nullptr;
        for (const auto& b : buttons) {
            button = new QPushButton(QString::fromUtf8(b.text), this);
            button->setFont(Bold(27));
            button->setGeometry(24, b.top, 297, b.height);
        }
        // The last button's picture: a door of 18 x 18 pixels.
        QPixmap door(18, 18);
        door.fill(Qt::transparent);
        {
            QPainter painter(&door);
            painter.fillRect(3, 6, 10, 11, QColor(64, 64, 64));
            painter.fillRect(4, 7, 8, 10, QColor(176, 112, 48));
        }
        button->setIcon(QIcon(door));
        button->setFocus();
    }

private:
    static QFont Bold(int pixels) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        font.setBold(true);
        return font;
    }
};
