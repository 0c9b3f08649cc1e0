// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The evaluation window: the number of tasks, the right and wrong answers, the rate and the
// grade of the drill results, read afresh on every activation.

#include "form.h"

class QFrame;

namespace tk {
class BitBtn;
class Label;
} // namespace tk

class TForm5 final : public tk::Form {
    Q_OBJECT
public:
    TForm5();

    QFrame* Panel1 = nullptr;      // the sunken panel around the counts
    tk::Label* Label1 = nullptr;   // heading "Dein Ergebnis:"
    tk::Label* Label2 = nullptr;   // caption "# Aufgaben:"
    tk::Label* Label3 = nullptr;   // number of tasks
    tk::Label* Label4 = nullptr;   // caption "richtig:"
    tk::Label* Label5 = nullptr;   // right answers
    tk::Label* Label8 = nullptr;   // caption "Quote:"
    tk::Label* Label7 = nullptr;   // wrong answers (its caption "falsch:" has no field)
    tk::Label* Label9 = nullptr;   // the rate
    tk::Label* Label10 = nullptr;  // the grade, in very large type
    tk::BitBtn* BitBtn1 = nullptr; // "Zurück": hides the window
    tk::Label* Label11 = nullptr;  // the note "(Deine Note)"

private:
    void FormCreate();
    void FormActivate();
    void ShowGrade(const QString& gradeText);
    void SetGradeText(const QString& gradeText);
};

extern TForm5* Form5;
