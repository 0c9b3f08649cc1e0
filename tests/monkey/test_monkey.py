#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""The monkey's own bookkeeping (monkey.py) without an X server: that a replay sends what the run
sent, at the run's times after each start of the program, counts it as the run did, and judges
the window manager's states as the run does."""

import argparse
import json
import os
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monkey  # noqa: E402

DRILL = "Zelm-Tafelflink 1.0 - kleines Einmaleins"


class Clock:
    """monkey.now(): a time that moves on by step at each reading, and by each sleep."""

    def __init__(self, start=0.0, step=0.0):
        self.time, self.step = start, step
        self.sleeps = []

    def __call__(self):
        self.time += self.step
        return self.time - self.step

    def sleep(self, seconds):
        if seconds < 0:
            raise ValueError("sleep length must be non-negative")
        self.sleeps.append(seconds)
        self.time += seconds


class FakeX:
    """In place of the X server: each request, as (name, arguments...), in sent."""

    def __init__(self, sent):
        self.sent = sent

    def __getattr__(self, name):
        return lambda *args: self.sent.append((name, *args))


class Desk(monkey.Monkey):
    """The monkey with the X server replaced by a list of what it would have been sent."""

    def __init__(self, folder, name, replay=None, clients=()):
        args = argparse.Namespace(seed=1, seconds=100, log=os.path.join(folder, name), replay=replay)
        super().__init__(args)
        self.sent = []
        self.x = FakeX(self.sent)
        self.snap = dict(frames=[], at=monkey.now())
        self.fake_clients = list(clients)
        OPENED.append(self)

    def paste_text(self, text, selection):
        self.sent.append(("paste", text, selection))

    def xwindow(self, caption):
        return caption

    def clients(self):
        return self.fake_clients

    def snapshot(self, quiet=False):
        self.snap = dict(frames=self.snap["frames"], at=monkey.now())


OPENED = []


def tearDownModule():
    for m in OPENED:
        m.log.close()
        if m.replay:
            m.replay.file.close()


def log_of(folder, *runs):
    """A run's event log: each item a program start or an input, (t, ev, fields)."""
    path = os.path.join(folder, "run.jsonl")
    with open(path, "w") as f:
        f.write(json.dumps(dict(t=0, run="begin", seconds=runs[-1][0] + 5)) + "\n")
        for t, ev, fields in runs:
            r = dict(t=t, program="start", pid=1) if ev == "start" else dict(t=t, poll=1) if ev == "poll" else \
                dict(t=t, ev=ev, **fields)
            f.write(json.dumps(r) + "\n")
        f.write(json.dumps(dict(t=runs[-1][0] + 6, run="end")) + "\n")
    return path


class ReplayTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.clock = Clock()
        for target, fake in (("monkey.now", self.clock), ("time.sleep", self.clock.sleep)):
            p = mock.patch(target, fake)
            p.start()
            self.addCleanup(p.stop)

    def replay(self, path, restarts=(), steps=2000, **kw):
        """Replays the log, starting the program anew at each time in restarts as the run loop does."""
        m = Desk(self.folder, "replay.jsonl", replay=path, **kw)
        m.counts["program_starts"] = 1
        restarts = list(restarts)
        for _ in range(steps):
            if restarts and m.t() >= restarts[0]:
                restarts.pop(0)
                m.counts["program_starts"] += 1
                m.started_at = m.t()
            if not m.running():
                break
            m.replay_step()
        return m

    def test_an_event_due_between_two_readings_of_the_clock_is_sent(self):
        # The event falls due after the first reading of the clock and before the second.
        path = log_of(self.folder, (0, "start", {}), (1.0, "key", dict(key="a", mods=[])))
        m = Desk(self.folder, "replay.jsonl", replay=path)
        m.counts["program_starts"] = 1
        m.replay_step()  # the program's start
        self.clock.time, self.clock.step = 0.97, 0.04
        m.replay_step()
        m.replay_step()
        self.assertEqual(m.sent, [("key", "a", [])])
        self.assertTrue(all(s >= 0 for s in self.clock.sleeps))

    def test_the_replay_sends_and_counts_what_the_run_sent(self):
        run = Desk(self.folder, "run.jsonl")
        run.record(("run", "begin"), seconds=1)
        run.record(("program", "start"), pid=1)
        run.send_key("Tab", ["Shift_L"])
        run.send("answer", text="56", enter="KP_Enter", window=DRILL, right=True)
        run.send("answer", text="abc", enter="Return", window=DRILL, right=False)
        run.send("paste", text="12", how="middle", x=5, y=6)
        run.send("click", x=1, y=2, button=3, double=True, window=DRILL)
        run.send("frameclick", x=3, y=4, double=False, window=DRILL)
        run.send("wm", win=DRILL, action="move", window=DRILL, x=-50, y=10, width=400, height=300)
        run.send("end", how="alt+e")
        run.send_text("x1")
        run.record(("run", "end"))
        run.log.close()
        m = self.replay(run.args.log)
        self.assertEqual(m.sent, run.sent)
        m.counts["program_starts"] -= 1  # the one that the replay helper counts
        self.assertEqual(m.counts, run.counts)
        self.assertEqual(m.counts["clicks"], 2)
        self.assertEqual(m.counts["right_answers_typed"], 1)

    def test_the_program_is_restarted_where_the_run_restarted_it(self):
        # The run ended the program at 10 s and had it again at 12 s; the replay's takes until
        # 20 s. The input 3 s after the restart goes 3 s after the replay's restart.
        path = log_of(self.folder, (0, "start", {}), (10, "end", dict(how="close the main window")),
                      (12, "start", {}), (15, "key", dict(key="b", mods=[])))
        self.clock.step = 0.001
        m = self.replay(path, restarts=[20])
        self.assertEqual(m.sent, [("close_window", monkey.MAIN_CAPTION), ("key", "b", [])])
        self.assertEqual(m.end_reason, "close the main window")
        sent_at = [r["t"] for r in map(json.loads, open(m.args.log)) if r.get("ev") == "key"]
        self.assertAlmostEqual(sent_at[0], 23, delta=0.2)

    def test_the_replay_looks_where_the_run_looked(self):
        # A look takes time (up to 2 s in which a state must last): the inputs after it wait.
        path = log_of(self.folder, (0, "start", {}), (1, "key", dict(key="a", mods=[])), (3, "poll", {}),
                      (5.5, "key", dict(key="b", mods=[])))
        self.clock.step = 0.001
        looks = []
        with mock.patch.object(Desk, "poll", lambda m: (looks.append(m.t()), self.clock.sleep(2))):
            m = self.replay(path)
        self.assertEqual([round(t) for t in looks], [3])
        sent_at = [r["t"] for r in map(json.loads, open(m.args.log)) if r.get("ev") == "key"]
        self.assertEqual([round(t, 1) for t in sent_at], [1, 5.5])

    def test_inputs_after_a_late_one_keep_their_distance_to_it(self):
        # The replay's program takes 3 s longer to answer the first input (a look that lasts).
        path = log_of(self.folder, (0, "start", {}), (1, "poll", {}), (1.5, "key", dict(key="a", mods=[])),
                      (1.7, "key", dict(key="b", mods=[])))
        self.clock.step = 0.001
        with mock.patch.object(Desk, "poll", lambda m: self.clock.sleep(3.2)):
            m = self.replay(path)
        sent_at = [r["t"] for r in map(json.loads, open(m.args.log)) if r.get("ev") == "key"]
        self.assertAlmostEqual(sent_at[1] - sent_at[0], 0.2, delta=0.05)
        self.assertAlmostEqual(sent_at[0], 4.2, delta=0.05)

    def test_the_replay_looks_only_where_no_input_falls_due(self):
        path = log_of(self.folder, (0, "start", {}), (1, "key", dict(key="a", mods=[])), (4, "key", dict(key="b", mods=[])))
        m = Desk(self.folder, "replay.jsonl", replay=path)
        m.counts["program_starts"] = 1
        m.replay_step()
        for at, idle in ((0.5, False), (1.5, True), (2.5, True), (3.5, False)):
            self.clock.time = at
            if at > 1:
                m.replay_step()  # the first key
            with self.subTest(at=at):
                self.assertEqual(m.idle_for(1.0), idle)

    def test_a_program_that_the_run_ended_and_the_replay_did_not_is_closed(self):
        path = log_of(self.folder, (0, "start", {}), (10, "end", dict(how="alt+e")), (12, "start", {}),
                      (15, "key", dict(key="b", mods=[])))
        self.clock.step = 0.001
        with mock.patch.object(Desk, "stop_program") as stop:
            self.replay(path)
        stop.assert_called_with("where the run's program ended")


def client(iconic, netstate=()):
    return dict(win=DRILL, id=1, name=DRILL, viewable=not iconic, iconic=iconic, netstate=list(netstate),
                x=0, y=0, w=10, h=10, extents=[0, 0, 0, 0])


class StaysMinimisedTest(unittest.TestCase):
    """A window the program has activated must not be left minimised, unless the monkey asked the
    window manager for something since."""

    def findings(self, c, replayed=None):
        folder = tempfile.mkdtemp()
        m = Desk(folder, "run.jsonl", clients=[c])
        m.activated = [(monkey.now() - 3, DRILL)]
        if not c["iconic"]:
            m.snap["frames"] = [dict(name=DRILL, role=monkey.pyatspi.ROLE_FRAME, states={"visible", "showing"},
                                     ext=(0, 0, 10, 10), items=[])]
        if replayed:
            with open(os.path.join(folder, "log.jsonl"), "w") as f:
                f.write(json.dumps(dict(t=0, ev="wm", action=replayed, window=DRILL)) + "\n")
            m.replay = monkey.ReplayLog(os.path.join(folder, "log.jsonl"))
            m.replay_step()
        return [what for what, _ in m.problems()]

    def test_cases(self):
        stays = ["a window the program activated stays minimised"]
        for name, c, replayed, expected in [
            ("minimised", client(True), None, stays),
            ("minimised by a replayed request", client(True), "minimise", []),
            ("shaded by a replayed request", client(True, ["_NET_WM_STATE_SHADED"]), "shade", []),
            ("rolled up, which metacity marks iconic", client(True, ["_NET_WM_STATE_SHADED"]), None, []),
            ("on the screen", client(False), None, []),
        ]:
            with self.subTest(name):
                self.assertEqual(self.findings(c, replayed), expected)


class DrillsBegunTest(unittest.TestCase):
    def test_a_beginning_told_twice_is_one_drill(self):
        clock = Clock(start=10.0)
        with mock.patch("monkey.now", clock):
            m = Desk(tempfile.mkdtemp(), "run.jsonl")
            for at, caption in ((10.0, DRILL), (10.03, DRILL), (10.2, DRILL), (20.0, DRILL),
                                (20.02, "Zelm-Tafelflink 1.0 - Quadratzahlen")):
                clock.time = at
                m.drill_begun(caption)
        self.assertEqual(m.counts["drills_begun"], 3)
        self.assertEqual(m.mode, 3)


class ReportTest(unittest.TestCase):
    def test_the_summary_reads_in_lines(self):
        counts = {k: 0 for k in ("events", "keys", "texts", "answers", "pastes", "clicks", "wm_actions",
                                 "drills_begun", "time_over_boxes", "nested_boxes", "error_boxes",
                                 "evaluation_activations", "evaluations_seen", "evaluations_checked",
                                 "evaluations_mode_unsure", "polls", "repaint_probes", "program_starts",
                                 "program_ends")}
        counts.update(events=7, keys=3)
        lines = monkey.report(dict(counts=counts, ends={"alt+e": 1}, max_atspi_call_ms=3.5,
                                   max_repaint_ms=20.0, findings=[dict(t=1, what="ä")]))
        self.assertEqual(lines[0], "events sent 7 (keys 3, texts 0, answers 0, pastes 0, clicks 0, "
                                   "window-manager actions 0)")
        self.assertEqual(lines[-2:], ["findings: 1", '   {"t": 1, "what": "ä"}'])


if __name__ == "__main__":
    unittest.main()
