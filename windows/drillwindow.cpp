// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillwindow.h"

#include "Unit5.h"
#include "accessible.h"
#include "application.h"
#include "bitbtn.h"
#include "colors.h"
#include "gauge.h"
#include "guard.h"
#include "label.h"
#include "layout.h"
#include "messagebox.h"
#include "picture.h"

#include <QLineEdit>
#include <QTimer>

#include <initializer_list>

using tk::layout::Control;
using tk::layout::Font;
using tk::layout::Kind;

namespace {

// The large bold font shared by the task labels, the answer field and the back button.
const Font Task{"Verdana", 27, true};

// The answer field's description, set at layout and again at each drill start, after the previous
// drill's announcements went out through the same field.
const QString TypeHint = QStringLiteral("Tippe das Ergebnis ein und drücke die Eingabetaste.");

// The task as a screen reader should say it: "7 mal 8", "7 zum Quadrat".
QString SpokenTask(tafel::DrillModeId mode, const tafel::TaskTexts& task) {
    const QString first = QString::fromStdString(task.First);
    // Squares ignores task.Second: a first text "7" gives "7 zum Quadrat"; otherwise "7" and "8"
    // give "7 mal 8".
    if (mode == tafel::DrillModeId::Squares)
        return first + QStringLiteral(" zum Quadrat");
    return first + QStringLiteral(" mal ") + QString::fromStdString(task.Second);
}

tk::layout::Window DrillLayout(const DrillWindowData& d) {
    // The squares flag changes the task row: no Label3 dot, and Label4 moved up and right to stand
    // as the raised "2" with its own spoken name.
    const bool squares = d.mode == tafel::DrillModeId::Squares;
    const QColor maroon = tk::colors::clMaroon;
    tk::layout::Window w{.caption = QStringLiteral("Zelm-Tafelflink 1.0") + d.captionSuffix,
                         .left = d.left,
                         .top = d.top,
                         .width = d.width,
                         .height = d.height,
                         .color = d.color,
                         .font = {"MS Sans Serif", 11},
                         .controls = {}};
    auto& c = w.controls;
    c.push_back({TK_MEMBER(TDrillForm, Label1), .left = 8, .top = 8, .text = d.heading,
                 .font = {"Verdana", 19, true}});
    // A one-pixel box right-justified at label2Right - 1 keeps the operand's right edge fixed as
    // it widens; with 108 the box sits at 107.
    c.push_back({TK_MEMBER(TDrillForm, Label2), .left = d.label2Right - 1, .top = 160, .width = 1,
                 .font = Task, .rightJustify = true});
    // Label3 exists only outside the squares window; SetTaskVisible checks for its absence.
    if (!squares)
        c.push_back({TK_MEMBER(TDrillForm, Label3), .left = 128, .top = 152, .text = ".", .font = Task,
                     .accessibleName = "mal"});
    c.push_back({TK_MEMBER(TDrillForm, Label4), .left = squares ? 192 : 152, .top = squares ? 136 : 160,
                 .text = squares ? "2" : "", .font = Task, .accessibleName = squares ? "zum Quadrat" : ""});
    c.push_back({TK_MEMBER(TDrillForm, Label5), .left = 264, .top = 160, .text = "=", .font = Task,
                 .accessibleName = "gleich"});
    c.push_back({TK_MEMBER(TDrillForm, Edit1), .kind = Kind::Edit, .left = 304, .top = 160, .width = 121,
                 .height = 40, .font = Task, .tabOrder = 0, .accessibleName = "Ergebnis",
                 .accessibleDescription = TypeHint});
    // A symbol font: the one-letter captions set on answers are drawn in it.
    c.push_back({TK_MEMBER(TDrillForm, Label6), .left = 432, .top = 160, .font = {"Wingdings 2", 32, true},
                 .symbolFont = true});
    c.push_back({TK_MEMBER(TDrillForm, Label7), .left = 96, .top = 64, .text = "Countdown",
                 .font = {"Verdana", 27, true, true}, .fontColor = maroon});
    c.push_back({TK_MEMBER(TDrillForm, Label8), .left = 304, .top = 48, .font = {"Verdana", 48, true, true},
                 .fontColor = maroon, .accessibleDescription = "Restzeit"});
    c.push_back({TK_MEMBER(TDrillForm, Gauge1), .kind = Kind::Gauge, .left = 96, .top = 96, .width = 177,
                 .height = 17, .color = d.gaugeBackColor, .accessibleName = "Countdown",
                 .accessibleDescription = "Restzeit in Prozent"});
    c.push_back({TK_MEMBER(TDrillForm, Image1), .kind = Kind::Picture, .left = d.photoBox.x(),
                 .top = d.photoBox.y(), .width = d.photoBox.width(), .height = d.photoBox.height(),
                 .text = d.photo, .accessibleName = d.photoName});
    // Twelve pixels wide and zero high, so it does not show; as the default button it lets Enter
    // in the answer field submit.
    c.push_back({TK_MEMBER(TDrillForm, BitBtn2), .kind = Kind::OkButton, .left = 0, .top = 208, .width = 12,
                 .height = 0, .text = "OK", .font = {"MS Sans Serif", 11}, .tabOrder = 1});
    c.push_back({TK_MEMBER(TDrillForm, BitBtn1), .kind = Kind::DoorButton, .left = 24, .top = 448,
                 .width = 297, .height = 65, .text = "Zurück", .font = Task, .tabOrder = 2,
                 .accessibleDescription = "Beendet die Übung und zeigt die Auswertung."});
    // Each timeout calls Timer1Timer, which asks the engine for one tick.
    c.push_back({TK_MEMBER(TDrillForm, Timer1), .kind = Kind::Timer, .interval = 1000});
    return w;
}

// The answer's bytes for the drill engine: UTF-8, with an unpaired surrogate (pasted from a
// broken source) written as '?'. Qt's own conversion writes it so on Qt 6.4 but not on every
// later version, where such a text could pass for a number.
std::string AnswerBytes(QString text) {
    // A valid high-low pair is stepped over as one; any other surrogate, a lone high or a lone
    // low, becomes '?', so "4" followed by a lone high surrogate gives "4?".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = u'?';
    }
    return text.toStdString();
}

} // namespace

TDrillForm::TDrillForm(const DrillWindowData& data)
    : data_(data), engine_(data.mode, tafel::ProgramDrillResults(), tafel::ProgramRandom()) {
    tk::layout::BuildWindow(*this, DrillLayout(data));
    connect(this, &tk::Form::Activated, this, tk::Guarded([this] { FormActivate(); }));
    // The lambda uses data_, the reference member, which stays bound to the static row after the
    // constructor returns.
    DeferBuild([this] { BuildControls(); }, [this] { tk::layout::LoadUprightFonts(DrillLayout(data_)); });
}

void TDrillForm::BuildControls() {
    tk::layout::BuildControls(*this, DrillLayout(data_));
    // Label6 is made a notification source, the channel through which results are spoken.
    Label6->SetNotification(true);
    SetDefaultButton(BitBtn2);
    connect(Timer1, &QTimer::timeout, this, tk::Guarded([this] { Timer1Timer(); }));
    connect(BitBtn2, &QPushButton::clicked, this, tk::Guarded([this] { BitBtn2Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, tk::Guarded([this] { BitBtn1Click(); }));
}

// Called after every engine step that can start or stop the countdown: StartDrill, StopCountdown,
// StopDrill and the final tick.
void TDrillForm::SyncTimer() {
    // The timer runs exactly while the countdown does; a running timer keeps its rhythm.
    if (!engine_.CountdownRunning())
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

void TDrillForm::PrepareFromMenu() {
    // Clearing the clock keeps the previous drill's last time from showing before the first tick.
    Label8->SetCaption(QString());
    Gauge1->show();
    Label6->hide();
}

void TDrillForm::StopCountdown() {
    engine_.StopCountdown();
    // A window never shown has no timer yet, and no countdown that could run.
    if (Built())
        SyncTimer();
}

void TDrillForm::SetTaskVisible(bool visible) {
    // Label3 has no entry in the squares layout; the null check skips such a part.
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, Label3, Label4, Label5, Edit1})
        if (w)
            w->setVisible(visible);
}

void TDrillForm::Announce(const QString& text) {
    // The text goes out as a description change of the focused field, so it is spoken without
    // moving the focus.
    tk::Announce(Edit1, QAccessible::DescriptionChanged, text);
}

void TDrillForm::ShowTask(const tafel::TaskTexts& task) {
    // Announced first, as the field's name, e.g. "7 mal 8", while the labels show 7 and 8.
    tk::Announce(Edit1, QAccessible::NameChanged, SpokenTask(data_.mode, task));
    // Set, not cleared: clearing is an edit the field keeps for undo, answer after answer.
    Edit1->setText(QString());
    Label2->SetCaption(QString::fromStdString(task.First));
    // In the squares window Label4 is the exponent and keeps its "2".
    if (data_.mode != tafel::DrillModeId::Squares)
        Label4->SetCaption(QString::fromStdString(task.Second));
    Label2->show();
    Label4->show();
}

void TDrillForm::FormActivate() {
    // Each activation starts a drill and takes its first task; SyncTimer then starts the timer if
    // the engine's countdown runs.
    const tafel::TaskTexts task = engine_.StartDrill();
    SyncTimer();
    Edit1->setAccessibleDescription(TypeHint);
    Label8->show();
    Label7->show();
    SetTaskVisible(true);
    Gauge1->show();
    ShowTask(task);
    Edit1->setFocus();
}

void TDrillForm::BitBtn2Click() {
    // The field's text goes through AnswerBytes, so the engine gets UTF-8 with '?' for stray
    // surrogates.
    const tafel::SubmitReport report = engine_.SubmitAnswer(AnswerBytes(Edit1->text()));
    switch (report.Outcome) {
    // An ignored answer leaves the field, the symbol and the focus as they are.
    case tafel::SubmitOutcome::Ignored:
        return;
    case tafel::SubmitOutcome::EmptyAnswer: {
        // A red field marks the empty answer; the next right or wrong answer sets it back to the
        // window colour.
        QPalette palette = Edit1->palette();
        palette.setColor(QPalette::Base, tk::colors::clRed);
        Edit1->setPalette(palette);
        const QString empty = QStringLiteral("Das Feld ist leer.");
        Announce(empty);
        // Read out as the results are, through the result symbol's notification; the symbol on
        // the screen stays as it was.
        Label6->setAccessibleName(empty);
        Label6->setAccessibleDescription(QStringLiteral("Die Aufgabe bleibt: ") + Edit1->accessibleName());
        Label6->Announce();
        break;
    }
    case tafel::SubmitOutcome::RightAnswer:
    case tafel::SubmitOutcome::WrongAnswer: {
        // Right and wrong share one path and differ in colour, caption and spoken word: right is
        // blue "P" and "richtig", wrong maroon "O" and "falsch".
        const bool right = report.Outcome == tafel::SubmitOutcome::RightAnswer;
        QPalette palette = Edit1->palette();
        palette.setColor(QPalette::Base, data_.color);
        Edit1->setPalette(palette);
        Label6->SetColor(right ? tk::colors::clBlue : tk::colors::clMaroon);
        Label6->SetCaption(right ? QStringLiteral("P") : QStringLiteral("O"));
        Label6->setAccessibleName(right ? QStringLiteral("richtig") : QStringLiteral("falsch"));
        Label6->show();
        // The result is announced before ShowTask, so it is heard before the next task.
        Announce(Label6->accessibleName());
        ShowTask(report.NextTask);
        // Screen readers that miss the field's changes still hear the result and the next task.
        Label6->setAccessibleDescription(QStringLiteral("Nächste Aufgabe: ") + Edit1->accessibleName());
        Label6->Announce();
        break;
    }
    }
    Edit1->setFocus();
}

void TDrillForm::Timer1Timer() {
    // A tick that arrives while the program exits does nothing.
    if (tk::Application::Exiting())
        return;
    const tafel::TickReport tick = engine_.CountdownTick();
    Gauge1->SetProgress(tick.GaugePercent);
    Label8->SetCaption(QString::fromStdString(tick.ClockText));
    if (!tick.TimeOver)
        return;
    // Syncing before the message stops the timer once the engine no longer reports a running
    // countdown.
    SyncTimer();
    tk::ShowMessage(QStringLiteral("Time over!"));
    // The program may start exiting while the message is open; then the window is left as it is.
    if (tk::Application::Exiting())
        return;
    SetTaskVisible(false);
    Label6->hide();
    Label8->hide();
    Label7->hide();
    Gauge1->hide();
    // Ends the way the back button does: the drill is stopped and the evaluation shown.
    BitBtn1Click();
}

void TDrillForm::BitBtn1Click() {
    // The drill is stopped and the timer synced before the evaluation window shows, since that
    // window reads the shared results on activation.
    engine_.StopDrill();
    SyncTimer();
    Form5->ShowForm();
    close();
}
