// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "focushold.h"

#include "form.h"

#include <QDebug>
#include <QLoggingCategory>

#include <algorithm>
#include <utility>

namespace tk {

namespace {

// What the focus hold decides, for finding out what a window manager does:
// QT_LOGGING_RULES=tafel.focus.debug=true
Q_LOGGING_CATEGORY(lcFocus, "tafel.focus", QtWarningMsg)

QString NameOf(const QWidget* window) {
    return window ? window->windowTitle() : QStringLiteral("none");
}

} // namespace

FocusHold::Decision FocusHold::Step(const Event& event) {
    Decision decision;
    switch (event.kind) {
    case Event::Activate:
        Activate(event.form, decision);
        break;
    case Event::Hiding:
        // Read before hiding: the hide itself may take the focus away.
        hidWithFocus_ = windows_.HasFocus(event.window) ? event.window : nullptr;
        break;
    case Event::Hidden:
        if (active_ == event.form) {
            active_ = nullptr;
            hidWithFocus_ = nullptr;
            break;
        }
        Hold(event.form, decision);
        break;
    case Event::BoxClosed:
        Hold(event.window, decision);
        break;
    case Event::UserInput:
        if (state_ != State::Idle)
            qCDebug(lcFocus) << clock_() << "the user's input ends the hold";
        state_ = State::Idle;
        undoTo_ = nullptr;
        break;
    case Event::FocusChanged:
        FocusChanged(event.form, decision);
        break;
    case Event::AskDue:
        if (Form* target = askFor_.data(); target && WantsFocusBack(target))
            Request(target, decision);
        askFor_ = nullptr;
        break;
    case Event::UndoDue:
        if (Form* target = undoTo_.data(); target && WantsFocusBack(target)) {
            qCDebug(lcFocus) << clock_() << "fallback undone";
            Request(target, decision);
        }
        undoTo_ = nullptr;
        if (state_ == State::Undoing)
            state_ = State::Idle;
        break;
    }
    return decision;
}

void FocusHold::Activate(Form* form, Decision& decision) {
    // A window activated now, by the program or the user, ends any holding of the focus.
    state_ = State::Idle;
    undoTo_ = nullptr;
    active_ = form;
    if (!windows_.HasFocus(form))
        Request(form, decision);
    decision.activated.push_back(form);
}

void FocusHold::Hold(const QWidget* hidden, Decision& decision) {
    // Only a window that had the focus leaves the window manager to choose another.
    if (!hidden || std::exchange(hidWithFocus_, nullptr) != hidden)
        return;
    // The window manager may hand the focus to any window, even another program's, or to none:
    // the active window asks again for the focus, and a fallback that lands on another of the
    // program's windows is undone.
    if (!active_)
        return;
    state_ = State::Holding;
    holdUntil_ = clock_() + FallbackFocusTime;
    askFor_ = active_;
    decision.askLater = true;
    qCDebug(lcFocus) << clock_() << "hold for" << NameOf(active_);
}

void FocusHold::FocusChanged(Form* form, Decision& decision) {
    const qint64 now = clock_();
    // Whatever it is, the first change after a hide or a box ends the hold.
    const bool fallback = state_ == State::Holding && now <= holdUntil_;
    if (state_ == State::Holding)
        state_ = State::Idle;
    qCDebug(lcFocus) << now << "focus on" << NameOf(form)
                     << (fallback ? "(first change after the hold)" : "");
    if (!form)
        return;
    std::erase_if(requests_, [now](const Asked& r) { return !r.form || now - r.when > FocusAnswerTimeout; });
    const auto answered =
        std::find_if(requests_.rbegin(), requests_.rend(), [form](const Asked& r) { return r.form == form; });
    if (answered != requests_.rend()) {
        // The focus answers one of our own requests: a stale one, superseded by a later request,
        // is ignored; the latest one has been activated already.
        const bool stale = answered != requests_.rbegin();
        requests_.erase(requests_.begin(), answered.base());
        if (stale)
            return;
    } else if (fallback && active_ && active_ != form && windows_.CanTakeFocus(active_)) {
        // The window manager's fallback. A click that made this change reaches the program just
        // after the focus: the undo waits for the events already queued, and the click's own
        // activation then stands.
        state_ = State::Undoing;
        undoTo_ = active_;
        decision.undoLater = true;
        return;
    }
    // Focus coming back from another program or from one of our own message boxes finds the
    // active form unchanged: that is no activation.
    if (form != active_ && windows_.IsVisible(form))
        Activate(form, decision);
}

void FocusHold::Request(Form* form, Decision& decision) {
    requests_.push_back({form, clock_()});
    decision.requestFocus.push_back(form);
}

bool FocusHold::WantsFocusBack(const Form* form) const {
    return form == active_ && windows_.CanTakeFocus(form) && !windows_.IsActive(form);
}

} // namespace tk
