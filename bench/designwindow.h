// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The design floor: the main menu's first screen as designed, drawn by plain Qt Widgets and
// nothing more. Its window, colour, heading and five buttons stand where the menu's layout puts
// them, in the same type; it has no toolkit of its own, no hidden windows and no help text box.
// What the program takes beyond this window's figures is work the first screen does not show.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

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
