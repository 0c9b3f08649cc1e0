// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The floor: the least a Qt Widgets program can be, one window about the size of the main menu
// with a label and a button, and a second window of a drill window's size with a label and a
// picture, created hidden at start and shown by a click into the first. Every figure of the
// program is measured beside these windows'.

#include <QImage>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

// A picture stretched over its rect, made when it is first painted.
class FloorPicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class FloorSecond final : public QWidget {
public:
    FloorSecond();

    QLabel* label = nullptr;
    FloorPicture* picture = nullptr;
};

class FloorWindow final : public QWidget {
    Q_OBJECT
public:
    FloorWindow();

    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    std::unique_ptr<FloorSecond> second;

protected:
    // A click anywhere on the window's background shows the second window.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int presses_ = 0;
};
