// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tk {

// The program's two kinds of message box: a modal dialog centred on the screen, captioned with
// the application title, its text shown as plain text (never as markup) and wrapped to at most
// half the screen's width, above one "OK" button that is both the default and the cancel button.
// It is at least as wide as its title needs in the title bar.
class MessageBox final : public QDialog {
    Q_OBJECT
public:
    enum class Icon { None, Stop };
    // The box is a dialog of owner (its transient parent), when one is given.
    MessageBox(Icon icon, const QString& text, QWidget* owner = nullptr);

    // The text shown: the one given, or its beginning and end when it would not fit the screen.
    QString Text() const;
    QPushButton* OkButton() const { return okButton_; }

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString text_;
    QLabel* textLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

// Shows the plain message box and returns when it is closed.
void ShowMessage(const QString& text);

// Shows the error box for a message: a full stop is appended when the message is not empty and
// its last character sorts after the full stop.
void ShowErrorBox(const QString& message);

// The text the error box shows for a message (the full stop rule, and a very long message cut
// in its middle so the box stays on the screen).
QString ErrorBoxText(const QString& message);

} // namespace tk
