// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main menu: picks one of the three drills, shows the help text, and ends the program.

#include "form.h"
#include "part.h"

#include <QAccessible>

class QPushButton;
class TDrillForm;

namespace tk {
class BitBtn;
class Label;
class Memo;
} // namespace tk

class TForm1 final : public tk::Form, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    tk::Label* Label1 = nullptr;    // heading
    tk::BitBtn* BitBtn1 = nullptr;  // "&Ende": closes the menu and so ends the program
    QPushButton* Button1 = nullptr; // squares drill
    QPushButton* Button2 = nullptr; // big times table drill
    QPushButton* Button3 = nullptr; // small times table drill
    // help text, hidden until "Hilfe": made when it is first used, or for a screen reader, which
    // reads the hidden box too, when the window is active while one is running or one starts
    tk::Part<tk::Memo> Memo1{[this] { BuildMemo(); }};
    QPushButton* Button4 = nullptr; // "Hilfe"

protected:
    void changeEvent(QEvent* event) override;

private:
    void accessibilityActiveChanged(bool active) override;
    void BuildMemo();
    void FormCreate();
    void Button4Click();
    void Button3Click();
    void Button2Click();
    void Button1Click();

    // Prepares the chosen drill window, stops the other two countdowns in the order given, and
    // shows the chosen window, whose activation starts its drill.
    static void ShowDrill(TDrillForm* chosen, TDrillForm* first, TDrillForm* second);

    bool memoBuilt_ = false;
};

extern TForm1* Form1;
