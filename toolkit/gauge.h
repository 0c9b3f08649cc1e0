// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A horizontal bar gauge: a one-pixel black frame around a bar filled from the left by the
// progress in percent, with the percentage centred on it in the inverse of the colours beneath.
// Screen readers see it as a progress bar whose value is the percentage; each change of the
// value is announced to them.

#include "colors.h"

#include <QColor>
#include <QWidget>

namespace tk {

class Gauge : public QWidget {
    Q_OBJECT

public:
    explicit Gauge(QWidget* parent = nullptr);

    // Clamped to 0..100.
    void SetProgress(int percent);
    int Progress() const { return progress_; }

    void SetForeColor(const QColor& color);
    QColor ForeColor() const { return foreColor_; }
    void SetBackColor(const QColor& color);
    QColor BackColor() const { return backColor_; }

    // The text shown on the bar, e.g. "98%".
    QString PercentText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 100;
    QColor foreColor_ = colors::clMaroon;
    QColor backColor_ = colors::clWhite;
};

} // namespace tk
