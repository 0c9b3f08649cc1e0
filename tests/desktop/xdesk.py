# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""Driving a program on a real X server as a user would, and reading what happened.

Input is real X input (xdotool, through the XTEST extension): mouse moves, clicks, drags and key
presses. What the window manager did is read from the X server (xserver.py), never from the
program; what the windows show is read through AT-SPI (the accessibility bus) or from pixels.
Shared by the desktop tests; needs xdotool, python3-xlib, imagemagick and python3-pyatspi.
"""

import os
import subprocess
import time

import pyatspi

import wayland
import xserver
from xserver import WindowGone  # noqa: F401  (a LookupError: wait_for retries on it)


class Failure(Exception):
    pass


def run(*args, check=True):
    done = subprocess.run(args, capture_output=True, text=True)
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(args)}: {done.stderr.strip()}")
    return done.stdout


def wait_for(what, condition, timeout=5.0, step=0.05):
    """Polls condition() until it gives a true value, which is returned."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except (Failure, RuntimeError, LookupError):
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(step)


# --- windows as the X server and the window manager see them -----------------------------------


def window_manager_running():
    """Whether a window manager has said so on the root window (_NET_SUPPORTING_WM_CHECK)."""
    return xserver.server().window_manager_running()


def window(title, timeout=5.0):
    """The X id of the mapped client window with exactly this title."""
    x = xserver.server()

    # mutter 48 draws the frames in a client of its own (mutter-x11-frames), whose frame windows
    # carry the client's title: the client is the one the window manager gave a WM_STATE. Under a
    # window manager, wait for that: its frame may be mapped before the client is managed.
    def find():
        ids = x.find(title)
        managed = [w for w in ids if x.wm_state(w) is not None]
        if managed:
            return managed[0]
        return None if window_manager_running() else (ids or [None])[0]

    return wait_for(f"the window '{title}'", find, timeout)


def mapped(win):
    try:
        return xserver.server().viewable(win)
    except WindowGone:
        return False


def client_rect(win):
    """(x, y, width, height) of the client area on the screen."""
    return xserver.server().client_rect(win)


def frame_extents(win):
    """(left, right, top, bottom) of the window manager's frame, from _NET_FRAME_EXTENTS."""
    return xserver.server().frame_extents(win)


def frame_rect(win):
    """(x, y, width, height) of the outer frame, title bar and borders included."""
    return xserver.server().frame_rect(win)


def net_wm_state(win):
    return xserver.server().net_wm_state(win)


def maximized(win):
    return {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} <= net_wm_state(win)


def input_focus():
    """The X window that has the keyboard focus (a client window, or its frame)."""
    return xserver.server().input_focus()


def focused_name():
    """The title of the window that has the keyboard focus, or of the nearest window above it
    that has one (the focus may be on a frame); "" where there is none."""
    x = xserver.server()
    win = x.input_focus()
    try:
        while win > 1 and win != x.root.id:
            name = x.name(win)
            if name:
                return name
            win = x.parent(win)
    except WindowGone:
        pass
    return ""


def active_window():
    """The window the window manager calls active (_NET_ACTIVE_WINDOW)."""
    return xserver.server().active_window()


def stacking():
    """The managed windows from the lowest to the one on top (_NET_CLIENT_LIST_STACKING)."""
    return xserver.server().client_list(stacking=True)


def work_area():
    """The usable area (x, y, width, height) as the window manager gives it (_NET_WORKAREA), else
    the screen."""
    x = xserver.server()
    values = x.numbers(x.root, "_NET_WORKAREA")
    return tuple(values[:4]) if len(values) >= 4 else (0, 0, *screen_size())


def icon_sizes(win):
    """The sizes of the icons that a window gives the window manager (_NET_WM_ICON: width,
    height and the pixels of each, one after the other)."""
    values, sizes = xserver.server().numbers(win, "_NET_WM_ICON"), set()
    while len(values) >= 2:
        w, h = values[0], values[1]
        sizes.add((w, h))
        values = values[2 + w * h:]
    return sorted(sizes)


def atoms(win, name):
    """The atoms of an ATOM property of a window, in order."""
    try:
        return xserver.server().atoms(win, name)
    except WindowGone:
        return []


def numbers(win, name):
    """The values of a 32-bit property of a window (CARDINAL, or a type of its own such as
    _MOTIF_WM_HINTS), in order; [] when the window has none."""
    try:
        return xserver.server().numbers(win, name)
    except WindowGone:
        return []


def transient_for(win):
    """The window that a window is transient for (WM_TRANSIENT_FOR), or 0."""
    try:
        return xserver.server().window_prop(win, "WM_TRANSIENT_FOR")
    except WindowGone:
        return 0


def minimise(win):
    """Asks the window manager to minimise a window (WM_CHANGE_STATE), as its frame's button does."""
    xserver.server().minimise(win)


def shade(win):
    """Asks the window manager to roll a window up to its title bar (_NET_WM_STATE_SHADED)."""
    xserver.server().client_message(win, "_NET_WM_STATE", [xserver.STATE_ADD, xserver.server().atom("_NET_WM_STATE_SHADED")])


def move_frame(win, x, y):
    """Asks the window manager to move a window to (x, y), keeping its size."""
    # wmctrl asks by _NET_MOVERESIZE_WINDOW where the window manager has it, and by a plain
    # configure request where it has not (labwc's Xwayland window manager).
    run("wmctrl", "-i", "-r", str(win), "-e", f"0,{x},{y},-1,-1")


class PlainWindow:
    """A bare X window of our own with a title, for comparing with how the window manager frames
    the program's windows; destroyed by close()."""

    def __init__(self, title, width, height):
        from Xlib import X
        self.x = xserver.XServer()
        self.display = self.x.d
        screen = self.display.screen()
        self.window = screen.root.create_window(40, 40, width, height, 0, screen.root_depth, X.InputOutput,
                                                X.CopyFromParent, background_pixel=screen.white_pixel)
        self.window.set_wm_name(title)
        self.window.change_property(self.x.atom("_NET_WM_NAME"), self.x.atom("UTF8_STRING"), 8, title.encode())
        self.window.map()
        self.display.flush()
        self.id = self.window.id

    def close(self):
        self.window.destroy()
        self.x.close()


def has_focus(win):
    return input_focus() == win and active_window() == win


def screen_size():
    return xserver.server().screen_size()


def near(a, b, tolerance=1):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


# --- input ---------------------------------------------------------------------------------


# xdotool's "mousemove --sync" waits for ever when the pointer stands there already: a short
# pause lets the move arrive instead.
def click(x, y, button=1):
    run("xdotool", "mousemove", str(x), str(y), "sleep", "0.05", "click", str(button))


def double_click(x, y):
    run("xdotool", "mousemove", str(x), str(y), "sleep", "0.05", "click", "--repeat", "2", "--delay", "80", "1")


def drag(x0, y0, x1, y1, steps=6):
    """Presses the left button at (x0, y0), moves to (x1, y1) in steps, and releases it."""
    run("xdotool", "mousemove", str(x0), str(y0), "sleep", "0.05", "mousedown", "1")
    time.sleep(0.15)
    for i in range(1, steps + 1):
        run("xdotool", "mousemove", str(x0 + (x1 - x0) * i // steps), str(y0 + (y1 - y0) * i // steps))
        time.sleep(0.04)
    time.sleep(0.15)
    run("xdotool", "mouseup", "1")


def key(*names):
    """Presses and releases keys on whichever window has the focus (e.g. "Return", "shift+e")."""
    run("xdotool", "key", "--delay", "30", *names)


def type_text(text):
    run("xdotool", "type", "--delay", "30", text)


def activate_as_task_bar(win):
    """Asks the window manager to activate a window with _NET_ACTIVE_WINDOW from a pager, as a
    task bar or Alt+Tab does. Under labwc and KWin's Wayland session the task bar is a Wayland
    client, which asks the compositor itself (wayland.py)."""
    if wayland.session() in ("labwc", "kwin_wayland"):
        wayland.activate(xserver.server().name(win))
        return
    xserver.server().activate(win)


# --- what the windows show, through AT-SPI ------------------------------------------------------


class Ui:
    """The accessible objects of one program, found by its name on the accessibility bus."""

    def __init__(self, name):
        self.name = name

    def apps(self):
        # A program just ended may stay listed for a moment beside its successor.
        return [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == self.name]

    def app(self):
        apps = self.apps()
        if not apps:
            raise LookupError(self.name)
        return apps[-1]

    def window(self, title):
        for app in reversed(self.apps()):
            for w in app:
                if w is not None and w.name == title:
                    return w
        raise LookupError(title)

    def children(self, node):
        return [c for c in node if c is not None]

    def texts(self, node):
        """The names of a node's children, which for labels are their texts, in layout order."""
        return [c.name for c in self.children(node)]

    def focused(self, node):
        """The accessible name of the focused object inside node, or None."""
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        for child in self.children(node):
            found = self.focused(child)
            if found is not None:
                return found
        return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


# --- pixels -------------------------------------------------------------------------------------


class Picture:
    """A screenshot of a screen area, as RGB pixels."""

    def __init__(self, rect):
        x, y, w, h = rect
        # Under a Wayland compositor Xwayland's root window is no picture of the screen: the
        # compositor's own screenshot, where it has one.
        ppm = wayland.screenshot_ppm(rect) or subprocess.run(
            ["import", "-silent", "-window", "root", "-depth", "8", "-crop", f"{w}x{h}+{x}+{y}", "ppm:-"],
            capture_output=True, check=True).stdout
        # The header: "P6", width, height and the largest value, each followed by one blank; the
        # pixels follow at once (their first byte may itself look like a blank).
        fields, at = [], 0
        while len(fields) < 4:
            while ppm[at:at + 1].isspace():
                at += 1
            end = at
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[at:end])
            at = end + 1
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("not a PPM picture")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[at:]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def pixels(self, rect):
        x0, y0, w, h = rect
        for y in range(max(0, y0), min(self.height, y0 + h)):
            for x in range(max(0, x0), min(self.width, x0 + w)):
                yield self.pixel(x, y)


def luminance(rgb):
    """Relative luminance (WCAG 2) of an sRGB colour."""

    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def ink_and_background(pixels):
    """The background (the most frequent colour) and the ink (the colour farthest from it in
    luminance) of an area of text."""
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    ink = max(counts, key=lambda p: abs(luminance(p) - luminance(background)))
    return ink, background


# --- the program --------------------------------------------------------------------------------


class Program:
    """A program started on the current display, ended by kill() if it did not end itself."""

    def __init__(self, path, env=None, args=()):
        full = dict(os.environ)
        full.update(env or {})
        self.log = open(os.path.join(os.environ.get("XDG_RUNTIME_DIR", "/tmp"), "program.log"), "a")
        self.process = subprocess.Popen([path, *args], env=full, stdout=self.log, stderr=self.log)

    def running(self):
        return self.process.poll() is None

    def ended(self, timeout=5.0):
        try:
            self.process.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def kill(self):
        if self.running():
            self.process.terminate()
            if not self.ended(3):
                self.process.kill()
                self.process.wait()
        self.log.close()


# Under QT_SCALE_FACTOR a Qt program may give its extents in its own unscaled pixels: the factor
# from those to the X server's pixels, found by calibrate().
extents_scale = 1.0


def extents(node):
    """(x, y, width, height) of an accessible object on the screen: its place inside its window as
    AT-SPI gives it, from where the X server has that window's client area. The program's own idea
    of where its window stands (which AT-SPI's screen coordinates are) lags behind a window manager
    that frames a window just shown: under kwin_wayland a click there could land a title bar's
    height above the control. Always screen coordinates from AT-SPI: Qt 6.4 gives those for
    WINDOW_COORDS too, Qt 6.8 and later give that relative to the window."""
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    f = extents_scale
    x, y = e.x * f, e.y * f
    top = top_level(node)
    win = x_window_of(top.name) if top is not None else None
    if win is not None:
        w = top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        cx, cy, _, _ = client_rect(win)
        x, y = cx + (e.x - w.x) * f, cy + (e.y - w.y) * f
    return round(x), round(y), round(e.width * f), round(e.height * f)


def top_level(node):
    """The window (the accessible object below the application) that holds node, or None."""
    while node is not None:
        parent = node.parent
        if parent is None or parent.getRole() == pyatspi.ROLE_APPLICATION:
            return node if parent is not None else None
        node = parent
    return None


# The X window last found for each title: a walk of the whole window tree per control would be
# slow, and each showing of a window may be a new X window, so a hit is checked again.
_x_windows = {}


def x_window_of(title):
    """The mapped X window with this title, or None where there is none."""
    x = xserver.server()
    win = _x_windows.get(title)
    try:
        if win is not None and x.viewable(win) and x.name(win) == title:
            return win
    except WindowGone:
        pass
    try:
        win = window(title, timeout=0)
    except Failure:
        return None
    _x_windows[title] = win
    return win


def calibrate(node, win):
    """Sets extents_scale from a window's accessible object and its X window."""
    global extents_scale
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    width = client_rect(win)[2]
    extents_scale = round(4 * width / e.width) / 4 if e.width > 0 else 1.0


def center(node):
    """The screen point in the middle of an accessible object."""
    x, y, w, h = extents(node)
    return x + w // 2, y + h // 2


def click_on(node):
    click(*center(node))
