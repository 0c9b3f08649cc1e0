// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit5.h"

#include "application.h"
#include "bitbtn.h"
#include "colors.h"
#include "drillresults.h"
#include "grading.h"
#include "guard.h"
#include "label.h"
#include "layout.h"

#include <QFrame>

#include <initializer_list>

using tk::layout::Font;
using tk::layout::Kind;

TForm5* Form5 = nullptr;

namespace {

const Font Text{"Verdana", 21};
const Font Bold{"Verdana", 21, true};

// The grade as a screen reader should say it: "Note 2", "Note 2 bis 3", "keine Note".
QString SpokenGrade(const QString& grade) {
    // Only a single dash counts as no grade; otherwise each slash becomes " bis ", so "2/3" gives
    // "Note 2 bis 3" and "1" gives "Note 1".
    if (grade == u'-')
        return QStringLiteral("keine Note");
    QString spoken = grade;
    spoken.replace(u'/', QStringLiteral(" bis "));
    return QStringLiteral("Note ") + spoken;
}

// Built anew on every call: the constructor, the deferred control build and the font loading each
// read the same list. Label6 has a name but no member, so no code here reaches it; Label10 and
// Label11 start empty and get text only on activation.
tk::layout::Window Layout() {
    return {
        .caption = QStringLiteral("Zelm-Tafelflink 1.0 - AUSWERTUNG"),
        .left = 184,
        .top = 127,
        .width = 636,
        .height = 327,
        .color = tk::colors::clBtnFace(),
        .font = {"MS Sans Serif", 11},
        .controls = {
            {TK_MEMBER(TForm5, Label1), .left = 10, .top = 8,
             .text = "Dein Ergebnis:", .font = {"Verdana", 35, true}},
            {TK_MEMBER(TForm5, Label10), .left = 314, .top = 64, .font = {"Verdana", 120, true}},
            {TK_MEMBER(TForm5, Label11), .left = 312, .top = 200, .font = Text},
            {TK_MEMBER(TForm5, Panel1), .kind = Kind::Panel, .left = 8, .top = 64, .width = 289,
             .height = 161, .accessibleName = "Ergebnis"},
            {TK_MEMBER(TForm5, Label2), .parent = "Panel1", .left = 4, .top = 8,
             .text = "# Aufgaben:", .font = Text, .accessibleName = "Anzahl Aufgaben:"},
            {TK_MEMBER(TForm5, Label3), .parent = "Panel1", .left = 155, .top = 8, .font = Text},
            {TK_MEMBER(TForm5, Label4), .parent = "Panel1", .left = 61, .top = 40,
             .text = "richtig:", .font = Text},
            {TK_MEMBER(TForm5, Label5), .parent = "Panel1", .left = 155, .top = 40, .font = Text},
            {.name = "Label6", .parent = "Panel1", .left = 65, .top = 74, .text = "falsch:", .font = Text},
            {TK_MEMBER(TForm5, Label7), .parent = "Panel1", .left = 155, .top = 74, .font = Text},
            {TK_MEMBER(TForm5, Label8), .parent = "Panel1", .left = 57, .top = 128,
             .text = "Quote:", .font = Bold},
            {TK_MEMBER(TForm5, Label9), .parent = "Panel1", .left = 155, .top = 129, .font = Bold},
            {TK_MEMBER(TForm5, BitBtn1), .kind = Kind::CloseButton, .left = 8, .top = 240, .width = 609,
             .height = 49, .text = "Zurück", .font = {"Verdana", 27, true}, .tabOrder = 1},
        }};
}

} // namespace

// Only the window frame is built here; the controls wait for DeferBuild, and the Activated handler
// reads the results afresh each time.
TForm5::TForm5() {
    tk::layout::BuildWindow(*this, Layout());
    connect(this, &tk::Form::Activated, this, tk::Guarded([this] { FormActivate(); }));
    DeferBuild([this] { BuildControls(); }, [] { tk::layout::LoadUprightFonts(Layout()); });
}

void TForm5::BuildControls() {
    // FormCreate needs the labels to exist, so it runs only after they are built.
    tk::layout::BuildControls(*this, Layout());
    FormCreate();
}

void TForm5::FormCreate() {
    // The four count fields read "0" until a drill's results fill them.
    for (tk::Label* label : std::initializer_list<tk::Label*>{Label3, Label5, Label7, Label9})
        label->SetCaption(QStringLiteral("0"));
}

void TForm5::FormActivate() {
    // These are the program-wide results that the drill engines are given in their constructors;
    // the application's decimal separator shapes the rate text.
    const tafel::DrillResults& results = tafel::ProgramDrillResults();
    const tafel::DrillEvaluation evaluation =
        tafel::EvaluateDrill(results.DrillMode, results.RightCount, results.WrongCount,
                             tk::Application::DecimalSeparator().toStdString());
    Label3->SetCaption(QString::fromStdString(evaluation.TasksText));
    Label5->SetCaption(QString::fromStdString(evaluation.RightText));
    Label7->SetCaption(QString::fromStdString(evaluation.WrongText));
    Label9->SetCaption(QString::fromStdString(evaluation.RateText));
    // The summary is built from the labels' captions, so the spoken text matches what is shown,
    // e.g. "Dein Ergebnis: 10 Aufgaben, 8 richtig, 2 falsch, …".
    const QString grade = QString::fromStdString(evaluation.GradeText);
    // The focus lands on the back button: its description is what a screen reader reads out.
    BitBtn1->setAccessibleDescription(
        QStringLiteral("Dein Ergebnis: %1 Aufgaben, %2 richtig, %3 falsch, Quote %4, %5.")
            .arg(Label3->Caption(), Label5->Caption(), Label7->Caption(), Label9->Caption(),
                 SpokenGrade(grade)));
    // Zero tasks gives the grade "-", spoken "keine Note"; Label11 is left untouched, so it is
    // empty only if no graded drill came first.
    if (evaluation.Tasks == 0) {
        SetGradeText(grade); // "-"; the note of an earlier graded drill stays
        return;
    }
    ShowGrade(grade);
}

void TForm5::ShowGrade(const QString& gradeText) {
    // Label11 is set here and never cleared in this file, so the note stays once any drill has
    // been graded.
    SetGradeText(gradeText);
    Label11->SetCaption(QStringLiteral("(Deine Note)"));
}

void TForm5::SetGradeText(const QString& gradeText) {
    // The visible caption and the spoken name differ: "-" on screen is "keine Note" to a screen
    // reader.
    Label10->SetCaption(gradeText);
    Label10->setAccessibleName(SpokenGrade(gradeText));
}
