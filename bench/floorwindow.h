#pragma once

// The floor: the least a Qt Widgets program can be, one window about the size of the main menu
// with a label and a button. Every figure of the program is measured beside this window's.

#include <QWidget>

class QLabel;
class QPushButton;

class FloorWindow final : public QWidget {
    Q_OBJECT
public:
    FloorWindow();

    QLabel* label = nullptr;
    QPushButton* button = nullptr;

private:
    int presses_ = 0;
};
