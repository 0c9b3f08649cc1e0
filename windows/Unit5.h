// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The evaluation window: the number of tasks, the right and wrong answers, the rate and the
// grade of the drill results, read afresh on every activation.

#include "form.h"
#include "part.h"

class QFrame;

namespace tk {
class BitBtn;
class Label;
} // namespace tk

class TForm5 final : public tk::Form {
    Q_OBJECT
public:
    TForm5();

    tk::Part<QFrame> Panel1{this};      // the sunken panel around the counts
    tk::Part<tk::Label> Label1{this};   // heading "Dein Ergebnis:"
    tk::Part<tk::Label> Label2{this};   // caption "# Aufgaben:"
    tk::Part<tk::Label> Label3{this};   // number of tasks
    tk::Part<tk::Label> Label4{this};   // caption "richtig:"
    tk::Part<tk::Label> Label5{this};   // right answers
    tk::Part<tk::Label> Label8{this};   // caption "Quote:"
    tk::Part<tk::Label> Label7{this};   // wrong answers (its caption "falsch:" has no field)
    tk::Part<tk::Label> Label9{this};   // the rate
    tk::Part<tk::Label> Label10{this};  // the grade, in very large type
    tk::Part<tk::BitBtn> BitBtn1{this}; // "Zurück": hides the window
    tk::Part<tk::Label> Label11{this};  // the note "(Deine Note)"

private:
    // The controls and the creation handler's captions: built when the window is first shown,
    // or before that when one of them is first used.
    void BuildControls();
    void FormCreate();
    void FormActivate();
    void ShowGrade(const QString& gradeText);
    void SetGradeText(const QString& gradeText);
};

extern TForm5* Form5;
