// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The few X11 requests that Qt has no call for: unrolling a shaded window, and asking which window
// the window manager holds active. Each does nothing (or answers "none") off the xcb platform.
#pragma once

class QWindow;

namespace tk::x11 {

// Asks the window manager to unroll (unshade) the window, as a pager does.
void Unshade(QWindow* window);

// Whether the window manager's active window (_NET_ACTIVE_WINDOW) is one of another program.
bool ActiveWindowElsewhere();

} // namespace tk::x11
