// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gauge.h"

#include "accessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace tk {

namespace {

// Each channel is complemented and the result is opaque. For example, (128,0,0) becomes
// (127,255,255).
QColor Inverse(const QColor& c) {
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

class GaugeAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(Gauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Returning this through the cast gives screen readers the value interface, with the
        // pointer adjusted for the second base.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        // The read-out value is the shown text, such as "98%", not the bare number.
        if (t == QAccessible::Value)
            return gauge()->PercentText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return gauge()->Progress(); }
    void setCurrentValue(const QVariant&) override {} // shows the time; nobody sets it
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    Gauge* gauge() const { return static_cast<Gauge*>(widget()); }
};

} // namespace

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    InstallAccessibleInterface<Gauge, GaugeAccessible>();
    setFocusPolicy(Qt::NoFocus);
}

void Gauge::SetProgress(int percent) {
    const int clamped = std::clamp(percent, 0, 100);
    // Clamping first means SetProgress(150) at 100 changes nothing, so there is no repaint and no
    // announcement.
    if (clamped == progress_)
        return;
    progress_ = clamped;
    update();
    QAccessibleValueChangeEvent event(this, progress_);
    QAccessible::updateAccessibility(&event);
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
    painter.fillRect(rect(), colors::clBlack);
    // A gauge two pixels or less across has an empty bar and stays all black.
    const QRect bar = rect().adjusted(1, 1, -1, -1);
    if (bar.isEmpty())
        return;
    // The multiplication comes first, so the division only rounds down. For example, width 98 at
    // 50 gives 49 pixels filled and 49 left.
    const int fillWidth = bar.width() * progress_ / 100;
    const QRect fill(bar.left(), bar.top(), fillWidth, bar.height());
    const QRect rest(bar.left() + fillWidth, bar.top(), bar.width() - fillWidth, bar.height());
    painter.fillRect(fill, foreColor_);
    painter.fillRect(rest, backColor_);

    // The text in two passes, each clipped to the part of the bar whose colour it inverts.
    const QString text = PercentText();
    painter.setFont(font());
    // A glyph that straddles the fill's edge is drawn partly in each colour.
    painter.setClipRect(fill);
    painter.setPen(Inverse(foreColor_));
    painter.drawText(bar, Qt::AlignCenter, text);
    painter.setClipRect(rest);
    painter.setPen(Inverse(backColor_));
    painter.drawText(bar, Qt::AlignCenter, text);
}

} // namespace tk
