// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a window stands and how large its outer frame is. tk::Form feeds the placer every event
// that tells of its frame (Step) with what it sees of the window at that moment (Seen), and
// carries out what the placer answers (Actions); the decisions are all the placer's, so they can
// be followed event by event without a window manager.
//
// The states, in the order a window goes through them:
//   Free             no designed frame: the window manager places the window; only kept inside
//                    the screen
//   Unplaced         designed, never shown
//   WaitingForFrame  shown; the window manager's frame is not known yet
//   Suspended        shown and iconic while waiting for the frame: nothing is fitted
//   Returning        fitted; the frame goes back to the place where it fits once the events
//                    queued now are handled, unless the program moves it first
//   Settled          size, place and maximised state belong to the user and the window manager,
//                    also across hiding and showing; kept inside the screen
//
// What window managers do differently, and the state that meets it:
// - Every window manager frames a new window some time after it is mapped, and Qt learns the
//   frame's margins only then. WaitingForFrame fits on the first event that brings margins.
// - mutter keeps the taller first frame inside the screen by putting the client where Qt asked
//   for it, and so changes no geometry that Qt reports: no event tells of the frame.
//   WaitingForFrame looks at the frame again, FrameLooks times FrameLookInterval apart, anew for
//   each showing.
// - mutter 48 gives a new window the iconic state for a moment while it frames it; meanwhile Qt
//   sees passing margins (the frame's invisible borders) and a passing place, and a resize would
//   send that place back to the window manager. Suspended fits nothing until the window is shown.
// - QWidget's own copy of the frame margins (frameGeometry) is renewed only when the window is
//   moved or resized, and mutter may frame a window without doing either. Seen::margins are the
//   window system's own; QWidget::move compares with the stale copy and may take a move for one
//   to where the window is, so Actions::moveFrame goes straight to the window.
// - metacity keeps windows inside the screen and pushes the first frame, mapped taller than
//   designed by its title bar, away from its place; after the fit's resize Qt may take the place
//   it asked for as the one the window manager gave. Returning asks for the fitted place even
//   where Qt believes the frame is.
// - weston's XWayland frame extents include its shadow (38 px and more each side), far more than
//   the design allows for. WaitingForFrame grows the window by what its lowest and rightmost
//   controls need, as far as the usable area leaves room.
// - Returning's move comes after the events queued at the fit, and the program may move the window
//   before that (QWidget::move right after showing it): the return would undo that move. A move
//   by the program (MovedByProgram) takes the place from then on, in WaitingForFrame and
//   Returning alike. A move by the window manager is not told from one by the user; the user's
//   drag would have to be queued before the frame it drags was fitted.
// - A window manager sizes a maximised or full-screen window itself. WaitingForFrame and
//   Returning give up their fit and their move (Settled); a move would undo the maximising.
// - A window shown again maximised is mapped anew, and the window manager restores it on
//   un-maximising to the geometry it was mapped with: on Shown, in any state, it is mapped at its
//   normal geometry first.
// - The usable area changes (a panel arrives) or the window goes to another screen: on
//   ScreenChanged, in any state, a shown window that is neither minimised, maximised nor full
//   screen moves by the least distance that puts its frame inside the area; a frame still
//   waiting counts with its designed size.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

namespace tk {

class Placer {
public:
    enum class State { Free, Unplaced, WaitingForFrame, Suspended, Returning, Settled };

    // A window manager frames a new window within a few hundred milliseconds: ten looks at the
    // frame, 100 ms apart, wait for it a second.
    static constexpr int FrameLooks = 10;
    static constexpr int FrameLookInterval = 100;

    struct Event {
        enum Kind {
            Designed,      // the designed outer frame is given (designed)
            Showing,       // the program shows the hidden window; it is not mapped yet
            Shown,         // the program's show event, before the window is mapped
            ShownBySystem, // the window system's show event (no longer minimised)
            StateChanged,  // minimised, maximised, full screen or normal
            Moved,
            MovedByProgram, // the program's own move of the shown window, not the placer's
            Resized,
            Look,         // the look that Actions::lookIn asked for
            ReturnDue,    // the events queued at Actions::returnSoon are handled
            ScreenChanged // the window's screen, or that screen's usable area, changed
        } kind;
        QRect designed = {};
    };

    // The window as it is at the moment of the event.
    struct Seen {
        bool visible = false; // as Qt counts it: a minimised window is visible
        bool minimised = false;
        bool maximised = false;
        bool fullScreen = false;
        // The frame's margins as the window system has them; none before the window is framed
        // and where no window manager frames it.
        QMargins margins;
        QRect client; // the client area (QWidget::geometry)
        QPoint place; // QWidget::pos
        QRect normal; // QWidget::normalGeometry
        QRect area;   // the usable area of the window's screen; none without a screen
        // The client size that holds every control, from the top-left corner.
        std::function<QSize()> controls;
        // The usable area of the screen at a point, or of the window's screen where none is.
        std::function<QRect(QPoint)> areaAt;
    };

    struct Actions {
        std::optional<QRect> setGeometry; // QWidget::setGeometry
        std::optional<QSize> resize;      // QWidget::resize
        std::optional<QPoint> move;       // QWidget::move, before the window is mapped
        std::optional<QPoint> moveFrame;  // the frame's top-left, straight to the window
        std::optional<int> lookIn;        // an Event::Look after so many milliseconds
        bool returnSoon = false;          // an Event::ReturnDue once the queued events are handled
    };

    Actions Step(const Event& event, const Seen& seen);

    State Current() const { return state_; }
    // Whether the outer size is still to be fitted to the window manager's frame.
    bool FramePending() const {
        return state_ == State::Unplaced || state_ == State::WaitingForFrame || state_ == State::Suspended;
    }

private:
    void LookAtFrame(const Seen& seen, Actions& act);
    void Fit(const Seen& seen, Actions& act);
    void KeepInsideArea(const Seen& seen, Actions& act) const;
    // The designed frame's place, moved by the least distance that fits it into its screen.
    QPoint FittedDesignPlace(const Seen& seen) const;

    State state_ = State::Free;
    QPoint designPlace_;
    QSize outerSize_;
    // Where the frame returns to once fitted; none for a window shown maximised.
    std::optional<QPoint> returnTo_;
    int looks_ = 0;
};

} // namespace tk
