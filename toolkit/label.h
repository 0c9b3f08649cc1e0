// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The self-sizing opaque label: one line of plain text, never wrapped, whose size always follows
// its text in its font. It keeps one edge in place while its width changes: the left edge when
// left-aligned, the right edge when right-aligned.
//
// Geometry: place it with move() or setGeometry(). The edge that stays is always taken from the
// current geometry, so after setGeometry(left, top, width, height) a right-aligned label keeps
// its right edge at left + width. Any size given that way gives way to the text's size: at once
// on a visible label, otherwise on the next change of caption or font, or when it is shown.

#include <QColor>
#include <QLabel>
#include <QSize>
#include <QString>

namespace tk {

class Label : public QLabel {
    Q_OBJECT

public:
    // Which edge stays put when the text changes its width.
    enum class Justification { Left, Right };

    explicit Label(QWidget* parent = nullptr);

    // The text as given; text() holds what is shown, which differs only in the symbol font.
    void SetCaption(const QString& text);
    QString Caption() const;

    void SetJustification(Justification justification);

    // The background painted behind the text. Until it is set, the label shows the window colour
    // of the widget it stands on.
    void SetColor(const QColor& background);
    void SetFontColor(const QColor& color);

    // The symbol font shows "P" as a tick and "O" as a cross; other characters stay as they are.
    void SetSymbolFont(bool on);

    // For screen readers: a notification label is read out by Announce(), wherever the focus is.
    void SetNotification(bool on) { notification_ = on; }
    bool Notification() const { return notification_; }
    void Announce();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString ShownText() const;
    QSize TextSize() const;
    void Fit();

    QString caption_;
    Justification justification_ = Justification::Left;
    bool symbolFont_ = false;
    bool fitPending_ = false;
    bool notification_ = false;
};

} // namespace tk
