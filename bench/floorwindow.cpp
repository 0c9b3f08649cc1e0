#include "floorwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

FloorWindow::FloorWindow() {
    setWindowTitle(QStringLiteral("Floor"));
    resize(580, 550);
    label = new QLabel(QStringLiteral("0"), this);
    label->setGeometry(24, 24, 300, 40);
    button = new QPushButton(QStringLiteral("OK"), this);
    button->setGeometry(24, 440, 297, 65);
    // The least an answer can do: one number shown anew.
    connect(button, &QPushButton::clicked, this, [this] { label->setNum(++presses_); });
}
