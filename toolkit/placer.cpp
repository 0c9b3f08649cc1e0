// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "placer.h"

#include "placement.h"

namespace tk {

namespace {

bool Normal(const Placer::Seen& seen) {
    return !seen.minimised && !seen.maximised && !seen.fullScreen;
}

} // namespace

Placer::Actions Placer::Step(const Event& event, const Seen& seen) {
    Actions act;
    switch (event.kind) {
    case Event::Designed:
        designPlace_ = event.designed.topLeft();
        outerSize_ = event.designed.size();
        state_ = State::Unplaced;
        returnTo_.reset();
        act.resize = outerSize_;
        act.move = FittedDesignPlace(seen);
        break;
    case Event::Showing:
        looks_ = 0;
        if (state_ != State::Unplaced)
            break;
        state_ = State::WaitingForFrame;
        if (seen.maximised || seen.fullScreen)
            break;
        // Fitted when the window was designed, and again now: the usable area may have changed.
        returnTo_ = FittedDesignPlace(seen);
        if (*returnTo_ != seen.place)
            act.move = *returnTo_;
        break;
    case Event::Shown:
        if (seen.maximised && seen.normal.isValid())
            act.setGeometry = seen.normal;
        [[fallthrough]];
    case Event::ShownBySystem:
        if (state_ == State::WaitingForFrame || state_ == State::Suspended)
            act.lookIn = 0;
        break;
    case Event::MovedByProgram:
        // The place is the program's now: no return takes it back.
        returnTo_.reset();
        if (state_ == State::Returning)
            state_ = State::Settled;
        LookAtFrame(seen, act);
        break;
    case Event::StateChanged:
    case Event::Moved:
    case Event::Resized:
    case Event::Look:
        LookAtFrame(seen, act);
        break;
    case Event::ReturnDue:
        if (state_ != State::Returning)
            break;
        state_ = State::Settled;
        // Not once the user has maximised or minimised it meanwhile: a move would undo that.
        if (seen.visible && Normal(seen))
            act.moveFrame = *returnTo_;
        break;
    case Event::ScreenChanged:
        KeepInsideArea(seen, act);
        break;
    }
    return act;
}

void Placer::LookAtFrame(const Seen& seen, Actions& act) {
    if (state_ != State::WaitingForFrame && state_ != State::Suspended)
        return;
    if (!seen.visible)
        return;
    if (seen.minimised) {
        state_ = State::Suspended;
    } else if (seen.maximised || seen.fullScreen) {
        state_ = State::Settled; // the window manager has sized it already
        return;
    } else if (seen.margins.isNull()) {
        state_ = State::WaitingForFrame;
    } else {
        Fit(seen, act);
        return;
    }
    if (looks_ < FrameLooks) {
        ++looks_;
        act.lookIn = FrameLookInterval;
    }
}

void Placer::Fit(const Seen& seen, Actions& act) {
    QSize client = outerSize_.shrunkBy(seen.margins);
    // The design allows for a frame of its own platform: a taller title bar or wider borders
    // would cut off the lowest or rightmost controls, so the window grows by the difference, as
    // far as the usable area leaves room.
    const QSize needed = client.expandedTo(seen.controls ? seen.controls() : QSize());
    if (needed != client) {
        const QSize room = seen.area.isValid() ? seen.area.size().shrunkBy(seen.margins) : needed;
        client = client.expandedTo(needed.boundedTo(room));
        outerSize_ = client.grownBy(seen.margins);
        if (returnTo_)
            returnTo_ = FittedDesignPlace(seen);
    }
    if (client != seen.client.size() && client.isValid())
        act.resize = client;
    if (returnTo_) {
        state_ = State::Returning;
        act.returnSoon = true;
    } else {
        state_ = State::Settled;
    }
}

void Placer::KeepInsideArea(const Seen& seen, Actions& act) const {
    if (!seen.visible || !Normal(seen) || !seen.area.isValid())
        return;
    const QRect outer = seen.client.marginsAdded(seen.margins);
    const QRect frame(outer.topLeft(), FramePending() ? outerSize_ : outer.size());
    const QRect fitted = FitIntoArea(frame, seen.area);
    if (fitted.topLeft() != frame.topLeft())
        act.moveFrame = fitted.topLeft();
}

QPoint Placer::FittedDesignPlace(const Seen& seen) const {
    const QRect designed(designPlace_, outerSize_);
    const QRect area = seen.areaAt ? seen.areaAt(designed.center()) : seen.area;
    return FitIntoArea(designed, area).topLeft();
}

} // namespace tk
