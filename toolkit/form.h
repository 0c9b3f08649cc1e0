// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placer.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QScreen;
class QWindow;

namespace tk {

// The base of the program's windows. It gives them the behaviours they expect of a window:
// activation (Activated is emitted when the window becomes the program's active window, and on
// every ShowForm), closing (the main window ends the program; any other window only hides),
// the default button that Enter clicks, access keys, and the outer size of the frame.
//
// Geometry: the design gives each window's outer frame. The client size is fitted to it once,
// when the window manager's frame is first known. A frame taller or wider than the design allows
// for would cut off the lowest or rightmost controls: the window then grows by the difference,
// within the usable area. From then on size, place and maximised state belong to the user and
// the window manager, also across hiding and showing. The controls stand at fixed places from
// the top-left corner, so a larger window only shows more background.
// The frame lies inside the usable area of its screen: at its first show the designed frame is
// moved by the least distance that makes it fit, and so is the frame on a change of its screen
// or of that screen's usable area; a frame that fits keeps its place. How it gets there, window
// manager by window manager, is tk::Placer's.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // Makes the window visible, brings it to the front and activates it, also when it is
    // visible already.
    void ShowForm();
    bool IsMainForm() const;

    // The button that Enter clicks wherever the focus is, except on another button.
    void SetDefaultButton(QAbstractButton* button) { defaultButton_ = button; }

    // Places the frame's top-left at (left, top) and sizes the window so that its outer size,
    // frame and title bar included, is width x height once the frame is first known. Called
    // before the window is first shown.
    void SetOuterGeometry(int left, int top, int width, int height);
    // Whether that fit is still to come (the window has not been framed yet).
    bool OuterSizePending() const { return placer_.FramePending(); }

    // Handles the keys of the window's layer; returns true when the key was used.
    bool RouteKey(QWidget* target, QKeyEvent* event);
    void FireActivated() { emit Activated(); }
    void setVisible(bool visible) override;

    // Builds the controls that DeferBuild put off, if they are still to be built.
    void EnsureBuilt();
    bool Built() const { return !pendingBuild_; }
    // Sets up fonts that the first showing would otherwise wait for, while the controls are still
    // to be built: a font's first use costs more than building its control.
    void LoadFontsAhead();

signals:
    void Activated();

protected:
    // A window hidden at start builds its controls when it is first shown, or before that when
    // one of them is first used (tk::Part): the first screen waits for none of them.
    void DeferBuild(std::function<void()> build, std::function<void()> loadFonts) {
        pendingBuild_ = std::move(build);
        loadFonts_ = std::move(loadFonts);
    }

    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Feeds the placer an event with what the window is now, and carries out its answer.
    void Place(Placer::Event::Kind kind, QRect designed = {});
    Placer::Seen Seen() const;
    // The client size that holds every control, from the top-left corner.
    QSize ControlsExtent() const;
    void MoveFrameTo(QPoint place);
    QAbstractButton* AccessKeyButton(const QString& typed) const;
    void WatchScreen(QScreen* screen);
    void DropFocusObjectConnection();
    static void DropFocusObjectConnection(QWindow* window);

    QPointer<QAbstractButton> defaultButton_;
    std::function<void()> pendingBuild_;
    std::function<void()> loadFonts_;
    Placer placer_;
    bool placing_ = false; // carrying out the placer's actions
    bool screenWatched_ = false;
    QMetaObject::Connection areaChanged_;
};

} // namespace tk
