// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's active window and the focus around it. tk::Application feeds the focus hold
// every event that tells of activation and focus (Step) and carries out what it answers
// (Decision); what a window is at that moment it asks through Windows, and the time through an
// injected clock, so that the decisions can be followed event by event without a window system.
//
// The states:
//   Idle      the focus follows the user and the window manager; a focus that arrives on
//             another of the program's windows activates it, unless it answers a request of ours
//   Holding   the program hid a window or closed a box that had the focus: the first focus change
//             within FallbackFocusTime is the window manager's fallback choice
//   Undoing   that fallback landed on another of the program's windows: the focus goes back to
//             the active one once the events already queued are handled, unless an input of the
//             user among them has chosen the window
//
// What window managers do, and the state that meets it:
// - Every window manager answers the unmap of the focused window at once with the focus on a
//   window of its choice, even another program's, or on none (Holding: the active window asks
//   for the focus again, and the first change after the hide is the fallback).
// - Qt reports a focus that left the program only after 400 ms, and a window manager that leaves
//   the focus outside sends nothing: without a change within FallbackFocusTime the hold ends, and
//   a later change is the user's (Holding, by the clock).
// - A click or a task bar activation that moves the focus reaches the program just after the
//   focus change it made (Undoing waits for the queued events; a UserInput among them ends it).
// - A window manager maps and focuses a window some time after the program asks, and answers an
//   older request after a newer one (Idle: a focus answering our latest request is no new
//   activation, one answering a superseded request is ignored, and a request that is not answered
//   within FocusAnswerTimeout is forgotten).
// - mutter refuses the focus to a minimised window and marks it as demanding attention, while Qt
//   would take it for the focused window (no request for a window that cannot take the focus).

#include <QPointer>
#include <QtGlobal>

#include <functional>
#include <vector>

class QWidget;

namespace tk {

class Form;

class FocusHold {
public:
    enum class State { Idle, Holding, Undoing };

    // A focus request of ours that the window system has not answered within this time is
    // forgotten, and a focus arriving later for that window counts as the user's choice: a window
    // manager maps and focuses a window within a few hundred milliseconds, also on a busy machine.
    static constexpr qint64 FocusAnswerTimeout = 2000;
    // Only the first focus change within this time after a hide or a box can be the fallback. A
    // person needs longer than this to click, type or pick a window after the last one.
    static constexpr qint64 FallbackFocusTime = 1000;

    // What the hold asks of a window at the moment it decides.
    class Windows {
    public:
        virtual ~Windows() = default;
        // Whether the window system's focus window is this window's.
        virtual bool HasFocus(const QWidget* window) const = 0;
        // Whether Qt counts it as the active window.
        virtual bool IsActive(const Form* form) const = 0;
        virtual bool IsVisible(const Form* form) const = 0;
        // Visible and not minimised: a window the window manager gives the focus to.
        virtual bool CanTakeFocus(const Form* form) const = 0;
    };

    struct Event {
        enum Kind {
            Activate,     // the program shows a window, or a click into it activates it (form)
            Hiding,       // a window or box of the program is about to hide (window)
            Hidden,       // the program has hidden a form (form)
            BoxClosed,    // one of the program's modal boxes has closed (window: the box)
            UserInput,    // a key or mouse button pressed in one of the program's windows
            FocusChanged, // the window system's focus is on form, or on no window of the program
            AskDue,       // the events queued at Decision::askLater are handled
            UndoDue       // the events queued at Decision::undoLater are handled
        } kind;
        Form* form = nullptr;
        const QWidget* window = nullptr;
    };

    struct Decision {
        // Asks the window system for these windows' focus, in this order.
        std::vector<QPointer<Form>> requestFocus;
        // These windows become the active one, in this order: each emits Activated.
        std::vector<QPointer<Form>> activated;
        bool askLater = false;  // an Event::AskDue once the events queued now are handled
        bool undoLater = false; // an Event::UndoDue once the events queued now are handled
    };

    using Clock = std::function<qint64()>; // milliseconds

    FocusHold(Clock clock, const Windows& windows) : clock_(std::move(clock)), windows_(windows) {}

    Decision Step(const Event& event);

    State Current() const { return state_; }
    Form* ActiveForm() const { return active_; }

private:
    void Activate(Form* form, Decision& decision);
    void Hold(const QWidget* hidden, Decision& decision);
    void FocusChanged(Form* form, Decision& decision);
    void Request(Form* form, Decision& decision);
    // Whether the form is still the active one and can take back the focus it lost.
    bool WantsFocusBack(const Form* form) const;

    Clock clock_;
    const Windows& windows_;
    State state_ = State::Idle;
    QPointer<Form> active_;
    qint64 holdUntil_ = -1;
    // The window that had the focus when it was about to hide (compared, never used).
    const QWidget* hidWithFocus_ = nullptr;
    // The form the hold asks the focus for, and the one the undo gives it back to, once the
    // queued events are handled.
    QPointer<Form> askFor_;
    QPointer<Form> undoTo_;
    // Our requests for the focus that the window system has not answered yet.
    struct Asked {
        QPointer<Form> form;
        qint64 when = 0;
    };
    std::vector<Asked> requests_;
};

} // namespace tk
