#pragma once

// The main menu: picks one of the three drills, shows the help text, and ends the program.

#include "form.h"

class QPushButton;
class TDrillForm;

namespace tk {
class BitBtn;
class Label;
class Memo;
} // namespace tk

class TForm1 final : public tk::Form {
    Q_OBJECT
public:
    TForm1();

    tk::Label* Label1 = nullptr;
    tk::BitBtn* BitBtn1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    tk::Memo* Memo1 = nullptr;
    QPushButton* Button4 = nullptr;

private:
    void FormCreate();
    void Button4Click();
    void Button3Click();
    void Button2Click();
    void Button1Click();

    // Prepares the chosen drill window, stops the other two countdowns in the order given, and
    // shows the chosen window, whose activation starts its drill.
    static void ShowDrill(TDrillForm* chosen, TDrillForm* first, TDrillForm* second);
};

extern TForm1* Form1;
