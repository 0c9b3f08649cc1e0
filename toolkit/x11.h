// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the X11 window manager declares, read from the X server where Qt gives no way to ask.

namespace tk::x11 {

// Whether the running window manager declares the frames it draws (_NET_FRAME_EXTENTS among the
// root window's _NET_SUPPORTED). True where the program does not run on X11, so that Qt's
// frame geometry stands there.
bool WindowManagerDeclaresFrames();

} // namespace tk::x11
