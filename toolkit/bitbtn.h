// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The push button with a glyph left of its caption: an OK check mark or a close door, each with
// a greyed image for the disabled state. A Close-kind button closes the window it stands on when
// it is clicked, after the clicked() handlers connected before the button was first shown (its
// window's, connected when the window was built). It is never a default button.

#include <QIcon>
#include <QPushButton>

namespace tk {

class BitBtn : public QPushButton {
    Q_OBJECT

public:
    enum class Kind { Custom, OK, Close };

    explicit BitBtn(Kind kind, QWidget* parent = nullptr);

    Kind GetKind() const { return kind_; }

    // The glyph of a kind, 18 x 18 with 1x and 2x pixmaps for the Normal and Disabled modes;
    // a null icon for Custom.
    static QIcon Glyph(Kind kind);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CloseWindow();

    Kind kind_ = Kind::Custom;
    bool closeConnected_ = false;
};

} // namespace tk
