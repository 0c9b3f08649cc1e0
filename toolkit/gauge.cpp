#include "gauge.h"

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace tk {

namespace {

QColor Inverse(const QColor& c) {
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

} // namespace

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Gauge::SetProgress(int percent) {
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped == progress_)
        return;
    progress_ = clamped;
    update();
}

void Gauge::SetForeColor(const QColor& color) {
    foreColor_ = color;
    update();
}

void Gauge::SetBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

QString Gauge::PercentText() const {
    return QString::number(progress_) + u'%';
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect bar = rect().adjusted(1, 1, -1, -1);
    if (bar.isEmpty())
        return;
    const int fillWidth = bar.width() * progress_ / 100;
    const QRect fill(bar.left(), bar.top(), fillWidth, bar.height());
    const QRect rest(bar.left() + fillWidth, bar.top(), bar.width() - fillWidth, bar.height());
    painter.fillRect(fill, foreColor_);
    painter.fillRect(rest, backColor_);

    // The text in two passes, each clipped to the part of the bar whose colour it inverts.
    const QString text = PercentText();
    painter.setFont(font());
    painter.setClipRect(fill);
    painter.setPen(Inverse(foreColor_));
    painter.drawText(bar, Qt::AlignCenter, text);
    painter.setClipRect(rest);
    painter.setPen(Inverse(backColor_));
    painter.drawText(bar, Qt::AlignCenter, text);
}

} // namespace tk
