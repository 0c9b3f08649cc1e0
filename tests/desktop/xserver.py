# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""The X server as the tests, the monkey and the benchmarks read and drive it (python3-xlib): the
window tree, properties, geometry and frame extents, the focus, the window manager's requests
(EWMH client messages) and input through the XTEST extension.

A window is given by its X id (an int) or an Xlib window. A request on a window that is gone
raises WindowGone, a LookupError, so that a wait for a window retries."""

import os

from Xlib import X, XK, display, error, protocol  # noqa: F401  (error: for the callers)
from Xlib.ext import xtest


class WindowGone(LookupError):
    pass


# The _NET_WM_STATE actions and the sender kind of a pager (a task bar, Alt+Tab).
STATE_REMOVE, STATE_ADD, STATE_TOGGLE = 0, 1, 2
SOURCE_PAGER = 2


class XServer:
    """One connection to the X server of DISPLAY (or of name)."""

    def __init__(self, name=None):
        self.d = display.Display(name)
        self.root = self.d.screen().root
        self._atoms = {}
        self._names = {}

    def close(self):
        self.d.close()

    # --- atoms and windows ---
    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.d.intern_atom(name)
        return self._atoms[name]

    def atom_name(self, atom):
        if atom not in self._names:
            self._names[atom] = self.d.get_atom_name(atom)
        return self._names[atom]

    def window(self, win):
        """The Xlib window of an X id (or the Xlib window itself)."""
        return self.d.create_resource_object("window", win) if isinstance(win, int) else win

    def _ask(self, request, *args, **kw):
        try:
            return request(*args, **kw)
        except error.XError as e:
            raise WindowGone(str(e)) from None

    def children(self, win=None):
        """A window's children in stacking order, the lowest first."""
        return self._ask(self.window(win or self.root).query_tree).children

    def parent(self, win):
        return self._ask(self.window(win).query_tree).parent.id

    def descendants(self, win=None):
        """All windows below one (the root), depth first, each after its parent."""
        out = []
        for c in self.children(win):
            out.append(c)
            try:
                out.extend(self.descendants(c))
            except WindowGone:
                pass
        return out

    # --- properties ---
    def prop(self, win, name, type_=X.AnyPropertyType):
        """A property's value (an array of numbers, or bytes), None where the window has none."""
        p = self._ask(self.window(win).get_full_property, self.atom(name), type_)
        return p.value if p is not None else None

    def numbers(self, win, name):
        """The values of a 32-bit (or 16- or 8-bit number) property, in order; [] where there is none."""
        p = self._ask(self.window(win).get_full_property, self.atom(name), X.AnyPropertyType)
        if p is None or isinstance(p.value, (bytes, str)):
            return []
        return [int(v) for v in p.value]

    def atoms(self, win, name):
        """The names of the atoms of an ATOM property, in order."""
        return [self.atom_name(a) for a in self.numbers(win, name)]

    def window_prop(self, win, name):
        """The window a WINDOW property names (_NET_ACTIVE_WINDOW, WM_TRANSIENT_FOR), or 0."""
        values = self.numbers(win, name)
        return values[0] if values else 0

    def text(self, win, name):
        """A text property (UTF8_STRING, STRING or COMPOUND_TEXT of Latin-1), None where there is none."""
        value = self.prop(win, name)
        if value is None:
            return None
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def name(self, win):
        """A window's title: _NET_WM_NAME, else WM_NAME; "" where it has none."""
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            value = self.text(win, prop)
            if value is not None:
                return value
        return ""

    def wm_state(self, win):
        """WM_STATE's state (1 normal, 3 iconic), which the window manager sets on the windows it
        manages; None on others."""
        values = self.numbers(win, "WM_STATE")
        return values[0] if values else None

    def net_wm_state(self, win):
        return set(self.atoms(win, "_NET_WM_STATE"))

    def pid(self, win):
        """The process that says it owns the window (_NET_WM_PID), or 0."""
        values = self.numbers(win, "_NET_WM_PID")
        return values[0] if len(values) == 1 else 0

    # --- geometry ---
    def attributes(self, win):
        return self._ask(self.window(win).get_attributes)

    def viewable(self, win):
        return self.attributes(win).map_state == X.IsViewable

    def override_redirect(self, win):
        return bool(self.attributes(win).override_redirect)

    def geometry(self, win):
        return self._ask(self.window(win).get_geometry)

    def client_rect(self, win):
        """(x, y, width, height) of a window's inside on the screen."""
        g = self.geometry(win)
        at = self._ask(self.root.translate_coords, self.window(win), -g.border_width, -g.border_width)
        return at.x + g.border_width, at.y + g.border_width, g.width, g.height

    def frame_extents(self, win):
        """(left, right, top, bottom) of the window manager's frame, from _NET_FRAME_EXTENTS."""
        values = self.numbers(win, "_NET_FRAME_EXTENTS")
        return tuple(values) if len(values) == 4 else (0, 0, 0, 0)

    def frame_rect(self, win):
        """(x, y, width, height) of the outer frame, title bar and borders included."""
        x, y, w, h = self.client_rect(win)
        left, right, top, bottom = self.frame_extents(win)
        return x - left, y - top, w + left + right, h + top + bottom

    def screen_size(self):
        s = self.d.screen()
        return s.width_in_pixels, s.height_in_pixels

    # --- the window manager ---
    def window_manager_running(self):
        """Whether a window manager has said so on the root window (_NET_SUPPORTING_WM_CHECK)."""
        return self.window_prop(self.root, "_NET_SUPPORTING_WM_CHECK") != 0

    def client_list(self, stacking=False):
        """The windows that the window manager manages (_NET_CLIENT_LIST), or in their stacking
        order, the lowest first (_NET_CLIENT_LIST_STACKING)."""
        return self.numbers(self.root, "_NET_CLIENT_LIST_STACKING" if stacking else "_NET_CLIENT_LIST")

    def active_window(self):
        """The window that the window manager calls active (_NET_ACTIVE_WINDOW), or 0."""
        return self.window_prop(self.root, "_NET_ACTIVE_WINDOW")

    def input_focus(self):
        """The X window that has the keyboard focus, as its id (0: none, 1: the pointer's window)."""
        focus = self.d.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    def find(self, title, viewable=True):
        """The windows with exactly this title (mapped ones only, unless viewable is False), in
        the order of the window tree."""
        out = []
        for w in self.descendants():
            try:
                if (not viewable or self.viewable(w)) and self.name(w) == title:
                    out.append(w.id)
            except WindowGone:
                continue
        return out

    def client_message(self, win, name, data):
        """A request to the window manager about a window; the fields are 32-bit words (a
        negative place goes as its two's complement)."""
        data = ([v & 0xFFFFFFFF for v in data] + [0] * 5)[:5]
        ev = protocol.event.ClientMessage(window=self.window(win), client_type=self.atom(name), data=(32, data))
        self.root.send_event(ev, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.sync()

    def activate(self, win):
        """Asks for a window to be activated as a pager does (_NET_ACTIVE_WINDOW)."""
        self.client_message(win, "_NET_ACTIVE_WINDOW", [SOURCE_PAGER, X.CurrentTime])

    def close_window(self, win):
        """Closes a window as its frame's close button does (_NET_CLOSE_WINDOW)."""
        self.client_message(win, "_NET_CLOSE_WINDOW", [X.CurrentTime, SOURCE_PAGER])

    def minimise(self, win):
        self.client_message(win, "WM_CHANGE_STATE", [3])

    def change_state(self, win, action, first, second=None):
        """Adds, removes or toggles one or two _NET_WM_STATE atoms (STATE_ADD, ...)."""
        self.client_message(win, "_NET_WM_STATE",
                            [action, self.atom(first), self.atom(second) if second else 0, SOURCE_PAGER])

    def move_resize(self, win, x, y, width, height):
        """Moves and sizes a window as a pager does: its frame's place, its inside's size."""
        # gravity static; x, y, width and height given; from a pager
        self.client_message(win, "_NET_MOVERESIZE_WINDOW", [10 | (0xF << 8) | (2 << 12), x, y, width, height])

    # --- input through XTEST ---
    def keycode(self, name):
        """The key code of a key name (an X keysym name, or a character), and whether it needs Shift;
        (None, False) where the keyboard has no such key."""
        sym = XK.string_to_keysym(name)
        if sym == 0 and len(name) == 1:
            sym = ord(name)
        codes = list(self.d.keysym_to_keycodes(sym))
        if not codes:
            return None, False
        code, index = min(codes, key=lambda c: c[1])
        return code, index % 2 == 1

    def key(self, name, mods=()):
        """Presses and releases a key with modifier keys held (names such as "Control_L");
        False where the keyboard has no such key."""
        code, shifted = self.keycode(name)
        if code is None:
            return False
        held = [self.keycode(m)[0] for m in mods]
        if shifted and "Shift_L" not in mods:
            held.append(self.keycode("Shift_L")[0])
        for m in held:
            xtest.fake_input(self.d, X.KeyPress, m)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        for m in reversed(held):
            xtest.fake_input(self.d, X.KeyRelease, m)
        self.d.sync()
        return True

    def keys(self, names):
        """Presses and releases each key in turn, sent at once (keys that need no Shift)."""
        for name in names:
            code = self.keycode(name)[0]
            xtest.fake_input(self.d, X.KeyPress, code)
            xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.flush()

    def move_pointer(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, root=self.root, x=x, y=y)
        self.d.sync()

    def click(self, x, y, button=1):
        """A click at a place on the screen."""
        xtest.fake_input(self.d, X.MotionNotify, root=self.root, x=x, y=y)
        xtest.fake_input(self.d, X.ButtonPress, button)
        xtest.fake_input(self.d, X.ButtonRelease, button)
        self.d.sync()

    def click_in(self, win, x, y, button=1):
        """A click at a place inside a window."""
        at = self._ask(self.root.translate_coords, self.window(win), x, y)
        self.click(at.x, at.y, button)


_servers = {}


def server():
    """The connection of this process to the X server of DISPLAY, made on first use."""
    name = os.environ.get("DISPLAY", "")
    if name not in _servers:
        _servers[name] = XServer(name or None)
    return _servers[name]


__all__ = ["XServer", "WindowGone", "server", "STATE_ADD", "STATE_REMOVE", "STATE_TOGGLE"]
