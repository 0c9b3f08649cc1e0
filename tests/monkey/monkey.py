#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""A monkey for Tafelflink: random real X input from a seed, with a window manager in between.

It runs the program (the sanitizer build), sends key presses, pastes, clicks and window-manager
requests through the X server (XTest and EWMH client messages), and reads from outside, through
AT-SPI as a screen reader does and through the X server, whether the program still holds up:

- it answers: an AT-SPI call returns, and a window repaints after an expose event, within 2 s;
- at most one modal box is open;
- every evaluation shown has Tasks = right + wrong, and the rate and grade that the drill logic
  gives for these counts (asked of tafel_monkey_evaluate);
- no window is unreachable: what the program shows, the window manager manages, what the window
  manager shows, the program shows, and the window the program has active is viewable;
- it never ends but by an input that ends it; the sanitizers' logs stay empty (checked by
  scripts/monkey.sh, which also sets up Xvfb, the window manager and the AT-SPI bus).

Every event sent is written to the event log (JSON lines) with its time, so that a run can be
sent again with --replay LOG: each input at the time after the program's start at which the run
sent it, the inputs that end the program included, for as long as the run lasted; a log still
being written is followed. The seed alone repeats the choices, not the timing.
"""

import argparse
import json
import os
import random
import re
import select
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib
from Xlib import X, error as xerror, protocol
from Xlib.ext import damage

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import xserver  # noqa: E402

SANITIZER_EXIT = 86  # the exit status scripts/monkey.sh gives the sanitizers
CALL_LIMIT_MS = 2000  # an AT-SPI call or a repaint slower than this is a hang
MAIN_CAPTION = "Zelm-Tafelflink  1.0"
EVAL_CAPTION = "Zelm-Tafelflink 1.0 - AUSWERTUNG"
DRILLS = {  # caption -> drill mode
    "Zelm-Tafelflink 1.0 - kleines Einmaleins": 1,
    "Zelm-Tafelflink 1.0 - großes Einmaleins": 2,
    "Zelm-Tafelflink 1.0 - Quadratzahlen": 3,
}
UNMANAGED = {pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU, pyatspi.ROLE_TOOL_TIP}
WINDOWS = {MAIN_CAPTION, EVAL_CAPTION, *DRILLS}
MENU_BUTTONS = ["kleiner Einmaleins-Coach", "großer Einmaleins-Coach", "Quadratzahlen"]
TYPE_HINT = "Tippe das Ergebnis ein und drücke die Eingabetaste."
EVAL_RE = re.compile(
    r"^Dein Ergebnis: (\d+) Aufgaben, (\d+) richtig, (\d+) falsch, Quote (.*), (Note .+|keine Note)\.$")

JUNK = ["", " ", "1 2", "+-4", "$-1", "0x1F", "$FF", "ä", "abc", "2147483648", "-7", "+12", " 42",
        "12 ", "1e3", "½", "٣", "\t5", "%s%n", "<b>1</b>", "9" * 30, "-2147483648", "$FFFFFFFF"]
PASTES = JUNK + ["56", "0x00" + "38", "Time over!", "Ende", "\n\n\n", "x" * 3000, "1\n2\n3",
                 "\u202e12", "\u200b7", "🙂", "ß" * 50, "&Ende"]
KEYS = (["%d" % i for i in range(10)] + [chr(c) for c in range(ord("a"), ord("z") + 1)] +
        ["Return", "KP_Enter", "Escape", "Tab", "ISO_Left_Tab", "space", "BackSpace", "Delete",
         "Left", "Right", "Home", "End", "Up", "Down", "Page_Up", "Page_Down", "F1", "F10", "Menu",
         "minus", "plus", "dollar", "KP_1", "KP_5", "KP_Add", "Insert", "Shift_L", "Control_L",
         "Alt_L", "Super_L"])
MODS = [[], [], [], [], ["Shift_L"], ["Control_L"], ["Alt_L"], ["Control_L", "Shift_L"]]
# Keys that end the program on the main menu, where "&Ende" may hold the focus.
MENU_ENDERS = {"e", "E", "Return", "KP_Enter", "space"}
# The count each kind of event sent adds to ("end" is an input that ends the program).
COUNTED = {"key": "keys", "text": "texts", "answer": "answers", "paste": "pastes", "click": "clicks",
           "frameclick": "clicks", "wm": "wm_actions"}
# The same drill's beginning told again within this long is the same beginning.
DRILL_ECHO = 0.5
# How long a replay waits for its program to end where the run's ended, before it closes it.
REPLAY_END_WAIT = 30
# A log that has not grown for this long is the whole of its run, even without the run's end.
REPLAY_LOG_QUIET = 120


def now():
    return time.monotonic()


class Finding(Exception):
    pass


def minimised(client):
    """Whether a window is minimised. metacity marks a rolled-up (shaded) window iconic as well,
    but its title bar stays on the screen."""
    return client["iconic"] and "_NET_WM_STATE_SHADED" not in client["netstate"]


class ReplayLog:
    """A run's event log, read as it grows (the run may still be writing it): the inputs it sent
    and, as {"start": True} and {"poll": True}, where it started the program and where it looked
    (a look takes time, up to seconds, in which the run sent nothing)."""

    def __init__(self, path, clock=None):
        self.file = open(path)
        self.clock = clock or now
        self.part = ""
        self.queue = []
        self.ended = False
        self.seconds = None  # how long the run sent events
        self.polls = False  # whether the log says where the run looked
        self.grown = self.clock()
        self.read()

    def read(self):
        while True:
            line = self.file.readline()
            if not line:
                return
            self.part += line
            if not self.part.endswith("\n"):
                return  # the rest of the line is still being written
            r, self.part = json.loads(self.part), ""
            self.grown = self.clock()
            if r.get("run") == "begin":
                self.seconds = r["seconds"]
            elif r.get("run") == "end":
                self.ended = True
            elif r.get("program") == "start":
                self.queue.append(dict(start=True, t=r["t"]))
            elif "poll" in r:
                self.polls = True
                self.queue.append(dict(poll=True, t=r["t"]))
            elif "ev" in r:
                self.queue.append(r)

    def peek(self):
        if not self.queue:
            self.read()
        return self.queue[0] if self.queue else None

    def pop(self):
        return self.queue.pop(0)

    def done(self, t_run):
        """Whether all of the run is sent again, at the run's time t_run."""
        if self.peek() is not None:
            return False
        if not self.ended and self.clock() - self.grown < REPLAY_LOG_QUIET:
            return False
        return self.seconds is None or t_run >= self.seconds


class Monkey:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.t0 = now()
        self.log = open(args.log, "a", buffering=1)
        self.counts = {k: 0 for k in (
            "events", "keys", "texts", "answers", "right_answers_typed", "pastes", "clicks", "wm_actions",
            "drills_begun", "time_over_boxes", "error_boxes", "evaluations_checked", "evaluations_seen",
            "evaluations_mode_unsure", "polls", "repaint_probes", "program_starts", "program_ends",
            "restarts", "sanitizer_exits", "x_errors", "nested_boxes", "evaluation_activations")}
        self.ends = {}
        self.findings = []
        self.max_call_ms = 0.0
        self.max_repaint_ms = 0.0
        self.proc = None
        self.end_recorded = False
        self.app = None
        self.snap = None
        self.mode = None  # drill mode of the drill that was begun last, as observed
        self.seen_eval = None
        self.pending_eval = []
        self.last_wm_action = -100.0
        self.phase = ("drill", now() + 20)
        self.end_reason = None
        self.clip = None
        self.odd_frames = set()
        self.ende = None  # where the menu's "&Ende" was last seen
        self.nested = ()
        self.activated = []  # (time, caption) of each activation the program reported
        self.risky = None  # (time, what) of the last input that ends the program on the menu
        self.end_sent = 0.0  # when the input of end_reason was sent
        self.replay = ReplayLog(args.replay) if args.replay else None
        self.replay_shift = 0.0  # the replay's time less the run's, from the last start of the program
        self.started_at = 0.0  # when the program was last started
        self.starts_matched = 0  # the starts of the program that the run's starts have been matched with

    def connect(self):
        """Connects to the X server and the AT-SPI bus, and starts the drill logic's evaluator."""
        self.x = xserver.XServer()
        self.d = self.x.d
        self.d.damage_query_version()
        self.evaluator = subprocess.Popen([self.args.evaluate], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                          text=True, bufsize=1)
        Atspi.set_timeout(CALL_LIMIT_MS, CALL_LIMIT_MS * 4)
        pyatspi.Registry.registerEventListener(self.on_description, "object:property-change:accessible-description")

    # ----- records -----
    def t(self):
        return round(now() - self.t0, 3)

    def record(self, kind, **fields):
        fields = dict(t=self.t(), **{kind[0]: kind[1]}, **fields)
        self.log.write(json.dumps(fields, ensure_ascii=False) + "\n")

    def event(self, ev, **fields):
        self.counts["events"] += 1
        self.record(("ev", ev), **fields)

    def find(self, what, **details):
        self.findings.append(dict(t=self.t(), what=what, **details))
        self.record(("finding", what), **details)
        print("FINDING at %.1f s: %s %s" % (now() - self.t0, what, json.dumps(details, ensure_ascii=False)),
              file=sys.stderr, flush=True)

    # ----- the program -----
    def start_program(self):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.proc = subprocess.Popen([self.args.program], env=env, stdin=subprocess.DEVNULL,
                                     stdout=open(self.args.program_log, "a"), stderr=subprocess.STDOUT)
        self.counts["program_starts"] += 1
        self.started_at = self.t()
        self.end_recorded = False
        self.record(("program", "start"), pid=self.proc.pid)
        self.app = None
        self.snap = None
        self.mode = None
        self.end_reason = None
        deadline = now() + 30
        while now() < deadline:
            if self.proc.poll() is not None:
                return
            self.snapshot(quiet=True)
            if self.snap and any(f["name"] == MAIN_CAPTION and "visible" in f["states"] for f in self.snap["frames"]):
                return
            time.sleep(0.2)
        self.find("no main window within 30 s of the start")

    def program_ended(self):
        code = self.proc.returncode
        if self.end_recorded:
            return
        self.end_recorded = True
        self.counts["program_ends"] += 1
        # An ending input that has not ended the program within 10 s (a box was open and held
        # the main window) explains no later end; LeakSanitizer's check at the end takes seconds.
        if self.end_reason is not None and now() - self.end_sent > 10:
            self.end_reason = None
        if self.end_reason is None and self.risky and now() - self.risky[0] < 10:
            # The window manager may have given the menu the focus after the last look.
            self.end_reason = "%s, with the focus perhaps on the menu" % self.risky[1]
        reason = self.end_reason or "no input that ends it"
        self.record(("program", "end"), code=code, reason=reason)
        if code not in (0, SANITIZER_EXIT):
            self.find("the program ended with exit status %s" % code, last_input=reason)
        elif self.end_reason is None:
            self.find("the program ended without an input that ends it")
        if code == SANITIZER_EXIT:
            # Judged from its log at the end of the run (tests/monkey/sanitizer_report.py).
            self.counts["sanitizer_exits"] += 1
        self.ends[reason] = self.ends.get(reason, 0) + 1

    def stop_program(self, why="at the end of the run"):
        """Ends the program as a user does, by closing the main window, so LeakSanitizer runs."""
        if self.proc is None or self.proc.poll() is not None:
            return
        self.close_boxes()
        w = self.xwindow(MAIN_CAPTION)
        if w is not None:
            self.end_reason = "closing the main window " + why
            self.end_sent = now()
            self.x.close_window(w)
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.snapshot(quiet=True)
            self.find("the program did not end within 30 s of closing its main window", state=self.state())
            self.proc.kill()
            self.proc.wait()
            return
        self.program_ended()

    def close_boxes(self):
        for _ in range(5):
            self.snapshot(quiet=True)
            if not self.snap or not self.boxes():
                return
            box = self.boxes()[0]
            w = self.xwindow(box["name"])
            if w is not None:
                self.x.activate(w)
                time.sleep(0.3)
            self.key("Escape")
            time.sleep(0.5)

    # ----- X -----
    def clients(self):
        """The program's windows that the window manager manages, with their state."""
        out = []
        x = self.x
        for wid in x.client_list():
            try:
                if x.pid(wid) != self.proc.pid:
                    continue
                rect = x.client_rect(wid)
                out.append(dict(win=wid, id=wid, name=x.text(wid, "_NET_WM_NAME") or "", viewable=x.viewable(wid),
                                iconic=x.wm_state(wid) == 3, netstate=x.atoms(wid, "_NET_WM_STATE"),
                                x=rect[0], y=rect[1], w=rect[2], h=rect[3], extents=list(x.frame_extents(wid))))
            except xserver.WindowGone:
                continue
        return out

    def popups(self):
        """The geometry of each mapped override-redirect window."""
        out = set()
        for w in self.x.children():
            try:
                if self.x.override_redirect(w) and self.x.viewable(w):
                    g = self.x.geometry(w)
                    out.add((g.x, g.y, g.width, g.height))
            except xserver.WindowGone:
                continue
        return out

    def xwindow(self, caption):
        for c in self.clients():
            if c["name"] == caption:
                return c["win"]
        return None

    def key(self, name, mods=()):
        if name in MENU_ENDERS or (name == "F4" and "Alt_L" in mods):
            self.risky = (now(), "+".join(list(mods) + [name]))
        return self.x.key(name, mods)

    def type_text(self, text):
        for ch in text:
            if ch in "eE":
                self.risky = (now(), ch)
            name = {" ": "space", "+": "plus", "-": "minus", "$": "dollar", "\t": "Tab", "\n": "Return"}.get(ch, ch)
            self.key(name)

    def click(self, x, y, button=1):
        self.x.click(x, y, button)

    def paste_text(self, text, selection):
        if self.clip is not None:
            self.clip.terminate()
            self.clip.wait()
        self.clip = subprocess.Popen(["xclip", "-quiet", "-selection", selection], stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.clip.stdin.write(text.encode("utf-8", "surrogatepass"))
        self.clip.stdin.close()
        time.sleep(0.05)

    def repaint_probe(self, client):
        """An expose event sent to the window must be answered by painting within the limit."""
        w = self.x.window(client["win"])
        try:
            dmg = w.damage_create(damage.DamageReportNonEmpty)
            self.d.sync()
            while self.d.pending_events():
                self.d.next_event()
            # A new damage object reports the whole window at once: clear it, then wait for paint.
            self.d.damage_subtract(dmg)
            self.d.sync()
            while self.d.pending_events():
                self.d.next_event()
            ev = protocol.event.Expose(window=w, x=0, y=0, width=client["w"], height=client["h"], count=0)
            start = now()
            w.send_event(ev, event_mask=X.ExposureMask)
            self.d.flush()
            got = False
            while now() - start < CALL_LIMIT_MS / 1000:
                if self.d.pending_events():
                    e = self.d.next_event()
                    if type(e).__name__ == "DamageNotify":  # python-xlib makes a class of its own per display
                        got = True
                        break
                else:
                    select.select([self.d.fileno()], [], [], 0.05)
            ms = (now() - start) * 1000
            self.d.damage_destroy(dmg)
            self.d.sync()
        except xerror.XError:
            return
        self.counts["repaint_probes"] += 1
        self.max_repaint_ms = max(self.max_repaint_ms, ms)
        if not got and client["viewable"] and self.proc.poll() is None:
            self.find("no repaint within 2 s of an expose event", window=client["name"])

    # ----- AT-SPI -----
    def pump(self):
        ctx = GLib.MainContext.default()
        while ctx.pending():
            ctx.iteration(False)

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except Exception:
                continue
        return None

    def on_description(self, e):
        try:
            src = e.source
            frame = src
            while frame is not None and frame.getRole() not in (pyatspi.ROLE_FILLER, pyatspi.ROLE_DIALOG,
                                                                 pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW) or (
                    frame is not None and frame.parent is not None and frame.parent.getRole() != pyatspi.ROLE_APPLICATION):
                frame = frame.parent
            caption = frame.name if frame is not None else ""
            desc = src.description
        except Exception:
            return
        if caption in DRILLS and src.getRole() == pyatspi.ROLE_TEXT and desc == TYPE_HINT:
            self.drill_begun(caption)
        elif caption == EVAL_CAPTION:
            m = EVAL_RE.match(desc)
            if m:
                # Each end of a drill activates the evaluation window; so does a click into it.
                self.counts["evaluation_activations"] += 1
                self.activated.append((now(), caption))
                self.pending_eval.append(dict(source="event", tasks=m[1], right=m[2], wrong=m[3], rate=m[4],
                                              grade=m[5], mode=self.mode))

    def drill_begun(self, caption):
        """A drill window's answer field got its typing hint: a drill begun. Qt's bridge may tell
        the one change two or three times within a few milliseconds; that is one drill."""
        if self.activated and self.activated[-1][1] == caption and now() - self.activated[-1][0] < DRILL_ECHO:
            return
        self.activated.append((now(), caption))
        self.mode = DRILLS[caption]
        self.counts["drills_begun"] += 1
        self.record(("obs", "drill begun"), window=caption)

    def snapshot(self, quiet=False):
        """What the program shows, read through AT-SPI; None when it does not answer."""
        start = now()
        try:
            if self.app is None:
                self.app = self.find_app()
                if self.app is None:
                    self.snap = None
                    return
            frames = []
            n = self.app.childCount
            ms = (now() - start) * 1000
            for i in range(n):
                f = self.app.getChildAtIndex(i)
                if f is None:
                    continue
                frames.append(self.read_frame(f))
        except Exception as ex:
            ms = (now() - start) * 1000
            if "Timeout" in str(ex) or "timed out" in str(ex).lower() or "NoReply" in str(ex):
                if self.proc.poll() is None and not quiet:
                    self.find("no answer to an AT-SPI call within 2 s", error=str(ex)[:200])
            self.app = None
            self.snap = None
            return
        self.max_call_ms = max(self.max_call_ms, ms)
        self.snap = dict(frames=frames, at=now())

    def states(self, acc):
        st = acc.getState()
        return {name for name, s in (("active", pyatspi.STATE_ACTIVE), ("visible", pyatspi.STATE_VISIBLE),
                                     ("showing", pyatspi.STATE_SHOWING), ("focused", pyatspi.STATE_FOCUSED),
                                     ("modal", pyatspi.STATE_MODAL)) if st.contains(s)}

    def extents(self, acc):
        try:
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (e.x, e.y, e.width, e.height)
        except Exception:
            return (0, 0, 0, 0)

    def read_frame(self, f):
        frame = dict(name=f.name, role=f.getRole(), states=self.states(f), ext=self.extents(f), items=[])
        if "visible" not in frame["states"]:
            return frame

        def walk(acc, depth):
            for c in acc:
                if c is None:
                    continue
                role = c.getRole()
                item = dict(name=c.name, role=role, desc=c.description, states=self.states(c),
                            ext=self.extents(c), depth=depth)
                frame["items"].append(item)
                if depth < 2 and role in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL):
                    walk(c, depth + 1)

        walk(f, 0)
        return frame

    def frames(self, state=None):
        if not self.snap:
            return []
        return [f for f in self.snap["frames"] if state is None or state in f["states"]]

    def boxes(self):
        # The message boxes are captioned with the application title, the windows with their own.
        return [f for f in self.frames("visible") if f["role"] == pyatspi.ROLE_DIALOG]

    def box_text(self, box):
        """A message box's text, which its OK button carries as description."""
        return " ".join(i["desc"] for i in box["items"] if i["role"] == pyatspi.ROLE_PUSH_BUTTON)

    def active_frame(self):
        act = self.frames("active")
        return act[0] if act else None

    # ----- checks -----
    def evaluate(self, mode, right, wrong):
        self.evaluator.stdin.write("%d %d %d\n" % (mode, right, wrong))
        return self.evaluator.stdout.readline().strip().split("|")

    def check_evaluation(self, ev):
        self.counts["evaluations_seen"] += 1
        tasks, right, wrong = int(ev["tasks"]), int(ev["right"]), int(ev["wrong"])
        grade = ev["grade"]
        grade = "-" if grade == "keine Note" else grade[len("Note "):].replace(" bis ", "/")
        shown = [ev["tasks"], ev["right"], ev["wrong"], ev["rate"], grade]
        if tasks != right + wrong:
            self.find("evaluation: tasks are not right + wrong", shown=shown)
            return
        modes = [ev["mode"]] if ev["mode"] else []
        modes += [m for m in (1, 2, 3) if m not in modes]
        wanted = [self.evaluate(m, right, wrong) for m in modes]
        if shown[:4] != wanted[0][:4]:
            self.find("evaluation: the rate is not the drill logic's", shown=shown, logic=wanted[0])
        elif ev["mode"] and shown == wanted[0]:
            self.counts["evaluations_checked"] += 1
        elif any(shown == w for w in wanted):
            # The grade is one of another drill's: the drill begun last was not seen for sure.
            self.counts["evaluations_mode_unsure"] += 1
            self.record(("obs", "evaluation of an unsure drill"), shown=shown, mode=ev["mode"])
        else:
            self.find("evaluation: the grade is not the drill logic's", shown=shown, mode=ev["mode"],
                      logic=[w[4] for w in wanted])
        self.record(("obs", "evaluation"), shown=shown, mode=ev["mode"], source=ev["source"])

    def evaluation_shown(self):
        for f in self.frames("visible"):
            if f["name"] != EVAL_CAPTION:
                continue
            back = [i for i in f["items"] if i["role"] == pyatspi.ROLE_PUSH_BUTTON]
            if back:
                m = EVAL_RE.match(back[0]["desc"])
                if m:
                    return dict(source="poll", tasks=m[1], right=m[2], wrong=m[3], rate=m[4], grade=m[5],
                                mode=self.mode)
        return None

    def check_labels(self):
        """The panel's labels show what the back button's description says."""
        for f in self.frames("visible"):
            if f["name"] != EVAL_CAPTION:
                continue
            labels = [i["name"] for i in f["items"] if i["depth"] == 1 and i["role"] == pyatspi.ROLE_LABEL]
            back = [i for i in f["items"] if i["role"] == pyatspi.ROLE_PUSH_BUTTON]
            m = EVAL_RE.match(back[0]["desc"]) if back else None
            if m and len(labels) >= 8 and [labels[1], labels[3], labels[5], labels[7]] != [m[1], m[2], m[3], m[4]]:
                return labels, list(m.groups())
        return None

    def poll(self):
        self.counts["polls"] += 1
        self.record(("poll", self.counts["polls"]))
        self.snapshot()
        if self.snap is None:
            return
        for ev in self.pending_eval:
            self.check_evaluation(ev)
        self.pending_eval.clear()
        ev = self.evaluation_shown()
        key = ev and (ev["tasks"], ev["right"], ev["wrong"], ev["rate"], ev["grade"])
        if ev and key != self.seen_eval:
            self.check_evaluation(ev)
        self.seen_eval = key
        problems = self.problems()
        confirmed = problems and self.confirm(problems)
        self.activated = [a for a in self.activated if now() - a[0] <= 2.0]
        if confirmed:
            return
        # Xvfb keeps no backing store: only what is on the screen gets painted, so the probe goes
        # to the program's topmost window.
        stacking = self.x.client_list(stacking=True)
        clients = {c["id"]: c for c in self.clients() if c["viewable"] and not c["iconic"]}
        top = [clients[i] for i in stacking if i in clients]
        if top and self.rng.random() < 0.5 and self.idle_for(CALL_LIMIT_MS / 1000):
            self.repaint_probe(top[-1])

    def problems(self):
        out = []
        # Timers tick on while a box is open, so a drill whose time runs out then puts its
        # "Time over!" box over the open one; but input is blocked, so never a second error box.
        texts = [self.box_text(b) for b in self.boxes()]
        errors = [t for t in texts if t != "Time over!"]
        if len(errors) > 1 or len(texts) > 1 + len(DRILLS):
            out.append(("more than one modal box open", texts))
        elif len(texts) > 1 and tuple(texts) != self.nested:
            self.nested = tuple(texts)
            self.counts["nested_boxes"] += 1
            self.record(("obs", "a Time over! box over another box"), texts=texts)
        clients = self.clients()
        byname = {c["name"]: c for c in clients}
        # Menus and tool tips are override-redirect windows, which no window manager manages.
        visible = [f for f in self.frames("visible") if f["role"] not in UNMANAGED]
        popups = None
        # Qt names a minimised window by its icon text, which is empty: such a frame is one of the
        # iconic windows that no named frame claims.
        named = {f["name"] for f in visible}
        iconic = [c for c in clients if c["iconic"] and c["name"] not in named]
        for f in visible:
            c = byname.get(f["name"]) or next((c for c in clients if (c["x"], c["y"], c["w"], c["h"]) == f["ext"]), None)
            if c is None and f["name"] == "" and iconic:
                c = iconic.pop(0)
            if c is None:
                # Qt's own popups (a field's context menu, a tool tip) are override-redirect windows.
                if popups is None:
                    popups = self.popups()
                if f["ext"] in popups:
                    continue
                out.append(("a window the program shows is not managed by the window manager",
                            dict(name=f["name"], role=f["role"].value_nick, ext=f["ext"],
                                 items=[(i["name"], i["role"].value_nick) for i in f["items"][:8]])))
        shown = {f["name"] for f in visible} | {f["ext"] for f in visible}
        for c in clients:
            if not c["iconic"] and c["name"] not in shown and (c["x"], c["y"], c["w"], c["h"]) not in shown:
                out.append(("a window on the screen is hidden for the program", c["name"]))
        # A window the program has just activated must be on the screen, unless the monkey has
        # asked the window manager for something since (it may have minimised it again).
        for when, caption in [a for a in self.activated if now() - a[0] > 2.0]:
            c = byname.get(caption)
            if c is not None and minimised(c) and self.last_wm_action < when:
                out.append(("a window the program activated stays minimised", caption))
        active = self.frames("active")
        if len(active) > 1:
            out.append(("more than one window active", [f["name"] for f in active]))
        for f in active:
            c = byname.get(f["name"])
            # A shaded window keeps its title bar on the screen, and may keep the focus.
            if c is not None and (not c["viewable"] or c["iconic"]) and "_NET_WM_STATE_SHADED" not in c["netstate"]:
                out.append(("the active window is not viewable", f["name"]))
        label = self.check_labels()
        if label:
            out.append(("the evaluation's labels differ from its description", label))
        return out

    def state(self):
        """What the program and the window manager show, for the log of a finding."""
        frames = [dict(name=f["name"], role=f["role"].value_nick, states=sorted(f["states"]), ext=f["ext"],
                       items=[(i["name"], i["desc"][:60], sorted(i["states"])) for i in f["items"][:6]])
                  for f in self.frames()]
        clients = [dict(name=c["name"], viewable=c["viewable"], iconic=c["iconic"], netstate=c["netstate"],
                        rect=(c["x"], c["y"], c["w"], c["h"])) for c in self.clients()]
        return dict(frames=frames, clients=clients, focus=self.x.input_focus())

    def confirm(self, problems):
        """A state seen in passing (a window on its way) is no finding: it must last 2 s without input."""
        time.sleep(2.0)
        self.snapshot()
        if self.snap is None:
            return False
        still = self.problems()
        kinds = {p[0] for p in still}
        for what, detail in problems:
            if what in kinds:
                self.find(what, detail=[d for w, d in still if w == what][0], state=self.state())
        return bool(kinds)

    # ----- choosing what to do -----
    def drill_frame(self):
        a = self.active_frame()
        return a if a and a["name"] in DRILLS else None

    def answer_for(self, frame):
        for i in frame["items"]:
            if i["role"] == pyatspi.ROLE_TEXT:
                m = re.match(r"^(\d+) mal (\d+)$", i["name"])
                if m:
                    return int(m[1]) * int(m[2])
                m = re.match(r"^(\d+) zum Quadrat$", i["name"])
                if m:
                    return int(m[1]) ** 2
        return None

    def step(self):
        r = self.rng
        t = now()
        if t > self.phase[1]:
            self.phase = ("drill", t + r.uniform(30, 120)) if self.phase[0] == "chaos" else ("chaos", t + r.uniform(5, 30))
            self.record(("obs", "phase"), phase=self.phase[0])
        box = self.boxes()
        drill = self.drill_frame()
        if self.phase[0] == "drill":
            if box and r.random() < 0.7:
                self.send_key(r.choice(["Return", "Escape", "space", "KP_Enter"]), [], why="close the box")
                return 0.3
            if drill and r.random() < 0.004:
                self.click_button(drill, "Zurück", why="end the drill early")
                return 0.5
            if drill and r.random() < 0.985:
                self.send_answer(drill)
                return r.uniform(0.1, 0.6)
            active = self.active_frame()
            if active and active["name"] == EVAL_CAPTION and r.random() < 0.5:
                if r.random() < 0.5:
                    self.send_key(r.choice(["Return", "space", "KP_Enter"]), [], why="close the evaluation")
                else:
                    self.click_button(active, "Zurück", why="close the evaluation")
                return 0.5
            if not drill and not box and r.random() < 0.5:
                self.start_drill()
                return 0.5
        return self.chaos()

    def chaos(self):
        r = self.rng
        x = r.random()
        if x < 0.0015:
            self.send_ender()
            return 1.0
        if x < 0.30:
            self.send_key(*self.random_key())
            return r.uniform(0.02, 0.3)
        if x < 0.40:
            drill = self.drill_frame()
            if drill:
                self.send_answer(drill)
            else:
                self.send_text(r.choice(JUNK + ["%d" % r.randint(0, 999)]))
            return r.uniform(0.05, 0.3)
        if x < 0.45:
            self.send_paste()
            return 0.2
        if x < 0.80:
            self.send_click()
            return r.uniform(0.05, 0.4)
        self.send_wm()
        return r.uniform(0.1, 0.5)

    def menu_active(self):
        a = self.active_frame()
        return a is not None and a["name"] == MAIN_CAPTION

    def random_key(self):
        r = self.rng
        while True:
            k, mods = r.choice(KEYS), list(r.choice(MODS))
            if r.random() < 0.05:
                k, mods = "F4", ["Alt_L"]
            if self.menu_active() or self.active_frame() is None:
                # The menu's "&Ende" may have the focus, and the window manager may give the menu the
                # focus at any moment: keep the keys that end the program out of the mix there.
                if k in MENU_ENDERS or (k == "F4" and "Alt_L" in mods):
                    continue
            if "Alt_L" in mods and k in ("e", "E"):
                continue
            return k, mods

    def send_key(self, k, mods, why=None):
        self.send("key", key=k, mods=mods, why=why)

    def send_text(self, text):
        if self.menu_active() and any(ch in "eE \n" for ch in text):
            text = "".join(ch for ch in text if ch not in "eE \n")
        self.send("text", text=text)

    def send_answer(self, drill):
        r = self.rng
        field = [i for i in drill["items"] if i["role"] == pyatspi.ROLE_TEXT and i["ext"][2] > 0]
        if field and "focused" not in field[0]["states"] and r.random() < 0.8:
            # The focus is elsewhere (Tab moved it to a button): a child clicks into the field.
            x, y, w, h = field[0]["ext"]
            self.send("click", x=x + w // 2, y=y + h // 2, button=1, double=False, window=drill["name"],
                      why="into the answer field")
        answer = self.answer_for(drill)
        x = r.random()
        right = answer is not None and x < 0.85
        if right:
            text = str(answer)
        elif x < 0.93:
            text = str(r.randint(0, 500))
        else:
            text = r.choice(JUNK)
        enter = r.choice(["Return", "Return", "KP_Enter"])
        self.send("answer", text=text, enter=enter, window=drill["name"], right=right)

    def send_paste(self):
        r = self.rng
        text = r.choice(PASTES)
        how = r.choice(["ctrl+v", "shift+insert", "middle"])
        if how == "middle":
            target = self.pick_target(field=True)
            if not target:
                return
            self.send("paste", text=text, how=how, x=target[0], y=target[1])
        else:
            self.send("paste", text=text, how=how)

    def pick_target(self, field=False):
        r = self.rng
        # Not a minimised window (unnamed): its last place shows another window now.
        frames = [f for f in self.frames("showing") if f["name"] != ""]
        if not frames:
            return None
        f = r.choice(frames)
        if f["name"] not in WINDOWS and f["role"] != pyatspi.ROLE_DIALOG and f["name"] not in self.odd_frames:
            self.odd_frames.add(f["name"])
            self.record(("obs", "a window of another kind"), name=f["name"], role=f["role"].value_nick, ext=f["ext"],
                        items=[(i["name"], i["role"].value_nick) for i in f["items"][:10]])
        items = [i for i in f["items"] if i["ext"][2] > 0 and i["ext"][3] > 0 and "showing" in i["states"]]
        if field:
            items = [i for i in items if i["role"] == pyatspi.ROLE_TEXT]
        if f["name"] == MAIN_CAPTION:
            items = [i for i in items if i["name"] != "Ende"]
        x, y, w, h = f["ext"]
        if items and (field or r.random() < 0.75):
            x, y, w, h = r.choice(items)["ext"]
        elif w <= 0 or h <= 0:
            return None
        return x + r.randrange(max(w, 1)), y + r.randrange(max(h, 1)), f["name"]

    def hits_ende(self, x, y):
        """Whether a click there may land on the menu's "&Ende", which may lie under another window
        or come back from being minimised (and then unnamed) at the place where it was."""
        for f in self.frames("showing"):
            for i in f["items"]:
                if i["name"] == "Ende" and f["name"] in (MAIN_CAPTION, ""):
                    self.ende = i["ext"]
        if self.ende is None:
            return False
        ex, ey, ew, eh = self.ende
        return ex - 8 <= x < ex + ew + 8 and ey - 8 <= y < ey + eh + 8

    def send_click(self):
        r = self.rng
        if r.random() < 0.2:
            self.frame_click()
            return
        target = self.pick_target()
        if not target or self.hits_ende(target[0], target[1]):
            return
        button = r.choice([1, 1, 1, 1, 1, 1, 3, 2])
        double = r.random() < 0.1
        self.send("click", x=target[0], y=target[1], button=button, double=double, window=target[2])

    def frame_click(self):
        """A click on a window's frame: its title bar, its buttons, its borders."""
        r = self.rng
        clients = [c for c in self.clients() if c["viewable"]]
        if not clients:
            return
        c = r.choice(clients)
        left, right, top, bottom = c["extents"]
        if top <= 0:
            return
        fx, fw = c["x"] - left, c["w"] + left + right
        if c["name"] == MAIN_CAPTION:
            fw = fw * 6 // 10  # the main window's frame buttons include close, which ends the program
        x, y = fx + r.randrange(max(fw, 1)), c["y"] - top + r.randrange(top)
        double = r.random() < 0.15  # a double click on a title bar maximises
        self.send("frameclick", x=x, y=y, double=double, window=c["name"])

    def send_wm(self):
        r = self.rng
        clients = self.clients()
        if not clients:
            return
        c = r.choice(clients)
        w = c["win"]
        action = r.choice(["activate", "activate", "activate", "move", "resize", "maximise", "unmaximise",
                           "minimise", "close", "shade"])
        if action == "close" and c["name"] == MAIN_CAPTION:
            action = "activate"
        width, height = self.x.screen_size()
        fields = {}
        if action in ("move", "resize"):
            x, y = r.randrange(-100, width - 100), r.randrange(0, height - 100)
            width, height = (r.randrange(50, 1200), r.randrange(50, 1000)) if action == "resize" else (c["w"], c["h"])
            fields = dict(x=x, y=y, width=width, height=height)
        self.send("wm", win=w, action=action, window=c["name"], **fields)

    def start_drill(self):
        """Clicks one of the menu's drill buttons, bringing the menu to the front first."""
        w = self.xwindow(MAIN_CAPTION)
        if w is None:
            return
        if not self.menu_active():
            self.send("wm", win=w, action="activate", window=MAIN_CAPTION, why="start a drill")
            time.sleep(0.3)
            self.snapshot()
        menu = [f for f in self.frames("showing") if f["name"] == MAIN_CAPTION]
        if not menu:
            return
        buttons = [i for i in menu[0]["items"] if i["name"] in MENU_BUTTONS and i["ext"][2] > 0]
        if not buttons:
            return
        button = self.rng.choice(buttons)
        # Now and then the drill of a minimised window: the menu must bring it back.
        iconic = [c["name"] for c in self.clients() if c["iconic"] and c["name"] in DRILLS]
        if iconic and self.rng.random() < 0.5:
            wanted = MENU_BUTTONS[DRILLS[self.rng.choice(iconic)] - 1]
            button = next((b for b in buttons if b["name"] == wanted), button)
        x, y, bw, bh = button["ext"]
        self.send("click", x=x + bw // 2, y=y + bh // 2, button=1, double=False, window=MAIN_CAPTION,
                  why="start a drill")

    def click_button(self, frame, name, why):
        buttons = [i for i in frame["items"] if i["name"] == name and i["ext"][2] > 0 and i["ext"][3] > 0]
        if not buttons:
            return
        x, y, bw, bh = buttons[0]["ext"]
        x, y = x + self.rng.randrange(bw), y + self.rng.randrange(bh)
        self.send("click", x=x, y=y, button=1, double=False, window=frame["name"], why=why)

    def send_ender(self):
        """An input that ends the program, now and then, to count the ends and restart."""
        how = self.rng.choice(["alt+e", "close the main window", "click on Ende"])
        if self.xwindow(MAIN_CAPTION) is not None:
            self.send("end", how=how)

    # ----- sending: the run's events and the replay's alike -----
    def send(self, ev, win=None, **fields):
        """Logs one event, counts it by its kind and sends it through the X server (win: the
        window a window-manager request goes to, else the one of that caption)."""
        self.event(ev, **fields)
        if ev in COUNTED:
            self.counts[COUNTED[ev]] += 1
        if fields.get("right"):
            self.counts["right_answers_typed"] += 1
        getattr(self, "put_" + ev)(fields, win)

    def put_key(self, e, win):
        if self.menu_active() and e["key"] in MENU_ENDERS:
            self.end_reason = "%s on the main menu" % e["key"]
            self.end_sent = now()
        self.key(e["key"], e["mods"])

    def put_text(self, e, win):
        self.type_text(e["text"])

    def put_answer(self, e, win):
        self.type_text(e["text"])
        self.key(e["enter"])

    def put_paste(self, e, win):
        self.paste_text(e["text"], "primary" if e["how"] == "middle" else "clipboard")
        if e["how"] == "middle":
            self.click(e["x"], e["y"], 2)
        elif e["how"] == "ctrl+v":
            self.key("v", ["Control_L"])
        else:
            self.key("Insert", ["Shift_L"])

    def put_click(self, e, win):
        for _ in range(2 if e.get("double") else 1):
            self.click(e["x"], e["y"], e.get("button", 1))

    def put_frameclick(self, e, win):
        self.put_click(e, win)
        self.last_wm_action = now()

    def put_wm(self, e, win):
        self.last_wm_action = now()
        w = win if win is not None else self.xwindow(e["window"])
        if w is None:
            return
        a = e["action"]
        if a == "activate":
            self.x.activate(w)
        elif a in ("move", "resize"):
            self.x.move_resize(w, e["x"], e["y"], e["width"], e["height"])
        elif a in ("maximise", "unmaximise"):
            self.x.change_state(w, xserver.STATE_ADD if a == "maximise" else xserver.STATE_REMOVE,
                                "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")
        elif a == "shade":
            self.x.change_state(w, xserver.STATE_TOGGLE, "_NET_WM_STATE_SHADED")
        elif a == "minimise":
            self.x.minimise(w)
        else:
            self.x.close_window(w)

    def put_end(self, e, win):
        how = e["how"]
        w = self.xwindow(MAIN_CAPTION)
        if w is None:
            return
        self.end_reason = how
        self.end_sent = now()
        if how == "close the main window":
            self.x.close_window(w)
            return
        self.x.activate(w)
        time.sleep(0.4)
        self.snapshot()
        if how == "alt+e":
            self.key("e", ["Alt_L"])
            return
        menu = [f for f in self.frames("showing") if f["name"] == MAIN_CAPTION]
        ende = [i for i in menu[0]["items"] if i["name"] == "Ende"] if menu else []
        if ende:
            x, y, bw, bh = ende[0]["ext"]
            self.click(x + bw // 2, y + bh // 2)

    # ----- the replay -----
    def idle_for(self, seconds):
        """Whether there is time for a look that takes up to this long: always in a run, in a
        replay when no input of the run falls due meanwhile (it would go late, in a burst)."""
        if self.replay is None:
            return True
        e = self.replay.peek()
        return e is None or e["t"] + self.replay_shift - self.t() > seconds

    def replay_step(self):
        """Sends the replayed run's next input once its time has come, its time counted from the
        start of the program that it went to."""
        e = self.replay.peek()
        if e is None:
            time.sleep(0.2)
            return
        if e.get("start"):
            if self.starts_matched < self.counts["program_starts"]:
                self.starts_matched += 1
                self.replay_shift = self.started_at - e["t"]
                self.replay.pop()
            elif self.t() - self.replay_shift - e["t"] > REPLAY_END_WAIT:
                # The run's program ended here, after an input that has not ended the replay's.
                self.record(("obs", "the run's program ended here"), t_run=e["t"])
                self.stop_program("where the run's program ended")
            else:
                time.sleep(0.1)
            return
        left = e["t"] + self.replay_shift - self.t()
        if left > 0:
            time.sleep(min(0.1, left))
            return
        # Late (the program slower to start or to answer than in the run): what follows keeps
        # its distance to this, rather than going at once in a burst.
        self.replay_shift -= left
        self.replay.pop()
        if e.get("poll"):
            self.poll()
            return
        fields = {k: v for k, v in e.items() if k not in ("t", "ev", "t_run")}
        self.send(e["ev"], t_run=e["t"], **fields)

    # ----- the run -----
    def running(self):
        """Whether the run goes on: for its seconds, a replay for as long as the run it repeats."""
        if self.replay is None:
            return now() - self.t0 < self.args.seconds
        return not self.replay.done(self.t() - self.replay_shift)

    def run(self):
        self.record(("run", "begin"), seed=self.args.seed, seconds=self.args.seconds, replay=self.args.replay)
        self.start_program()
        next_poll = now()
        while self.running():
            if self.proc.poll() is not None:
                self.program_ended()
                self.counts["restarts"] += 1
                self.start_program()
                next_poll = now()
                continue
            self.pump()
            if now() >= next_poll and not (self.replay and self.replay.polls):
                self.poll()
                next_poll = now() + self.rng.uniform(1.5, 3.5)
            if self.snap is None:
                time.sleep(0.2)
                self.snapshot(quiet=True)
                continue
            try:
                if self.replay is not None:
                    self.replay_step()
                    pause = 0
                else:
                    pause = self.step()
            except xerror.XError as ex:
                # A window that went away between looking and sending: the X server refuses.
                self.counts["x_errors"] += 1
                self.record(("obs", "X error"), error=str(ex)[:200])
                pause = 0.1
            self.pump()
            time.sleep(pause)
            if self.snap and now() - self.snap["at"] > 0.8 and self.idle_for(1.0):
                self.snapshot(quiet=True)
                self.count_boxes()
        self.pump()
        if not (self.replay and self.replay.polls):
            self.poll()
        self.stop_program()
        if self.clip is not None:
            self.clip.terminate()
            self.clip.wait()
        self.evaluator.stdin.close()
        self.evaluator.wait()
        summary = dict(seed=self.args.seed, seconds=round(now() - self.t0, 1), counts=self.counts, ends=self.ends,
                       max_atspi_call_ms=round(self.max_call_ms, 1), max_repaint_ms=round(self.max_repaint_ms, 1),
                       findings=self.findings)
        self.record(("run", "end"), summary=summary)
        with open(self.args.summary, "w") as f:
            json.dump(summary, f, ensure_ascii=False, indent=1)
        return 1 if self.findings else 0

    def count_boxes(self):
        """Counts each message box once, by the text on its button."""
        for b in self.boxes():
            key = (b["name"], tuple(i["desc"] for i in b["items"]))
            if key == getattr(self, "_last_box", None):
                continue
            self._last_box = key
            self.counts["time_over_boxes" if self.box_text(b) == "Time over!" else "error_boxes"] += 1
        if not self.boxes():
            self._last_box = None


def report(s):
    """The summary of a run, as lines for a reader."""
    c = s["counts"]
    return [
        "events sent %(events)d (keys %(keys)d, texts %(texts)d, answers %(answers)d, pastes %(pastes)d, "
        "clicks %(clicks)d, window-manager actions %(wm_actions)d)" % c,
        "drills begun %(drills_begun)d, Time over! boxes %(time_over_boxes)d (over another box %(nested_boxes)d), "
        "error boxes %(error_boxes)d" % c,
        "evaluation window activations (each end of a drill, and each click into it) %(evaluation_activations)d" % c,
        "evaluations seen %(evaluations_seen)d, checked against the logic %(evaluations_checked)d, "
        "mode unsure %(evaluations_mode_unsure)d" % c,
        "polls %(polls)d, repaint probes %(repaint_probes)d; program starts %(program_starts)d, "
        "ends %(program_ends)d" % c,
        "ends: %s" % s["ends"],
        "slowest AT-SPI call %s ms, slowest repaint %s ms" % (s["max_atspi_call_ms"], s["max_repaint_ms"]),
        "findings: %d" % len(s["findings"]),
    ] + ["   " + json.dumps(f, ensure_ascii=False) for f in s["findings"]]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--report", metavar="SUMMARY", help="print the summary of a run and do nothing else")
    p.add_argument("--seconds", type=float, help="how long the run lasts (a replay: as long as the run)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--program")
    p.add_argument("--evaluate")
    p.add_argument("--log", help="the event log, JSON lines")
    p.add_argument("--program-log")
    p.add_argument("--summary")
    p.add_argument("--replay", help="an event log to send again instead of random events")
    args = p.parse_args()
    if args.report:
        with open(args.report) as f:
            print("\n".join(report(json.load(f))))
        return
    for name in ("seconds", "program", "evaluate", "log", "program_log", "summary"):
        if getattr(args, name) is None:
            p.error("--%s is required" % name.replace("_", "-"))
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(3))
    monkey = Monkey(args)
    monkey.connect()
    sys.exit(monkey.run())


if __name__ == "__main__":
    main()
