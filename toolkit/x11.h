// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The few X11 requests and events that Qt has no call for: unrolling a shaded window, asking which
// window the window manager holds active, and hearing that it framed a window. Each does nothing
// (or answers "none") off the xcb platform.
#pragma once

class QByteArray;
class QWindow;

namespace tk::x11 {

// Asks the window manager to unroll (unshade) the window, as a pager does.
void Unshade(QWindow* window);

// Whether the window manager's active window (_NET_ACTIVE_WINDOW) is one of another program.
bool ActiveWindowElsewhere();

// Whether a native event (QWidget::nativeEvent) tells that the window manager has set or changed
// a window's frame (_NET_FRAME_EXTENTS). Qt reads the new margins when it is asked for them, but
// raises no event of its own.
bool TellsOfFrame(const QByteArray& eventType, const void* message);

} // namespace tk::x11
