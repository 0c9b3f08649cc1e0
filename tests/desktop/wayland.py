#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Wayland compositors' own tools, for what X input and the X server cannot reach where the
program runs on Xwayland: under labwc, a picture of the screen (grim) and a window activated
through the compositor as its task bar does it (wlrctl toplevel); under KWin, the same through
its scripting interface on D-Bus. The session is named in TAFEL_DESKTOP_WM (labwc,
kwin_wayland), as tests/desktop/xsession.sh sets it.

As a program it starts kwin_wayland on the first free X display from the caller's number on: KWin
picks the first free number itself unless it is handed the display's listening sockets.

    wayland.py kwin NUMBER KWIN [OPTION ...]

Needs grim and wlrctl under labwc, dbus-send under KWin.
"""

import json
import os
import socket
import subprocess
import sys
import tempfile


class Failure(RuntimeError):
    pass


def session():
    return os.environ.get("TAFEL_DESKTOP_WM", "")


def run(*args):
    done = subprocess.run(args, capture_output=True)
    if done.returncode != 0:
        raise Failure(f"{' '.join(args)}: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def screenshot_ppm(rect):
    """A screen area as the compositor shows it, as a PPM picture; None where the session has no
    tool for it (the X server's root window is no picture of the screen under Xwayland)."""
    if session() != "labwc":
        return None
    x, y, w, h = rect
    return run("grim", "-t", "ppm", "-g", f"{x},{y} {w}x{h}", "-")


def kwin_script(source):
    """Runs a KWin script (JavaScript) and returns what it printed, from KWin's log (in
    TAFEL_COMPOSITOR_LOG, where xsession.sh has KWin write it)."""
    log = os.environ["TAFEL_COMPOSITOR_LOG"]
    marker = f"tafel-{os.getpid()}-{os.urandom(4).hex()}"
    with tempfile.NamedTemporaryFile("w", suffix=".js", dir=os.environ.get("XDG_RUNTIME_DIR"), delete=False) as f:
        f.write(source.replace("print(", f"print('{marker} ' + "))
        path = f.name
    try:
        before = os.path.getsize(log)
        out = run("dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Scripting",
                  "org.kde.kwin.Scripting.loadScript", f"string:{path}", f"string:{marker}").decode()
        number = out.split("int32")[-1].split()[0]
        # KWin 5 names the script's object /NUMBER, KWin 6 /Scripting/ScriptNUMBER.
        for path_of_script in (f"/Scripting/Script{number}", f"/{number}"):
            done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", path_of_script,
                                   "org.kde.kwin.Script.run"], capture_output=True)
            if done.returncode == 0:
                break
        else:
            raise Failure(f"KWin runs no script {number}")
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Scripting",
                        "org.kde.kwin.Scripting.unloadScript", f"string:{marker}"], capture_output=True)
        with open(log, errors="replace") as f:
            f.seek(before)
            return [line.split(marker, 1)[1].strip() for line in f.read().splitlines() if marker in line]
    finally:
        os.unlink(path)


# The windows of KWin 6 (workspace.windowList) or of KWin 5 (workspace.clientList) whose caption
# is TITLE; KWin shows a caption with runs of blanks made one.
KWIN_WINDOWS = ("var windows = (workspace.windowList ? workspace.windowList() : workspace.clientList())\n"
                "  .filter(function (w) { return w.caption.replace(/\\s+/g, ' ') == TITLE; });\n")


def kwin_windows(title, then):
    """A script that does then (JavaScript on each window w) to each window of this title."""
    return (f"var TITLE = {json.dumps(' '.join(title.split()))};\n" + KWIN_WINDOWS +
            "for (var i = 0; i < windows.length; i++) { var w = windows[i]; " + then + " print('done'); }\n")


def activate(title):
    """Activates the window of this title through the compositor, as its task bar does."""
    if session() == "labwc":
        run("wlrctl", "toplevel", "focus", f"title:{title}")
    elif session() == "kwin_wayland":
        js = kwin_windows(title, "if (workspace.activeWindow !== undefined) workspace.activeWindow = w;"
                                 " else workspace.activeClient = w;")
        if "done" not in kwin_script(js):
            raise Failure(f"KWin has no window '{title}'")
    else:
        raise Failure(f"no compositor's tool under '{session()}'")


def x_display_sockets(first):
    """The listening sockets of the first X display from :first on that is free, the abstract one
    and the one in /tmp/.X11-unix, as (number, sockets). The abstract names are shared with the
    X servers of roots, whose files this machine's /tmp does not show: a name taken is skipped."""
    for number in range(first, first + 20):
        path = f"/tmp/.X11-unix/X{number}"
        if os.path.exists(path) or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        sockets = []
        try:
            for address in ("\0" + path, path):
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                sockets.append(s)
                s.bind(address)
                s.listen(64)
        except OSError:
            for s in sockets:
                s.close()
            continue
        return number, sockets
    raise Failure(f"no free X display from :{first} to :{first + 19}")


def kwin_on_display(first, command):
    """Execs kwin_wayland (command) with the listening sockets of the first free X display from
    :first on, which its Xwayland then takes over; the display's name goes to
    $XDG_RUNTIME_DIR/kwin-display first."""
    number, sockets = x_display_sockets(first)
    args = [*command, "--xwayland-display", f":{number}"]
    for s in sockets:
        os.set_inheritable(s.fileno(), True)
        args += ["--xwayland-fd", str(s.fileno())]
    named = os.path.join(os.environ["XDG_RUNTIME_DIR"], "kwin-display")
    with open(named + ".part", "w") as f:
        f.write(f":{number}\n")
    os.rename(named + ".part", named)
    os.execv(args[0], args)


def main():
    if len(sys.argv) < 4 or sys.argv[1] != "kwin":
        sys.exit(__doc__)
    kwin_on_display(int(sys.argv[2]), sys.argv[3:])


if __name__ == "__main__":
    main()
