#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program on a real X server under a window manager, driven by real X input.

    test_desktop.py PROGRAM [CASE ...]

Runs on $DISPLAY, which must have a window manager and an accessibility bus (xsession.sh gives
both). The cases are the methods of ProgramTest (test_CASE, "-" for "_"), each on the program
started afresh; ctest runs each as a test of its own (desktop_CASE). Each case prints one line,
"ok" or "FAILED" with what was seen; the exit status is 1 when any case failed. Without CASE
arguments every case runs, the time-over road (61 s) included; "darktheme" needs Qt's gtk3
platform theme and GTK's Adwaita theme.
"""

import os
import subprocess
import sys
import time
import unittest

import xdesk
from xdesk import Failure

MENU = "Zelm-Tafelflink  1.0"
SMALL = "Zelm-Tafelflink 1.0 - kleines Einmaleins"
BIG = "Zelm-Tafelflink 1.0 - großes Einmaleins"
SQUARES = "Zelm-Tafelflink 1.0 - Quadratzahlen"
EVALUATION = "Zelm-Tafelflink 1.0 - AUSWERTUNG"

# The designed outer frames (left, top, width, height), and the menu button of each drill.
DESIGN = {
    MENU: (182, 127, 582, 553),
    SMALL: (185, 128, 583, 550),
    BIG: (187, 129, 584, 552),
    SQUARES: (188, 129, 583, 552),
    EVALUATION: (184, 127, 636, 327),
}
BUTTON = {SMALL: "kleiner Einmaleins-Coach", BIG: "großer Einmaleins-Coach", SQUARES: "Quadratzahlen"}

ui = xdesk.Ui("tafelflink")
program_path = None
program = None


def start():
    global program
    program = xdesk.Program(program_path, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    menu = xdesk.window(MENU, timeout=10)
    # A window manager on a loaded machine (mutter draws in software) may take a while.
    xdesk.wait_for("the menu's focus", lambda: xdesk.has_focus(menu), timeout=15)
    xdesk.wait_for("the menu on the accessibility bus", lambda: ui.window(MENU), timeout=10)
    xdesk.calibrate(ui.window(MENU), menu)
    return menu


def stop():
    if program is not None:
        program.kill()


def control(title, name):
    """The control of a window with this accessible name (for labels: their text)."""
    for child in ui.children(ui.window(title)):
        if child.name == name:
            return child
    raise Failure(f"no '{name}' in '{title}'")


def frame_settled(win):
    """The outer frame once it has stopped changing (the window manager frames a new window and
    the program fits its size to the frame once)."""
    last = None
    for _ in range(40):
        rect = xdesk.frame_rect(win)
        if rect == last:
            return rect
        last = rect
        time.sleep(0.1)
    return last


def focus_on(title, timeout=3.0):
    """Waits until this window has the keyboard focus and is the window manager's active one."""
    win = xdesk.window(title)
    try:
        xdesk.wait_for(f"the focus on '{title}'", lambda: xdesk.has_focus(win), timeout)
    except Failure as failure:
        raise Failure(f"{failure}; the focus is on '{xdesk.focused_name()}'") from None
    return win


def open_drill(title):
    """A click on the drill's button in the menu; the drill window has the focus afterwards."""
    menu = xdesk.window(MENU)
    if not xdesk.has_focus(menu):
        xdesk.activate_as_task_bar(menu)
        focus_on(MENU)
    xdesk.click_on(control(MENU, BUTTON[title]))
    return focus_on(title)


def task(title):
    """The answer to the task the drill window shows, worked out from its labels."""
    texts = ui.texts(ui.window(title))
    # Layout order: heading, first operand, then "mal" and the second operand, or the raised 2.
    first = int(texts[1])
    if title == SQUARES:
        return first * first
    if texts[2] != "mal":
        raise Failure(f"unexpected labels {texts[:5]}")
    return first * int(texts[3])


def answer(title, text):
    """Types an answer into the focused answer field and presses Enter; waits for the next task."""
    before = ui.texts(ui.window(title))
    xdesk.type_text(text)
    xdesk.key("Return")
    # The labels change with the next task (or the result symbol's name, for an equal task).
    xdesk.wait_for("the next task", lambda: ui.texts(ui.window(title)) != before, timeout=2)


def answer_right(title, count=1):
    for _ in range(count):
        answer(title, str(task(title)))
        # The result symbol (a tick) is named for a screen reader.
        expect("richtig" in ui.texts(ui.window(title)), "no tick after a right answer")


def answer_wrong(title):
    answer(title, str(task(title) + 1))
    expect("falsch" in ui.texts(ui.window(title)), "no cross after a wrong answer")


def back(title):
    """A click on "Zurück" in a drill window; the evaluation opens with the focus."""
    xdesk.click_on(control(title, "Zurück"))
    return focus_on(EVALUATION)


def evaluation():
    """Tasks, right and wrong answers as the evaluation window shows them."""
    window = ui.window(EVALUATION)
    panel = [c for c in ui.children(window) if c.name == "Ergebnis"][0]
    texts = ui.texts(panel)
    # The panel holds caption and value by turns: "# Aufgaben:" 3, "richtig:" 2, "falsch:" 1, ...
    return int(texts[1]), int(texts[3]), int(texts[5])


def close_evaluation():
    xdesk.click_on(control(EVALUATION, "Zurück"))
    xdesk.wait_for("the evaluation to close", lambda: not shown(EVALUATION), 3)


def expect(condition, what):
    if not condition:
        raise Failure(what)


# --- the cases ----------------------------------------------------------------------------------


def controls_reach(title):
    """The right and the bottom edge of the rightmost and the lowest control shown in a window,
    relative to its client area, from AT-SPI; and the controls that stick out of the client area."""
    win = xdesk.window(title)
    cx, cy, cw, ch = xdesk.client_rect(win)
    right = bottom = 0
    outside = []
    for node in ui.children(ui.window(title)):
        if not xdesk.showing(node):
            continue
        x, y, w, h = xdesk.extents(node)
        if w <= 0 or h <= 0:
            continue
        right, bottom = max(right, x + w - cx), max(bottom, y + h - cy)
        # A pixel of rounding under a scale factor.
        if x < cx - 1 or y < cy - 1 or x + w > cx + cw + 1 or y + h > cy + ch + 1:
            outside.append(f"'{node.name}' {w}x{h}+{x - cx}+{y - cy}")
    return right, bottom, outside


def frame_as_designed(title, frame, scale=1.0):
    """What is wrong with a window's outer frame: every control shown must lie inside the client
    area, and each side of the frame is the design's, or longer where the window manager's frame
    leaves the design too little room, by just as much as the lowest or rightmost control needs."""
    right, bottom, outside = controls_reach(title)
    _, _, cw, ch = xdesk.client_rect(xdesk.window(title))
    wrong = [f"outside the client area {cw}x{ch}: {', '.join(outside)}"] if outside else []
    for side, seen, designed, reach, client in (("width", frame[2], DESIGN[title][2], right, cw),
                                                  ("height", frame[3], DESIGN[title][3], bottom, ch)):
        designed = round(designed * scale)
        if abs(seen - designed) <= 2:
            continue
        if seen < designed or abs(reach - client) > 2:
            wrong.append(f"{side} {seen}, designed {designed}, the controls reach {reach} of {client}")
    return "; ".join(wrong)


def case_frames():
    """Each of the five windows stands at its designed place (within 1 px) with its designed outer
    size, grown where the window manager's frame leaves too little room for its controls, which
    all lie inside the client area (X server and AT-SPI)."""
    seen = {MENU: frame_settled(xdesk.window(MENU))}
    wrong = {}
    for title in (SMALL, BIG, SQUARES):
        seen[title] = frame_settled(open_drill(title))
        wrong[title] = frame_as_designed(title, seen[title])
        back(title)
        if EVALUATION not in seen:
            seen[EVALUATION] = frame_settled(xdesk.window(EVALUATION))
            wrong[EVALUATION] = frame_as_designed(EVALUATION, seen[EVALUATION])
        close_evaluation()
    wrong[MENU] = frame_as_designed(MENU, seen[MENU])
    wrong.update({t: f"at {r[:2]}" for t, r in seen.items() if not xdesk.near(r[:2], DESIGN[t][:2])})
    wrong = {t: w for t, w in wrong.items() if w}
    expect(not wrong, f"frames differ from the design: {wrong}; seen {seen}")
    return "frames " + ", ".join(f"{r[2]}x{r[3]}+{r[0]}+{r[1]}" for r in seen.values())


def case_icon():
    """A freshly started menu, and then a drill window, carry the program's icon at 64 and 128 px
    (the menu gets it once its first screen stands)."""
    wanted = [(64, 64), (128, 128)]
    for title in (MENU, SMALL):
        win = xdesk.window(title) if title == MENU else open_drill(title)
        try:
            xdesk.wait_for(f"the icon of '{title}'", lambda: xdesk.icon_sizes(win) == wanted, timeout=5)
        except Failure:
            raise Failure(f"'{title}' gives the icons {xdesk.icon_sizes(win)}, not {wanted}") from None
    back(SMALL)
    close_evaluation()
    return f"icons {wanted} on the menu and '{SMALL}'"


def case_resize_move_hide_show():
    """A drill window resized by its frame's corner, then moved by its title bar, then closed and
    shown again from the menu keeps the size and the place the user gave it."""
    win = open_drill(SMALL)
    x, y, w, h = frame_settled(win)
    xdesk.drag(x + w - 1, y + h - 1, x + 760 - 1, y + 640 - 1)
    resized = frame_settled(win)
    expect(resized[2:] == (760, 640), f"resized to {resized}, not 760x640")
    xdesk.drag(x + 200, y + 8, x + 300, y + 48)
    moved = frame_settled(win)
    expect(moved == (x + 100, y + 40, 760, 640), f"after the move: {moved}")
    back(SMALL)
    close_evaluation()
    shown = frame_settled(open_drill(SMALL))  # a new X window: Qt makes one on every show
    expect(shown == moved, f"shown again at {shown}, was {moved}")
    # The controls hang on the top-left corner.
    zx, zy, _, _ = xdesk.extents(control(SMALL, "Zurück"))
    cx, cy, _, _ = xdesk.client_rect(xdesk.window(SMALL))
    expect((zx - cx, zy - cy) == (24, 448), f"'Zurück' at {zx - cx},{zy - cy}")
    back(SMALL)
    close_evaluation()
    return f"resized and moved to {moved}, shown again at {shown}"


def case_maximise():
    """Maximised by a double click on its title bar, a drill window fills the screen and stays
    so, also when closed and shown again; restored, it has its size from before."""
    win = open_drill(BIG)
    before = frame_settled(win)
    screen = xdesk.screen_size()
    xdesk.double_click(before[0] + 250, before[1] + 8)
    xdesk.wait_for("the maximised state", lambda: xdesk.maximized(win))
    time.sleep(1.0)  # a window that snaps back does so within this time
    full = frame_settled(win)
    expect(xdesk.maximized(win) and full[2:] == screen, f"maximised: {full}, {xdesk.net_wm_state(win)}")
    back(BIG)
    close_evaluation()
    win = open_drill(BIG)
    xdesk.wait_for("the maximised state after showing again", lambda: xdesk.maximized(win))
    again = frame_settled(win)
    expect(again[2:] == screen, f"shown again: {again}")
    xdesk.double_click(again[0] + 250, again[1] + 8)
    xdesk.wait_for("the restored state", lambda: not xdesk.maximized(win))
    restored = frame_settled(win)
    expect(xdesk.near(restored, before), f"restored to {restored}, was {before}")
    back(BIG)
    close_evaluation()
    return f"maximised {full}, shown again {again}, restored {restored}"


def case_road():
    """Menu, drill, two right and one wrong answer typed, "Zurück": the evaluation has the focus
    and counts 3 tasks, 2 right, 1 wrong; "Zurück" there gives the focus back to the menu."""
    open_drill(SMALL)
    answer_right(SMALL)
    answer_wrong(SMALL)
    answer_right(SMALL)
    back(SMALL)
    counts = evaluation()
    expect(counts == (3, 2, 1), f"evaluation shows {counts}")
    expect(ui.focused(ui.window(EVALUATION)).name == "Zurück", "the focus is not on 'Zurück'")
    close_evaluation()
    focus_on(MENU)
    return f"evaluation {counts}"


def case_click_starts_fresh_drill():
    """A click into a drill window from another of the program's windows starts a fresh drill:
    the answers before the click are not counted."""
    win = open_drill(SQUARES)
    answer_right(SQUARES, 2)
    # The menu's heading is left of the drill window, which stands a few pixels to the right.
    menu = xdesk.frame_rect(xdesk.window(MENU))
    drill = xdesk.frame_rect(win)
    xdesk.drag(drill[0] + 250, drill[1] + 8, drill[0] + 250 + 300, drill[1] + 8)  # uncover the menu
    xdesk.click(menu[0] + 100, menu[1] + 40)
    focus_on(MENU)
    x, y, w, h = xdesk.client_rect(win)
    xdesk.click(x + 500, y + 120)  # on the window's background, right of the clock
    focus_on(SQUARES)
    answer_right(SQUARES)
    back(SQUARES)
    counts = evaluation()
    expect(counts == (1, 1, 0), f"evaluation shows {counts}, not the one answer after the click")
    close_evaluation()
    return f"evaluation {counts}"


def case_task_bar_activation():
    """The menu activated through the window manager (_NET_ACTIVE_WINDOW from a pager, as a task
    bar or Alt+Tab sends it) shortly after a drill window opened keeps the focus."""
    results = []
    for delay in (0.05, 0.4, 1.2):
        menu = xdesk.window(MENU)
        xdesk.click_on(control(MENU, BUTTON[SMALL]))
        # Open: shown with the focus. Activating a menu that still has the focus would be
        # nothing the X server or the program can tell from no action at all.
        focus_on(SMALL)
        time.sleep(delay)
        xdesk.activate_as_task_bar(menu)
        focus_on(MENU)
        time.sleep(2.5)  # past any time in which the program might take the focus back
        expect(xdesk.has_focus(menu), f"after {delay} s: the focus went to {xdesk.input_focus():#x}")
        results.append(f"{delay} s")
    xdesk.activate_as_task_bar(xdesk.window(SMALL))
    focus_on(SMALL)
    back(SMALL)
    close_evaluation()
    return "the menu kept the focus when activated " + ", ".join(results) + " after the drill opened"


def title_bar_ink(win):
    """The pixels of a window's title bar that stand out from their row's ground (text, buttons,
    icon), as a set of (x, y) from the frame's top-left corner."""
    x, y, w, _ = xdesk.frame_rect(win)
    top = xdesk.frame_extents(win)[2]
    picture = xdesk.Picture((x, y, w, top))
    ink = set()
    for row in range(picture.height):
        pixels = [picture.pixel(col, row) for col in range(picture.width)]
        ground = xdesk.luminance(max(set(pixels), key=pixels.count))
        ink.update((col, row) for col, p in enumerate(pixels) if abs(xdesk.luminance(p) - ground) > 0.12)
    return ink


def title_ink(title):
    """The ink of a title as the window manager draws it in the title bar of a focused window wide
    enough for it: what differs between the title bars of two such windows, one with this title
    and one with a blank; as a set of (x, y) from the text's left edge."""
    bars = []
    for name in (title, " "):
        plain = xdesk.PlainWindow(name, 700, 80)
        try:
            win = xdesk.window(name)
            xdesk.activate_as_task_bar(win)
            xdesk.wait_for(f"the focus on the window '{name}'", lambda: xdesk.has_focus(win))
            frame_settled(win)
            time.sleep(0.3)  # painted as focused
            bars.append(title_bar_ink(win))
        finally:
            plain.close()
    named, blank = bars
    columns = {x for x, _ in named ^ blank}
    expect(columns, f"the window manager draws no title '{title}'")
    left, right = min(columns), max(columns)
    return {(x - left, y) for x, y in named if left <= x <= right}


def title_shown(box, text_ink):
    """Whether the box's title bar shows the whole title (its ink found there, but for a few
    pixels of the anti-aliasing)."""
    bar = title_bar_ink(box)
    width = max(x for x, _ in text_ink) + 1
    best = 0
    for dx in range(0, max((x for x, _ in bar), default=0) - width + 2):
        for dy in (-1, 0, 1):
            best = max(best, sum((x + dx, y + dy) in bar for x, y in text_ink))
    return best >= 0.95 * len(text_ink), best / len(text_ink)


BOX_TITLE = "tafelflink"


# The Motif hints (_MOTIF_WM_HINTS: flags, functions, decorations, ...): which fields count, and
# their bits. A set ALL bit turns the other bits of its field into exclusions.
MWM_FUNCTIONS, MWM_DECORATIONS = 0x1, 0x2
MWM_FUNC = {"all": 0x1, "resize": 0x2, "move": 0x4, "minimize": 0x8, "maximize": 0x10, "close": 0x20}
MWM_DECOR = {"all": 0x1, "border": 0x2, "resizeh": 0x4, "title": 0x8, "menu": 0x10, "minimize": 0x20,
             "maximize": 0x40}


def motif_wrong(win):
    """What the window's Motif hints, as the X server holds them, do not say of a box: a title bar
    with a close button, to be moved and closed, neither minimised nor maximised."""
    hints = xdesk.numbers(win, "_MOTIF_WM_HINTS")
    if len(hints) < 3:
        return f"Motif hints {hints}"
    flags, functions, decorations = hints[:3]
    wrong = []
    if not flags & MWM_FUNCTIONS or functions & MWM_FUNC["all"]:
        wrong.append("Motif functions unrestricted")
    else:
        wrong += [f"Motif function {n}" for n in ("minimize", "maximize") if functions & MWM_FUNC[n]]
        wrong += [f"no Motif function {n}" for n in ("move", "close") if not functions & MWM_FUNC[n]]
    if not flags & MWM_DECORATIONS or decorations & MWM_DECOR["all"]:
        wrong.append("Motif decorations unrestricted")
    else:
        wrong += [f"Motif decoration {n}" for n in ("minimize", "maximize") if decorations & MWM_DECOR[n]]
        wrong += [f"no Motif decoration {n}" for n in ("title", "border") if not decorations & MWM_DECOR[n]]
    return ", ".join(wrong)


def box_as_a_dialog(box, owner, text_ink):
    """What is wrong with a box as the window manager holds it: a dialog, transient for the window
    it belongs to, whose Motif hints ask for neither minimise nor maximise, with no maximise on
    offer (_NET_WM_ALLOWED_ACTIONS) under openbox, metacity and kwin_x11 and no minimise under
    metacity; and its whole title shown in the title bar (under openbox and metacity, where the
    root window gives a picture). openbox 3.6 takes only the title, handle and border decorations
    and the move and resize functions from the Motif hints: it offers minimising to every dialog
    and minimises its window with it, and draws a maximise button that does nothing on a window
    of fixed size. kwin_x11 ignores the Motif hints' minimise too."""
    wrong = []
    types = xdesk.atoms(box, "_NET_WM_WINDOW_TYPE")
    if types[:1] != ["_NET_WM_WINDOW_TYPE_DIALOG"]:
        wrong.append(f"type {types}")
    if xdesk.transient_for(box) != owner:
        wrong.append(f"transient for {xdesk.transient_for(box):#x}, not {owner:#x}")
    motif = motif_wrong(box)
    if motif:
        wrong.append(motif)
    wm = os.environ.get("TAFEL_DESKTOP_WM", "")
    if wm in ("openbox", "metacity", "kwin"):
        offered = set(xdesk.atoms(box, "_NET_WM_ALLOWED_ACTIONS"))
        refused = {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}
        if wm == "metacity":
            refused.add("_NET_WM_ACTION_MINIMIZE")
        if offered & refused:
            wrong.append(f"offers {sorted(offered & refused)}")
    if text_ink is not None:
        shown, part = title_shown(box, text_ink)
        if not shown:
            wrong.append(f"{part:.0%} of its title shown, in a frame {xdesk.frame_rect(box)[2]} px wide")
    return "; ".join(wrong)


def box_minimised(box, owner):
    """Where the window manager offers minimising a box (openbox, kwin_x11), what is wrong after
    the box is minimised as its title bar's button does it (WM_CHANGE_STATE): the box, which blocks
    the whole program, is to stand on the screen again with the focus, and so is its window, which
    openbox minimises with it. None where minimising is not on offer."""
    if "_NET_WM_ACTION_MINIMIZE" not in xdesk.atoms(box, "_NET_WM_ALLOWED_ACTIONS"):
        return None
    xdesk.minimise(box)

    def standing():
        return all(xdesk.mapped(w) and "_NET_WM_STATE_HIDDEN" not in xdesk.net_wm_state(w) for w in (box, owner))

    try:
        xdesk.wait_for("the box and its window back", standing, 3)
        focus_on(BOX_TITLE)
    except Failure as failure:
        return f"{failure}: box {sorted(xdesk.net_wm_state(box))}, its window {sorted(xdesk.net_wm_state(owner))}"
    return ""


def box_title_ink():
    """The title's ink where the box's title bar is checked in pixels, else None."""
    if os.environ.get("TAFEL_DESKTOP_WM", "") in ("openbox", "metacity"):
        return title_ink(BOX_TITLE)
    return None


def case_error_box():
    """After the error box for an answer that is no number, the focus is back in the drill, the
    next answers count, and no fresh drill was started."""
    text_ink = box_title_ink()
    drill = open_drill(SMALL)
    answer_right(SMALL)
    xdesk.type_text("7a")
    xdesk.key("Return")
    box = focus_on(BOX_TITLE)
    time.sleep(0.3)  # painted
    as_dialog = box_as_a_dialog(box, drill, text_ink)
    expect(not as_dialog, f"the error box: {as_dialog}")
    minimised = box_minimised(box, drill)
    expect(not minimised, f"the error box minimised: {minimised}")
    xdesk.key("Return")
    xdesk.wait_for("the error box to close", lambda: not xdesk.mapped(box), 3)
    focus_on(SMALL)
    xdesk.key("ctrl+a", "BackSpace")
    answer_right(SMALL)
    back(SMALL)
    counts = evaluation()
    expect(counts == (2, 2, 0), f"evaluation shows {counts}")
    close_evaluation()
    again = "" if minimised is None else "; back on the screen when minimised"
    return f"a dialog of the drill{' showing its title' if text_ink else ''}{again}; focus back after the box; evaluation {counts}"


def case_time_over():
    """A drill left to run out: "Time over!" after 61 s, then the evaluation with the focus and
    the counts of the drill (so no fresh drill started when the focus came back)."""
    text_ink = box_title_ink()
    drill = open_drill(SQUARES)
    started = time.monotonic()
    answer_right(SQUARES, 2)
    answer_wrong(SQUARES)
    box = xdesk.window(BOX_TITLE, timeout=70)
    elapsed = time.monotonic() - started
    said = [t for t in ui.texts(ui.window(BOX_TITLE)) if t and t != "OK"]
    focus_on(BOX_TITLE)
    time.sleep(0.3)  # painted
    as_dialog = box_as_a_dialog(box, drill, text_ink)
    expect(not as_dialog, f"the box {said}: {as_dialog}")
    xdesk.key("Return")
    xdesk.wait_for("the box to close", lambda: not xdesk.mapped(box), 3)
    focus_on(EVALUATION)
    counts = evaluation()
    expect(counts == (3, 2, 1), f"evaluation shows {counts}")
    expect(ui.focused(ui.window(EVALUATION)).name == "Zurück", "the focus is not on 'Zurück'")
    expect(not shown(SQUARES), "the drill window is still shown")
    close_evaluation()
    focus_on(MENU)
    return f"box {said} after {elapsed:.1f} s; evaluation {counts} with the focus"


def case_rolled_up():
    """A drill window rolled up (shaded) through the window manager, then started again from the
    menu: it is unrolled, neither shaded nor hidden (_NET_WM_STATE), in front with the focus, the
    answer field focused, and a fresh drill runs in it."""
    win = open_drill(BIG)
    answer_right(BIG)
    # As the title bar's menu does it: the request to the window manager (_NET_WM_STATE).
    xdesk.shade(win)
    xdesk.wait_for("the rolled-up state", lambda: "_NET_WM_STATE_SHADED" in xdesk.net_wm_state(win))
    rolled = sorted(xdesk.net_wm_state(win))
    xdesk.activate_as_task_bar(xdesk.window(MENU))
    focus_on(MENU)
    xdesk.click_on(control(MENU, BUTTON[BIG]))
    try:
        focus_on(BIG)
    except Failure as failure:
        raise Failure(f"{failure}; the drill window's state {sorted(xdesk.net_wm_state(win))}") from None
    state = xdesk.net_wm_state(win)
    expect(not state & {"_NET_WM_STATE_SHADED", "_NET_WM_STATE_HIDDEN"}, f"still {sorted(state)}")
    expect(xdesk.window(BIG) == win, "another window than the rolled-up one")
    focused = ui.focused(ui.window(BIG))
    expect(focused is not None and focused.getRole() == xdesk.pyatspi.ROLE_TEXT,
           f"the focus is on {focused.getRoleName() + ' ' + focused.name if focused else 'nothing'}, not in the answer field")
    top = xdesk.stacking()[-1]
    expect(top == win, f"the window on top is {top:#x}, not the drill window")
    answer_right(BIG)
    back(BIG)
    counts = evaluation()
    expect(counts == (1, 1, 0), f"evaluation shows {counts}, not the fresh drill's one answer")
    close_evaluation()
    return f"rolled up {rolled}, then started: unrolled, in front, answer field focused; evaluation {counts}"


def shown(title):
    try:
        xdesk.window(title, 0.2)
        return True
    except Failure:
        return False


def case_access_key():
    """A typed E, with Shift, with Caps Lock or plain, on the focused "Ende" ends the program; in
    the help text it is a typed letter and ends nothing."""
    seen = []
    for keys in (["shift+e"], ["Caps_Lock", "e", "Caps_Lock"], ["e"]):
        if not program.running():
            start()
        xdesk.key(*keys)
        expect(program.ended(5), f"{'+'.join(keys)} on 'Ende' did not end the program")
        seen.append(" ".join(keys))
    start()
    xdesk.click_on(control(MENU, "Hilfe"))
    memo = control(MENU, "Anleitung")
    xdesk.wait_for("the help text", lambda: xdesk.showing(memo))
    xdesk.click_on(memo)
    xdesk.wait_for("the focus in the help text", lambda: ui.focused(ui.window(MENU)).name == "Anleitung")
    xdesk.key("shift+e", "e")
    time.sleep(0.5)
    expect(program.running(), "a typed E in the help text ended the program")
    return "ended by " + ", ".join(seen) + "; typed into the help text it ends nothing"


def ink_on(node, inset=2):
    """Ink, background and their contrast of what an accessible object shows, from pixels."""
    x, y, w, h = xdesk.extents(node)
    picture = xdesk.Picture((x + inset, y + inset, w - 2 * inset, h - 2 * inset))
    ink, background = xdesk.ink_and_background(picture.pixels((0, 0, picture.width, picture.height)))
    return ink, background, xdesk.contrast(ink, background)


def dark_ink_on_light(what, measured):
    ink, background, ratio = measured
    expect(xdesk.luminance(ink) < 0.1 and xdesk.luminance(background) > 0.5 and ratio >= 7,
           f"{what}: ink {ink} on {background}, contrast {ratio:.1f}")
    return f"{what} ink {ink} on {background} {ratio:.1f}:1"


def case_dark_theme():
    """Under a dark desktop theme (GTK's Adwaita dark through Qt's gtk3 platform theme) the help
    text, the menu's heading, the task and the error box are dark ink on light ground, and the
    focus marks on "Ende" and the error box's "OK" stand out, measured in the pixels on the screen."""
    global program
    stop()
    program = xdesk.Program(program_path, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_QPA_PLATFORMTHEME": "gtk3",
                                           "GTK_THEME": "Adwaita:dark"})
    focus_on(MENU, timeout=10)
    xdesk.wait_for("the menu on the accessibility bus", lambda: ui.window(MENU), timeout=10)
    said = [marked("focus mark on Ende", MENU, "Ende")]
    xdesk.click_on(control(MENU, "Hilfe"))
    memo = control(MENU, "Anleitung")
    xdesk.wait_for("the help text", lambda: xdesk.showing(memo))
    time.sleep(0.3)  # painted
    said.append(dark_ink_on_light("help text", ink_on(memo, inset=4)))
    said.append(dark_ink_on_light("heading", ink_on(control(MENU, "Wähle dein Trainingsprogramm"))))
    open_drill(SMALL)
    time.sleep(0.3)
    drill = ui.children(ui.window(SMALL))
    said.append(dark_ink_on_light("task", ink_on(drill[1], inset=0)))
    xdesk.type_text("x")
    xdesk.key("Return")
    focus_on("tafelflink")
    time.sleep(0.3)
    text = [c for c in ui.children(ui.window("tafelflink")) if c.name.startswith("'x'")][0]
    said.append(dark_ink_on_light("error box", ink_on(text, inset=0)))
    said.append(marked("focus mark on OK", "tafelflink", "OK"))
    xdesk.key("Return")
    focus_on(SMALL)
    return "; ".join(said)


def focus_mark(node, title):
    """The focus mark on a button, from pixels: on each side of the face, the line a few pixels in
    where the most pixels stand out by 3 : 1 or more from the face next to them, two pixels
    further in, where the face is even (it is a gradient from top to bottom, so the neighbour is
    taken in the same row).
    Returns the least share of such pixels over the four sides, the darkest of them, the face
    beside it and their contrast. A side that the window's client area cuts off (a title bar
    taller than the design allows for) is left out."""
    x, y, w, h = xdesk.extents(node)
    picture = xdesk.Picture((x, y, w, h))
    cx, cy, cw, ch = xdesk.client_rect(xdesk.window(title))
    shown = min(h, cy + ch - y)

    def side(points):
        """The best of the lines 2 to 8 pixels in from one edge, as (share, ink, face)."""
        best = (0.0, None, None)
        for inset in range(2, 9):
            triples = [(picture.pixel(*line), picture.pixel(*inner), picture.pixel(*beyond))
                       for line, inner, beyond in points(inset)]
            pairs = [(p, q) for p, q, r in triples if xdesk.contrast(q, r) < 1.5]
            marks = [(p, q) for p, q in pairs if xdesk.contrast(p, q) >= 3]
            if pairs and len(marks) / len(pairs) > best[0]:
                ink, face = min(marks, key=lambda m: xdesk.luminance(m[0]))
                best = (len(marks) / len(pairs), ink, face)
        return best

    # Each side's line, short of the corners where the sides meet the bevel.
    across, down = range(10, w - 10), range(10, h - 10)
    sides = [side(lambda i: [((c, i), (c, i + 2), (c, i + 3)) for c in across]),
             side(lambda i: [((i, r), (i + 2, r), (i + 3, r)) for r in down if r < shown]),
             side(lambda i: [((w - 1 - i, r), (w - 3 - i, r), (w - 4 - i, r)) for r in down if r < shown])]
    if shown == h:
        sides.append(side(lambda i: [((c, h - 1 - i), (c, h - 3 - i), (c, h - 4 - i)) for c in across]))
    share, ink, face = min(sides, key=lambda s: s[0])
    if ink is None:
        return 0.0, None, None, 0.0, shown < h
    return share, ink, face, xdesk.contrast(ink, face), shown < h


def marked(what, title, name):
    """A focus mark on the button: a dotted line has about every second pixel inked, all round
    (fewer where a scale factor such as 1.25 rounds the dots)."""
    time.sleep(0.3)  # painted
    share, ink, face, ratio, cut = focus_mark(control(title, name), title)
    expect(share >= 0.3 and ratio >= 3,
           f"{what}: no focus mark, {share:.0%} of the line marked, {ink} on {face} {ratio:.1f}:1")
    return f"{what} {share:.0%} {ratio:.1f}:1" + (" (its foot cut off by the frame)" if cut else "")


def unmarked(what, title, name):
    share, ink, face, _, _ = focus_mark(control(title, name), title)
    expect(share < 0.2, f"{what} shows a focus mark without the focus: {share:.0%}, {ink} on {face}")


def tab_to(title, name, most=4):
    """Tab until the control of this name has the focus."""
    for _ in range(most):
        focused = ui.focused(ui.window(title))
        if focused is not None and focused.name == name:
            return
        xdesk.key("Tab")
        time.sleep(0.1)
    raise Failure(f"Tab does not reach '{name}' in '{title}'")


def case_focus_mark():
    """From the first screen on, before any key is pressed, the focused button shows a focus mark
    inside its face that stands out from it by 3 : 1 or more; Tab takes it from button to button
    round the menu, and the drill's and the evaluation's "Zurück" and the error box's "OK" show
    it too. Buttons without the focus show none."""
    said = [marked("Ende at start", MENU, "Ende")]
    unmarked("Hilfe", MENU, "Hilfe")
    previous = "Ende"
    for name in ("Quadratzahlen", "großer Einmaleins-Coach", "kleiner Einmaleins-Coach", "Hilfe", "Ende"):
        xdesk.key("Tab")
        xdesk.wait_for(f"the focus on '{name}'", lambda: ui.focused(ui.window(MENU)).name == name, 2)
        said.append(marked(name, MENU, name))
        unmarked(previous, MENU, previous)
        previous = name
    open_drill(SMALL)
    xdesk.type_text("x")
    xdesk.key("Return")
    focus_on("tafelflink")
    said.append(marked("error box OK", "tafelflink", "OK"))
    xdesk.key("Return")
    focus_on(SMALL)
    xdesk.key("ctrl+a", "BackSpace")
    unmarked("drill Zurück", SMALL, "Zurück")
    tab_to(SMALL, "Zurück")
    said.append(marked("drill Zurück", SMALL, "Zurück"))
    xdesk.key("Return")
    focus_on(EVALUATION)
    said.append(marked("evaluation Zurück", EVALUATION, "Zurück"))
    close_evaluation()
    return "; ".join(said)


# --- the user's choice after the program hid a window or closed a box ---------------------------

# How the user picks the menu: a click into it, the task bar (_NET_ACTIVE_WINDOW from a pager) or
# Alt+Tab; and how long after the program's step. TAFEL_FOCUS_TRIALS=diagonal tries each way at
# one of the delays (click 0.1 s, task bar 0.3 s, Alt+Tab 0.8 s), "full" every way at every delay,
# and a list such as "click@0.1,taskbar@0.3" those trials. The time-over case, at 61 s a trial,
# takes the diagonal unless TAFEL_FOCUS_TRIALS_TIMEOVER says otherwise.
WAYS = ("click", "taskbar", "alttab")
DELAYS = (0.1, 0.3, 0.8)


def trials(time_over=False):
    if time_over:
        mode = os.environ.get("TAFEL_FOCUS_TRIALS_TIMEOVER", "diagonal")
    else:
        mode = os.environ.get("TAFEL_FOCUS_TRIALS", "full")
    if mode == "full":
        return [(way, delay) for way in WAYS for delay in DELAYS]
    if mode == "diagonal":
        return list(zip(WAYS, DELAYS))
    return [(t.split("@")[0], float(t.split("@")[1])) for t in mode.split(",")]


def menu_aside():
    """The menu dragged down and to the right, clear of where the drill and evaluation windows
    stand, so that a click can reach it; the point to click in it."""
    menu = xdesk.window(MENU)
    x, y, w, h = frame_settled(menu)
    xdesk.drag(x + 250, y + 8, x + 250 + 508, y + 8 + 333)
    if frame_settled(menu)[:2] == (x, y):
        # GNOME's Wayland session sees no X input on its frames: moved by the window manager,
        # which takes its time on a loaded machine.
        xdesk.move_frame(menu, x + 508, y + 333)
        try:
            xdesk.wait_for("the menu moved", lambda: xdesk.frame_rect(menu)[:2] != (x, y), 3)
        except Failure:
            pass  # said below
    x, y, w, h = frame_settled(menu)
    point = x + w - 40, y + h - 40  # the background, right of the buttons and below the help text
    covered = [t for t, (l, t_, wd, ht) in DESIGN.items() if t != MENU and l <= point[0] < l + wd and t_ <= point[1] < t_ + ht]
    expect(not covered, f"the menu was not moved aside: {x},{y}")
    return point


def choose_menu(way, point):
    if way == "click":
        xdesk.click(*point)
    elif way == "taskbar":
        xdesk.activate_as_task_bar(xdesk.window(MENU))
    elif way == "alttab":
        # The switcher goes on releasing Alt, to the window focused before the present one.
        xdesk.key("alt+Tab")
    else:
        raise Failure(f"no way '{way}'")


def focus_lost(win, seconds):
    """Watches the focus for this long; the name of the first other window that had it, or None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not xdesk.has_focus(win):
            time.sleep(0.05)  # the focus may be passing through the window manager's own window
            if not xdesk.has_focus(win):
                return xdesk.focused_name() or "none"
        time.sleep(0.05)
    return None


def user_choice_stands(step, way, delay, point):
    """step() is the program's step (it returns when the step is done); delay seconds later the
    user picks the menu. The menu gets the focus and keeps it for the next 2 s."""
    began = step()
    wait = began + delay - time.monotonic()
    if wait > 0:
        time.sleep(wait)
    sent = time.monotonic() - began
    choose_menu(way, point)
    menu = xdesk.window(MENU)
    try:
        xdesk.wait_for("the menu's focus", lambda: xdesk.has_focus(menu), 3)
    except Failure:
        raise Failure(f"{way} at {sent:.2f} s: the menu never got the focus, '{xdesk.focused_name()}' has it") from None
    reached = time.monotonic() - began
    lost = focus_lost(menu, 2.0)
    expect(lost is None, f"{way} at {sent:.2f} s: the menu had the focus at {reached:.2f} s, then '{lost}'")
    return f"{way} {sent:.2f}->{reached:.2f}"


def case_focus_after_evaluation():
    """Right after "Zurück" in a drill (the evaluation appears, the drill window hides), the user
    picks the menu: it keeps the focus."""
    point = menu_aside()
    said = []
    for way, delay in trials():
        open_drill(SMALL)
        zurueck = xdesk.center(control(SMALL, "Zurück"))

        def step():
            xdesk.click(*zurueck)
            return time.monotonic()

        said.append(user_choice_stands(step, way, delay, point))
        close_evaluation()
    return "menu kept (way sent->focused, s): " + ", ".join(said)


def case_focus_after_error_box():
    """Right after the error box closed (the drill window has the focus back), the user picks the
    menu: it keeps the focus."""
    point = menu_aside()
    said = []
    for way, delay in trials():
        open_drill(SMALL)
        xdesk.type_text("7a")
        xdesk.key("Return")
        box = focus_on("tafelflink")

        def step():
            xdesk.key("Return")
            return time.monotonic()

        said.append(user_choice_stands(step, way, delay, point))
        expect(not xdesk.mapped(box), "the error box is still open")
    back(SMALL)
    close_evaluation()
    return "menu kept (way sent->focused, s): " + ", ".join(said)


def case_focus_after_time_over():
    """Right after "Time over!" closed (the evaluation appears, the drill window hides), the user
    picks the menu: it keeps the focus. A 61 s drill per trial, so one delay for each way."""
    point = menu_aside()
    said = []
    for way, delay in trials(time_over=True):
        open_drill(SQUARES)
        box = xdesk.window("tafelflink", timeout=70)
        focus_on("tafelflink")

        def step():
            xdesk.key("Return")
            return time.monotonic()

        said.append(user_choice_stands(step, way, delay, point))
        expect(not xdesk.mapped(box), "the box is still open")
        close_evaluation()
    return "menu kept (way sent->focused, s): " + ", ".join(said)


# --- small screens ------------------------------------------------------------------------------


# Where each window's frame stands on each screen, by its usable area (and the scale factor): at
# its designed place where it fits, else flush with the edge of the area that it would cross.
# A "bottom" is the frame's lower edge, so that a frame that the window manager makes taller
# than designed stands higher by as much.
def _places(*edges):
    return dict(zip((MENU, SMALL, BIG, SQUARES, EVALUATION), edges))


PLACES = {
    "1280x1024": _places(dict(left=182, top=127), dict(left=185, top=128), dict(left=187, top=129),
                         dict(left=188, top=129), dict(left=184, top=127)),
    "1024x600": _places(dict(left=182, bottom=600), dict(left=185, bottom=600), dict(left=187, bottom=600),
                        dict(left=188, bottom=600), dict(left=184, top=127)),
    # 1024 x 600 with a 40 px panel at the bottom
    "1024x560": _places(dict(left=182, bottom=560), dict(left=185, bottom=560), dict(left=187, bottom=560),
                        dict(left=188, bottom=560), dict(left=184, top=127)),
    # 1366 x 768 at QT_SCALE_FACTOR=1.25: the design's places times 1.25
    "1366x768@1.25": _places(dict(left=228, bottom=768), dict(left=231, bottom=768), dict(left=234, bottom=768),
                             dict(left=235, bottom=768), dict(left=230, top=159)),
}


def screen_key(area, scale):
    x, y, w, h = area
    return f"{w}x{h}" + ("" if scale == 1 else f"@{scale:g}") + ("" if (x, y) == (0, 0) else f"+{x}+{y}")


def misplaced(frame, place):
    """The edges of a frame (x, y, width, height) that are more than 2 px off the place's."""
    x, y, w, h = frame
    edges = dict(left=x, top=y, right=x + w, bottom=y + h)
    return {edge: edges[edge] for edge, at in place.items() if abs(edges[edge] - at) > 2}


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah


def case_fit_screen():
    """Each window's frame lies inside the usable area: at its designed place where it fits,
    otherwise moved by the least distance; the controls keep their places in the window. Also the
    error box."""
    scale = float(os.environ.get("QT_SCALE_FACTOR", "1"))
    area = xdesk.work_area()
    seen = {MENU: frame_settled(xdesk.window(MENU))}
    wrong = {MENU: frame_as_designed(MENU, seen[MENU], scale)}
    for title in (SMALL, BIG, SQUARES):
        seen[title] = frame_settled(open_drill(title))
        wrong[title] = frame_as_designed(title, seen[title], scale)
        if title == SMALL:
            zx, zy, _, _ = xdesk.extents(control(SMALL, "Zurück"))
            cx, cy, _, _ = xdesk.client_rect(xdesk.window(SMALL))
            expect(xdesk.near((zx - cx, zy - cy), (24 * scale, 448 * scale), 2), f"'Zurück' at {zx - cx},{zy - cy}")
            xdesk.type_text("x")
            xdesk.key("Return")
            box = focus_on("tafelflink")
            seen["error box"] = frame_settled(box)
            xdesk.key("Return")
            focus_on(SMALL)
        back(title)
        if EVALUATION not in seen:
            seen[EVALUATION] = frame_settled(xdesk.window(EVALUATION))
            wrong[EVALUATION] = frame_as_designed(EVALUATION, seen[EVALUATION], scale)
        close_evaluation()
    outside = {t: r for t, r in seen.items() if not inside(r, area)}
    expect(not outside, f"outside the usable area {area}: {outside}")
    wrong = {t: w for t, w in wrong.items() if w}
    expect(not wrong, f"frames differ from the design: {wrong}")
    # Device pixels are rounded from the scaled design: a pixel or two either way. The size is
    # the one checked above (the design's, or grown for the controls).
    places = PLACES.get(screen_key(area, scale))
    expect(places, f"no places known for the screen {screen_key(area, scale)}")
    wrong = {t: (misplaced(r, places[t]), places[t]) for t, r in seen.items() if t in places and misplaced(r, places[t])}
    expect(not wrong, f"frames not at their places on {screen_key(area, scale)} (seen, expected): {wrong}")
    return f"area {area[2]}x{area[3]}+{area[0]}+{area[1]}: " + ", ".join(
        f"{t.split(' - ')[-1]} {r[2]}x{r[3]}+{r[0]}+{r[1]}" for t, r in seen.items())



# Where the menu stands once a 40 px panel has come, by the usable area that it leaves.
DOCKED = {"1280x984": dict(left=182, top=127), "1024x560": dict(left=182, bottom=560)}


def case_dock_arrives():
    """A panel that appears at the bottom of the screen while the menu is shown (a change of the
    screen's usable area) moves the menu by the least distance into the area that is left."""
    menu = xdesk.window(MENU)
    before = frame_settled(menu)
    dock = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "dock.py"), "40"],
                            stdout=subprocess.DEVNULL)
    try:
        full = xdesk.screen_size()
        area = xdesk.wait_for("the panel's strut", lambda: (a := xdesk.work_area())[3] == full[1] - 40 and a)
        xdesk.wait_for("the menu inside the area", lambda: inside(xdesk.frame_rect(menu), area))
        after = frame_settled(menu)
        expect(inside(after, area), f"menu at {after}, outside {area}")
        # Where the area left holds the menu it stays; else it moves up onto the panel.
        place = DOCKED.get(screen_key(area, 1.0))
        expect(place, f"no place known for the menu in the area {area}")
        expect(after[2:] == before[2:] and not misplaced(after, place), f"menu at {after}, not at {place}")
    finally:
        dock.terminate()
        dock.wait()
    return f"menu {before[2]}x{before[3]}+{before[0]}+{before[1]} -> +{after[0]}+{after[1]} for the area {area}"


class ProgramTest(unittest.TestCase):
    """The cases, each on a program started afresh; a case passes by giving what it saw."""

    failureException = Failure

    def setUp(self):
        self.said = ""
        start()

    def tearDown(self):
        stop()

    def test_frames(self):
        self.said = case_frames()

    def test_icon(self):
        self.said = case_icon()

    def test_resize(self):
        self.said = case_resize_move_hide_show()

    def test_maximise(self):
        self.said = case_maximise()

    def test_road(self):
        self.said = case_road()

    def test_click(self):
        self.said = case_click_starts_fresh_drill()

    def test_taskbar(self):
        self.said = case_task_bar_activation()

    def test_errorbox(self):
        self.said = case_error_box()

    def test_rolledup(self):
        self.said = case_rolled_up()

    def test_timeover(self):
        self.said = case_time_over()

    def test_accesskey(self):
        self.said = case_access_key()

    def test_darktheme(self):
        self.said = case_dark_theme()

    def test_focusmark(self):
        self.said = case_focus_mark()

    def test_fitscreen(self):
        self.said = case_fit_screen()

    def test_dockarrives(self):
        self.said = case_dock_arrives()

    def test_focus_evaluation(self):
        self.said = case_focus_after_evaluation()

    def test_focus_errorbox(self):
        self.said = case_focus_after_error_box()

    def test_focus_timeover(self):
        self.said = case_focus_after_time_over()


def case_of(test):
    return test._testMethodName[len("test_"):].replace("_", "-")


class Result(unittest.TextTestResult):
    """One line per case, "ok" or "FAILED" with what it saw, as the desktop stage shows them."""

    def startTest(self, test):
        self.began = time.monotonic()
        super().startTest(test)

    def line(self, test, verdict, said):
        self.stream.writeln(f"  {verdict:7} {case_of(test):10} {time.monotonic() - self.began:5.1f} s  {said}")
        self.stream.flush()

    def addSuccess(self, test):
        super().addSuccess(test)
        self.line(test, "ok", test.said)

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self.line(test, "FAILED", err[1])

    def addError(self, test, err):
        super().addError(test, err)
        self.line(test, "FAILED", f"{type(err[1]).__name__}: {err[1]}")


def main():
    global program_path
    program_path = sys.argv[1]
    every = [case_of(t) for t in unittest.defaultTestLoader.loadTestsFromTestCase(ProgramTest)]
    names = sys.argv[2:] or every
    unknown = [n for n in names if n not in every]
    if unknown:
        sys.exit(f"no such case: {' '.join(unknown)}")
    suite = unittest.TestSuite(ProgramTest("test_" + n.replace("-", "_")) for n in names)
    result = unittest.TextTestRunner(stream=sys.stdout, resultclass=Result, verbosity=0).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
