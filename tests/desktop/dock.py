#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""A panel at the bottom of the screen, as a desktop's task bar is: a dock window that reserves
its height with _NET_WM_STRUT_PARTIAL, so the window manager leaves that strip out of the usable
area (_NET_WORKAREA). Runs until it is ended.

    dock.py [HEIGHT]        # default 40 pixels

Needs python3-xlib.
"""

import signal
import sys

from Xlib import X, Xutil, display


def main():
    height = int(sys.argv[1]) if len(sys.argv) > 1 else 40
    d = display.Display()
    screen = d.screen()
    width, full = screen.width_in_pixels, screen.height_in_pixels
    win = screen.root.create_window(0, full - height, width, height, 0, screen.root_depth, X.InputOutput,
                                    X.CopyFromParent, background_pixel=screen.black_pixel)
    atom = d.intern_atom
    win.set_wm_name("dock")
    # Its place is its own: without this a window manager may place it as it places others.
    win.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize | Xutil.PMinSize | Xutil.PMaxSize, x=0,
                            y=full - height, width=width, height=height, min_width=width, min_height=height,
                            max_width=width, max_height=height)
    # Type and strut are set before the window is mapped: a window manager reads them at the map.
    win.change_property(atom("_NET_WM_WINDOW_TYPE"), atom("ATOM"), 32,
                        [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    # left, right, top, bottom, then the start and end of each: the bottom strip, full width.
    win.change_property(atom("_NET_WM_STRUT_PARTIAL"), atom("CARDINAL"), 32,
                        [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
    win.change_property(atom("_NET_WM_STRUT"), atom("CARDINAL"), 32, [0, 0, 0, height])
    win.map()
    d.sync()
    print(f"dock {win.id:#x}: {width}x{height}+0+{full - height}", flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        d.next_event()


if __name__ == "__main__":
    main()
