#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""Minimised windows come back when the program needs them, under a real window manager: the
monkey found drills that started in a minimised window, out of sight, and a minimised box that
blocked every window of the program while it stayed off the screen.

    tst_shown_again.py PROGRAM

Runs on $DISPLAY with a window manager and an accessibility bus (tests/desktop/xsession.sh), on
the desktop tests' driver (tests/desktop/test_desktop.py). Exit status 1 when a case failed.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import test_desktop as desk  # noqa: E402
import xdesk  # noqa: E402
from xdesk import Failure  # noqa: E402


def minimise(title):
    win = xdesk.window(title)
    xdesk.minimise(win)
    xdesk.wait_for(f"'{title}' minimised", lambda: not xdesk.mapped(win))
    return win


def back_on_screen(win, title):
    xdesk.wait_for(f"'{title}' back on the screen", lambda: xdesk.mapped(win), timeout=3)
    desk.expect("_NET_WM_STATE_HIDDEN" not in xdesk.net_wm_state(win), f"'{title}' no longer hidden")
    desk.focus_on(title)


def case_drill_button():
    """The menu's button of a minimised drill window brings it back, with its fresh drill."""
    desk.open_drill(desk.SMALL)
    win = minimise(desk.SMALL)
    menu = xdesk.window(desk.MENU)
    xdesk.activate_as_task_bar(menu)
    desk.focus_on(desk.MENU)
    xdesk.click_on(desk.control(desk.MENU, desk.BUTTON[desk.SMALL]))
    back_on_screen(win, desk.SMALL)
    desk.answer_right(desk.SMALL)
    desk.back(desk.SMALL)
    desk.close_evaluation()
    return "shown again, answered, ended"


def case_evaluation():
    """The end of a drill brings a minimised evaluation window back, with the drill's results."""
    desk.open_drill(desk.SQUARES)
    desk.back(desk.SQUARES)
    win = minimise(desk.EVALUATION)
    desk.open_drill(desk.SQUARES)
    desk.answer_right(desk.SQUARES, 2)
    xdesk.click_on(desk.control(desk.SQUARES, "Zurück"))
    back_on_screen(win, desk.EVALUATION)
    desk.expect(desk.evaluation() == (2, 2, 0), f"the evaluation reads 2, 2, 0: {desk.evaluation()}")
    desk.close_evaluation()
    return "shown again with 2, 2, 0"


def case_box():
    """A box does not stay minimised: it blocks every window of the program."""
    desk.open_drill(desk.SMALL)
    before = desk.task(desk.SMALL)
    xdesk.type_text("abc")
    xdesk.key("Return")
    box = xdesk.window("tafelflink")
    desk.focus_on("tafelflink")
    xdesk.minimise(box)
    time.sleep(0.5)
    back_on_screen(box, "tafelflink")
    xdesk.key("Return")
    xdesk.wait_for("the box to close", lambda: not xdesk.mapped(box), timeout=3)
    desk.focus_on(desk.SMALL)
    desk.expect(desk.task(desk.SMALL) == before, "the drill behind the box went on with its task")
    xdesk.key("ctrl+a")
    xdesk.key("BackSpace")
    desk.answer_right(desk.SMALL)
    desk.back(desk.SMALL)
    desk.expect(desk.evaluation() == (1, 1, 0), f"the evaluation reads 1, 1, 0: {desk.evaluation()}")
    desk.close_evaluation()
    return "back on the screen, closed by Enter, drill went on"


def case_box_elsewhere():
    """A box minimised while another program has the focus comes back without taking it."""
    desk.open_drill(desk.SMALL)
    xdesk.type_text("abc")
    xdesk.key("Return")
    box = xdesk.window("tafelflink")
    desk.focus_on("tafelflink")
    other = xdesk.PlainWindow("Nachbarprogramm", 300, 80)
    try:
        xdesk.wait_for("the other program's window", lambda: xdesk.mapped(other.id))
        xdesk.activate_as_task_bar(other.id)
        xdesk.wait_for("the focus on the other program", lambda: xdesk.has_focus(other.id), timeout=3)
        xdesk.minimise(box)
        time.sleep(0.5)
        xdesk.wait_for("'tafelflink' back on the screen", lambda: xdesk.mapped(box), timeout=3)
        # Longer than the program and the window manager take to hand the focus anywhere.
        time.sleep(1.0)
        # openbox itself takes the focus from the other program when it minimises the box's
        # window with the box, and gives it to the box coming back.
        kept = xdesk.has_focus(other.id)
        if os.environ.get("TAFEL_DESKTOP_WM", "") != "openbox":
            desk.expect(kept, "the other program kept the focus")
        xdesk.activate_as_task_bar(box)
        desk.focus_on("tafelflink")
        xdesk.key("Return")
        xdesk.wait_for("the box to close", lambda: not xdesk.mapped(box), timeout=3)
        desk.focus_on(desk.SMALL)
    finally:
        other.close()
    desk.back(desk.SMALL)
    desk.close_evaluation()
    return "back on the screen, " + ("the other program kept the focus" if kept else "the focus taken by openbox")


CASES = {"drill": case_drill_button, "evaluation": case_evaluation, "box": case_box, "box-elsewhere": case_box_elsewhere}


def main():
    desk.program_path = sys.argv[1]
    failed = 0
    try:
        desk.start()
        for name, case in CASES.items():
            began = time.monotonic()
            try:
                if not desk.program.running():
                    desk.start()
                said = case()
                print(f"  ok      {name:10} {time.monotonic() - began:5.1f} s  {said}", flush=True)
            except (Failure, LookupError, RuntimeError) as error:
                failed += 1
                print(f"  FAILED  {name:10} {time.monotonic() - began:5.1f} s  {error}", flush=True)
                desk.stop()
                desk.start()
    finally:
        desk.stop()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
