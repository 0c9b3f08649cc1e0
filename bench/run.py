# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""The benchmark runner, started by scripts/bench.sh on its own DISPLAY.

The program, the floors and their drivers are started by turns, the order swapped each run, and
watched from outside (X server, /proc); with what the drivers print and strace's and callgrind's
counts they make the tables of docs/performance.md, which explains them.
"""

import collections
import glob
import math
import os
import select
import signal
import sys
import time

from Xlib import X
from Xlib.ext import damage

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import xserver  # noqa: E402

# Every figure stands beside the same figure of the floors.
PROGRAM, FLOOR, DESIGN = 0, 1, 2
SIDE_NAMES = ("Tafelflink", "floor", "design floor")
# CLOCK_MONOTONIC, which the drivers read too.
now_ns = time.monotonic_ns
# The children's output files.
TEMP = f"/tmp/bench-{os.getpid()}-"


class Client:
    """A top-level window since the last reset; painted once on the screen and 9/10 of it drawn."""

    def __init__(self, window, width, height):
        self.window, self.width, self.height = window, width, height
        # The window manager's, once reparented; its borders are not in the area drawn.
        self.frame = 0
        self.mapped_ns = self.frame_mapped_ns = self.painted_ns = self.damaged_area = 0

    def on_screen_ns(self):
        """0 until both it and its frame are mapped."""
        return max(self.mapped_ns, self.frame_mapped_ns) if self.mapped_ns and self.frame_mapped_ns else 0


class Watch:
    """The X server watched from outside a program, which needs no hook: the top-level windows it
    makes, when framed and mapped, when painted (DAMAGE reports every drawing); clicks into them by XTEST."""

    def __init__(self):
        self.server = xserver.XServer()
        self.x = self.server.d
        # The errors of requests on windows already gone.
        self.x.set_error_handler(lambda *_: None)
        if not self.x.has_extension("DAMAGE") or not self.x.has_extension("XTEST"):
            raise RuntimeError("the X server lacks the DAMAGE or the XTEST extension")
        self.x.damage_query_version()
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.reset()

    def reset(self):
        """The windows seen so far forgotten, and the events of any made while nobody read."""
        self.clients, self.queue = [], []
        self.x.sync()
        while self.x.pending_events():
            self.x.next_event()

    def pump_until(self, done, deadline_ns):
        """Events until done() holds (True) or the deadline (False), timed by their read, as handling
        them is slower."""
        while not done():
            if not self.queue:
                # pending_events() reads without blocking.
                read_ns = now_ns()
                self.queue = [(self.x.next_event(), read_ns) for _ in range(self.x.pending_events())]
            if self.queue:
                self.handle(*self.queue.pop(0))
            elif (left := deadline_ns - now_ns()) <= 0:
                return False
            else:
                select.select([self.x.fileno()], [], [], min(left / 1e9 + 0.001, 0.1))
        return True

    def mapped(self):
        """The windows that a window manager framed, in the order of their mapping."""
        return sorted((c for c in self.clients if c.frame and c.on_screen_ns()), key=lambda c: c.mapped_ns)

    def pid(self, window):
        """The process that owns the window, by _NET_WM_PID."""
        try:
            return self.server.pid(window)
        except xserver.WindowGone:
            return 0

    def click(self, window, x, y):
        """A left click inside the window, through the server's input."""
        self.server.click_in(window, x, y)

    def find(self, window, frame=False):
        return next((c for c in self.clients if (c.frame if frame else c.window.id) == window.id), None)

    def own(self, e):
        """Events about a window itself (not its children) carry it as window and event."""
        return self.find(e.window) if e.event.id == e.window.id else None

    def handle(self, e, now):
        if e.type == self.x.extension_event.DamageNotify:
            self.x.damage_subtract(e.damage)
            if (client := self.find(e.drawable)) and client.on_screen_ns():
                client.damaged_area += e.area.width * e.area.height
                if not client.painted_ns and client.damaged_area * 10 >= client.width * client.height * 9:
                    client.painted_ns = now
        elif e.type == X.CreateNotify and e.parent.id == self.root.id and not self.find(e.window):
            self.clients.append(Client(e.window, e.width, e.height))
            e.window.change_attributes(event_mask=X.StructureNotifyMask)
            e.window.damage_create(damage.DamageReportRawRectangles)
            self.x.flush()
        elif e.type == X.ReparentNotify and (client := self.own(e)) and e.parent.id != self.root.id:
            # A window hidden again goes back to the root and keeps its frame here, and with it
            # its place in the order of mapping.
            client.frame = e.parent.id
        elif e.type == X.MapNotify:
            if client := self.own(e):
                client.mapped_ns = client.mapped_ns or now
            elif (framed := self.find(e.window, True)) and not framed.frame_mapped_ns:
                framed.frame_mapped_ns = now
        elif e.type == X.ConfigureNotify and (client := self.own(e)):
            client.width, client.height = e.width, e.height


# The options by name, all needed: scripts/bench.sh gives each mode's.
opt = {}
# Per figure and side, a value per run (NaN: none); the lists: each side's of the last run.
figures, lists = {}, {}
# A comment -> the runs that printed it.
comments = collections.Counter()
# The tables are printed all the same, and the runner says so.
failures = []


def fail(text):
    print(f"  {text}", file=sys.stderr)
    failures.append(text)


def add(prefix, side, result, run=0):
    """A measurement's figures, named prefix + name, into its run; a measurement gives a dict, empty
    where it failed: a list of values by figure, the comments by "#"."""
    for c in result.pop("#", []):
        comments[f"{SIDE_NAMES[side]}: {c}"] += 1
    for name, values in result.items():
        if len(values) > 1:
            lists.setdefault(prefix + name, [[], [], []])[side] = values
            continue
        series = figures.setdefault(prefix + name, [[], [], []])
        for v in series:
            v.extend([math.nan] * (run + 1 - len(v)))
        series[side][run] = values[0]


def spawn(args, out="/dev/null"):
    """Its pid, or -1; BENCH_T0_NS is the clock read last before its start."""
    stdout = (os.POSIX_SPAWN_OPEN, 1, out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    stdin = (os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0)
    os.environ["BENCH_T0_NS"] = str(now_ns())
    try:
        return os.posix_spawn(args[0], args, os.environ, file_actions=[stdout, stdin])
    except OSError:
        return -1


def wait(pid):
    """0 if it ended well; a child that never started has no status (and kill(-1) is all)."""
    return os.waitpid(pid, 0)[1] if pid > 0 else -1


def stop(pid, sig=signal.SIGTERM):
    if pid > 0:
        os.kill(pid, sig)
        wait(pid)


def read(path, remove=False):
    """A file's text, "" where there is none (its process or thread ended); a child's output read once."""
    try:
        with open(path, errors="replace") as f:
            text = f.read()
        if remove:
            os.remove(path)
        return text
    except OSError:
        return ""


def drive(driver, args):
    """A driver run to its end: "name value…" lines and "# " comments."""
    out = TEMP + driver
    ran = wait(spawn([f"{opt['--bin']}/{driver}", *args], out)) == 0
    result = {"#": []}
    for line in read(out, True).splitlines():
        if line.startswith("# "):
            result["#"].append(line[2:])
        elif len(f := line.split()) > 1:
            result.setdefault(f[0], []).extend(map(float, f[1:]))
    if not ran:
        fail(f"{driver} {args[0]} failed")
    return result if ran else {}


def threads(pid):
    """Processor time (schedstat) and context switches, voluntary or not, of every thread of a process."""
    tasks = glob.glob(f"/proc/{pid}/task/*")
    cpu_ms = sum(int((read(f"{t}/schedstat") or "0").split()[0]) / 1e6 for t in tasks)
    lines = [line for t in tasks for line in read(f"{t}/status").splitlines()]
    return cpu_ms, sum(int(line.split(":")[1]) for line in lines if "voluntary_ctxt_switches:" in line)


def status_kb(pid, field):
    """A field of /proc/PID/status in KiB ("VmRSS:", "VmHWM:")."""
    lines = read(f"/proc/{pid}/status").splitlines()
    return next((float(line.split()[1]) for line in lines if line.startswith(field)), math.nan)


def idle(pid, at):
    """Over the idle stretch, all threads: their processor time and context switches."""
    before = threads(pid)
    time.sleep(int(opt["--idle-ms"]) / 1000)
    after = threads(pid)
    return {at + "_cpu_ms": [after[0] - before[0]], at + "_switches": [after[1] - before[1]]}


def syscalls(pid, at):
    """Instead, counted by strace -f -c over the idle stretch: the calls by name, and the total."""
    out = TEMP + "strace"
    tracer = spawn(["/usr/bin/strace", "-q", "-f", "-c", "-U", "calls,name", "-o", out, "-p", str(pid)])
    time.sleep(int(opt["--idle-ms"]) / 1000)
    stop(tracer, signal.SIGINT)
    calls = [f for f in map(str.split, read(out, True).splitlines()) if len(f) == 2 and f[0][0].isdigit()]
    # strace prints the total among the calls, but none where there were none.
    return {at + "_total": [0]} | {f"{at}_{name}": [float(n)] for n, name in calls}


def painted(n, deadline_ns):
    """Until the started process's N-th window mapped has been painted."""
    return x.pump_until(lambda: len(x.mapped()) >= n and x.mapped()[n - 1].painted_ns, deadline_ns)


def click_opens(n, at_x, at_y):
    """A click into the N-th window: its time once the next has painted, or 0."""
    click_ns = now_ns()
    x.click(x.mapped()[n - 1].window, at_x, at_y)
    # As long as the start may take: under strace on a loaded machine a window takes seconds.
    return click_ns if painted(n + 1, now_ns() + 20 * 10**9) else 0


def settle():
    x.pump_until(lambda: False, now_ns() + 2 * 10**9)


def outside(path, stages, strace=False):
    """A program started and watched from outside: the start to its main window mapped and painted,
    the processor time of all its threads until mapped; then as far as `stages` goes, the memory and
    idle cost at the menu (1), a click on its first drill button or into the floor's window and its
    opening (2), a click on "Zurück" and the idle cost at the evaluation (3); or with `strace` the
    system calls."""
    x.reset()
    pid, start_ns = spawn([path]), int(os.environ["BENCH_T0_NS"])
    deadline_ns = start_ns + 20 * 10**9
    mapped_cpu_ms = threads(pid)[0] if pid > 0 and x.pump_until(x.mapped, deadline_ns) else math.nan
    if pid < 0 or not painted(1, deadline_ns):
        fail(f"{path}: no window painted within 20 s")
        stop(pid)
        return {}
    main = x.mapped()[0]
    v = dict(
        mapped_ms=[(main.on_screen_ns() - start_ns) / 1e6],
        painted_ms=[(main.painted_ns - start_ns) / 1e6],
        mapped_cpu_ms=[mapped_cpu_ms],
        pid_matches=[float(x.pid(main.window) == pid)],
    )
    if stages >= 1 and not strace:
        settle()
        v.update(menu_VmRSS_kb=[status_kb(pid, "VmRSS:")], menu_VmHWM_kb=[status_kb(pid, "VmHWM:")])
        v.update(idle(pid, "menu"))
    if stages >= 2:
        if click_ns := click_opens(1, 24 + 148, 64 + 36):
            second = x.mapped()[1]
            v.update(
                open_mapped_ms=[(second.on_screen_ns() - click_ns) / 1e6],
                open_ms=[(second.painted_ns - click_ns) / 1e6],
            )
        else:
            fail(f"{path}: the second window did not open from outside")
            stages = 1
    if stages >= 3:
        if not click_opens(2, 24 + 148, 448 + 32):
            fail("the evaluation did not open from outside")
        elif not strace:
            settle()
            v.update(idle(pid, "evaluation"))
            v.update(evaluation_VmRSS_kb=[status_kb(pid, "VmRSS:")])
    if strace:
        settle()
        v = syscalls(pid, "evaluation" if stages >= 3 else "menu")
    stop(pid)
    return v


def wait_focus(title_part, deadline_ns):
    """Until the X input focus is on a window whose title holds title_part: that window and its
    title, or None and ""."""
    while now_ns() < deadline_ns:
        focus = x.server.input_focus()
        if focus > 1:
            try:
                name = x.server.text(focus, "_NET_WM_NAME")
            except xserver.WindowGone:
                name = None
            if name and title_part in name:
                return focus, name
        time.sleep(0.002)
    return None, ""


def drills_outside(path, count):
    """The unchanged program driven through COUNT drills by real X input (XTEST), as a child
    would: a click on a drill button of the menu (the three by turns), ten answers typed with
    Enter, a click on "Zurück", a click on the evaluation's "Zurück"; each step once the window
    manager has given the focus to the window it opens. The resident memory after drill 10 and
    every 100 drills, and its growth from drill 10 to the last."""
    x.reset()
    pid = spawn([path])
    if pid < 0 or not painted(1, now_ns() + 20 * 10**9):
        fail(f"{path}: no window painted within 20 s")
        stop(pid)
        return {}
    settle()
    rss, at10 = [], math.nan
    for n in range(1, count + 1):
        deadline_ns = now_ns() + 10 * 10**9
        menu, _ = wait_focus("Tafelflink  1.0", deadline_ns)
        if menu:
            x.click(menu, 24 + 148, (64, 144, 224)[(n - 1) % 3] + 36)
        drill, title = wait_focus(" - ", deadline_ns) if menu else (None, "")
        if not drill or "AUSWERTUNG" in title:
            fail(f"drill {n} by X input: the drill window did not get the focus")
            break
        for answer in range(10):
            x.server.keys(list(str((n * 7 + answer * 13) % 100)) + ["Return"])
        x.click(drill, 24 + 148, 448 + 32)
        evaluation, _ = wait_focus("AUSWERTUNG", deadline_ns)
        if not evaluation:
            fail(f"drill {n} by X input: the evaluation did not get the focus")
            break
        x.click(evaluation, 8 + 304, 240 + 24)
        if n == 10:
            at10 = status_kb(pid, "VmRSS:")
        if n % 100 == 0 or n == count:
            rss.append(status_kb(pid, "VmRSS:"))
    else:
        wait_focus("Tafelflink  1.0", now_ns() + 10 * 10**9)
        settle()
        end = status_kb(pid, "VmRSS:")
        stop(pid)
        per_100 = (end - at10) / (count - 10) * 100 if count > 10 else math.nan
        return {"VmRSS_kb": rss, "count": [count], "growth_kb": [end - at10], "growth_per_100_kb": [per_100]}
    stop(pid)
    return {}


def callgrind(driver, mode, toggle=""):
    """Instructions, undisturbed by other work on the machine as times are not: callgrind's count of
    a driver's run (or of the toggle alone) in millions, and the calls that tell what was done.
    The least of `--callgrind-runs` runs, each listed too, one after the other: side by side their
    windows would cover each other, and a covered button pressed is not repainted."""
    # Qt forks a helper under valgrind; each process writes its own file.
    stem = TEMP + "callgrind."
    options = ["-q", "--tool=callgrind", "--compress-strings=no", f"--callgrind-out-file={stem}%p"]
    options += [f"--toggle-collect={toggle}"] if toggle else []
    counts = []
    for _ in range(int(opt.get("--callgrind-runs", "1"))):
        # The pointer in the screen's corner, where no window lies: left over a button by the runs
        # before (a click of the drives by X input), it would have the button drawn hovered.
        x.server.move_pointer(0, 0)
        pid = spawn(["/usr/bin/valgrind", *options, f"{opt['--bin']}/{driver}", mode])
        counts.append(count_calls(f"{stem}{pid}", wait(pid) == 0))
    for helper in glob.glob(stem + "*"):
        os.remove(helper)
    if not all(counts):
        fail(f"{driver} {mode} failed under callgrind")
        return {}
    least = min(counts, key=lambda c: c["instructions_M"][0])
    return least | ({"instructions_M_each": [c["instructions_M"][0] for c in counts]} if len(counts) > 1 else {})


def count_calls(path, ran):
    """A callgrind file's total in millions and the calls counted by name; {} where it failed."""
    profile = {"QFontconfigDatabase::setupFontEngine": [0], "tk::DecodeJpeg": [0]}
    # Of the call that the next "calls=" line counts.
    callee = ""
    for line in read(path, True).splitlines():
        if line.startswith(("summary:", "totals:")):
            profile["instructions_M"] = [float(line.split(":")[1].split()[0]) / 1e6]
        elif line.startswith("cfn="):
            callee = line[4:]
        elif line.startswith("calls="):
            # The function itself, not a lambda defined inside it.
            for name, count in profile.items():
                if name != "instructions_M" and callee.startswith(name) and "::{lambda" not in callee:
                    count[0] += float(line[6:].split()[0])
    return profile if ran and "instructions_M" in profile else {}


def measure():
    paths = (opt["--program"], opt["--bin"] + "/tafel_floor", opt["--bin"] + "/tafel_design")
    drivers, startups = ("bench_tafel", "bench_floor", "bench_floor"), ("startup", "startup", "design")
    # The design floor has no second window, the floor no evaluation.
    stages = (3, 2, 1)
    # Once each before measuring, so that the caches are warm.
    for side in (FLOOR, PROGRAM, DESIGN):
        outside(paths[side], 0)
        drive(drivers[side], [startups[side]])
    if int(opt.get("--x-drills", "0")):
        print("drills by real X input", file=sys.stderr)
        add("out_drills_", PROGRAM, drills_outside(paths[PROGRAM], int(opt["--x-drills"])))
    for run in range(runs := int(opt["--runs"])):
        print(f"run {run + 1} of {runs}", file=sys.stderr)

        # Program and floor by turns, the first swapped each run; the design floor, if any, between.
        def by_turns(prefix, design, measure_side):
            order = [FLOOR, PROGRAM] if run % 2 == 0 else [PROGRAM, FLOOR]
            for side in order[:1] + [DESIGN] * design + order[1:]:
                add(prefix, side, measure_side(side), run)

        by_turns("out_", True, lambda side: outside(paths[side], stages[side]))
        by_turns("in_", True, lambda side: drive(drivers[side], [startups[side]]))
        for prefix, args in (
            ("in_", ["open"]),
            ("idle_", ["idle", opt["--idle-ms"]]),
            ("lat_", ["latency", opt["--answers"]]),
            ("mem_", ["memory", opt["--drills"]]),
        ):
            by_turns(prefix, False, lambda side: drive(drivers[side], args))
        add("", PROGRAM, drive("bench_tafel", ["jpeg", "200"]), run)
    # A real countdown each, once idle and once with a busy loop on the other processor core.
    for busy in (False, True) if opt["--countdowns"] != "0" else ():
        print(f"countdowns, {'other core busy' if busy else 'idle'}", file=sys.stderr)
        spinner = spawn(["/bin/sh", "-c", "while :; do :; done"]) if busy else -1
        for side in (PROGRAM, FLOOR):
            add("countdown_busy_" if busy else "countdown_idle_", side, drive(drivers[side], ["countdown"]))
        stop(spinner)
    if runs:
        print("system calls over the idle stretch (strace)", file=sys.stderr)
    for side, stage in ((PROGRAM, 1), (FLOOR, 1), (PROGRAM, 3)) if runs else ():
        add("sys_", side, outside(paths[side], stage, True))
    # scripts/bench.sh --quick does without valgrind; --callgrind-runs 0 counts nothing.
    if os.access("/usr/bin/valgrind", os.X_OK) and int(opt.get("--callgrind-runs", "1")) > 0:
        print(
            "instructions to the first paint, to the first drill window and to the evaluation painted (callgrind)",
            file=sys.stderr,
        )
        for side in (PROGRAM, FLOOR, DESIGN):
            add("callgrind_startup_", side, callgrind(drivers[side], startups[side]))
        for side in (PROGRAM, FLOOR):
            add("callgrind_open_", side, callgrind(drivers[side], "open", "*OpenFirstWindow*"))
        # The floor has no evaluation: its count beside it is the floor's second window opened.
        add("callgrind_evaluation_", PROGRAM, callgrind("bench_tafel", "evaluation", "*OpenFirstWindow*"))


def median(values):
    v = sorted(a for a in values if not math.isnan(a))
    return (v[(len(v) - 1) // 2] + v[len(v) // 2]) / 2 if v else math.nan


def divide(a, b):
    """As the processor divides: by zero to an infinity, or to NaN."""
    return a / b if b else math.nan if a == 0 or math.isnan(a) else math.copysign(math.inf, a * math.copysign(1, b))


def ratios(s, floor, difference=False):
    """Run by run, so that a run at a busier moment is compared with the floor of that same moment."""
    return [p - f if difference else divide(p, f) for p, f in zip(s[PROGRAM], s[floor])]


def numbers(values):
    """Four significant digits, whole numbers from 1000 on."""
    return ", ".join("–" if math.isnan(v) else ("%.0f" if abs(v) >= 1000 else "%.4g") % v for v in values)


def against(name, s, floor):
    """The median of the runs' ratios, or for memory of the differences in KiB."""
    v = median(ratios(s, floor, kb := name.endswith("_kb")))
    if not math.isfinite(v):
        return ""
    return ("+" if v >= 0 else "") + numbers([v]) + " KiB" if kb else numbers([v]) + " ×"


def below(figure, limit, floor):
    """A goal on the program's median ratio to a floor, or for memory its difference in KiB."""
    kb = figure.endswith("_kb")
    text = f"≤ {SIDE_NAMES[floor]} + {limit} KiB" if kb else f"≤ {limit:.2f} × {SIDE_NAMES[floor]}"
    return figure, "f", limit, text, floor


# The goals: on the program against a floor (f), on its median (p), absolute value (a) or worst run (w).
GOALS = [
    below("out_painted_ms", 1.05, DESIGN),
    below("out_mapped_cpu_ms", 1.05, DESIGN),
    below("out_menu_VmRSS_kb", 1536, DESIGN),
    below("out_painted_ms", 1.15, FLOOR),
    below("in_created_ms", 1.15, FLOOR),
    below("in_painted_server_ms", 1.15, FLOOR),
    below("out_open_ms", 1.5, FLOOR),
    below("in_open_server_ms", 1.5, FLOOR),
    below("out_menu_VmRSS_kb", 4096, FLOOR),
    below("out_menu_VmHWM_kb", 4096, FLOOR),
    ("mem_growth_kb", "p", 64, "≤ 64 KiB, a few pages", FLOOR),
    ("out_drills_growth_kb", "p", 64, "≤ 64 KiB, drill 10 to the last by X input", FLOOR),
    ("idle_menu_timer_events", "w", 0, "0 in every run", FLOOR),
    ("idle_evaluation_timer_events", "w", 0, "0 in every run", FLOOR),
    ("lat_p99_ms", "p", 1.999, "< 2 ms", FLOOR),
    ("countdown_idle_worst_ms", "p", 5, "≤ 5 ms", FLOOR),
    ("countdown_idle_last_ms", "a", 5, "within 5 ms", FLOOR),
    ("countdown_busy_worst_ms", "p", 5, "≤ 5 ms", FLOOR),
    ("countdown_busy_last_ms", "a", 5, "within 5 ms", FLOOR),
]


# The instruction budgets: a figure of the program, and the floor's count beside which its ratio
# is held (the floor's second window for the windows opened by a click, as the design floor has
# none), from the same run.
BUDGETS = (
    ("startup", "callgrind_startup_instructions_M", DESIGN, "callgrind_startup_instructions_M"),
    ("open", "callgrind_open_instructions_M", FLOOR, "callgrind_open_instructions_M"),
    ("evaluation", "callgrind_evaluation_instructions_M", FLOOR, "callgrind_open_instructions_M"),
)
# How far a ratio may rise above its baseline.
BUDGET_RISE = 0.03


def budgets(path, write):
    """The program's instructions as a ratio to the floor's of this run, against the baseline
    file's ratio: a rise of more than 3 % fails. With `write` the file is written anew instead."""
    measured = {}
    for name, figure, floor, floor_figure in BUDGETS:
        program = median(figures.get(figure, [[], [], []])[PROGRAM])
        beside = median(figures.get(floor_figure, [[], [], []])[floor])
        if math.isnan(program) or math.isnan(beside) or beside <= 0:
            fail(f"budget {name}: not measured")
            continue
        measured[name] = (program, beside, program / beside, SIDE_NAMES[floor].replace(" ", "_"))
    if write:
        if len(measured) != len(BUDGETS):
            fail(f"{path} not written: a figure is missing")
            return
        with open(path, "w") as f:
            f.write(
                "# The instruction budgets of the bench stage (scripts/test.d/35-bench.sh): instructions\n"
                "# in millions (callgrind) of the program and of the floor beside it in the same run, and\n"
                "# their ratio; the stage fails where a ratio rises more than 3 % above its line here.\n"
                "# Written by scripts/bench.sh --baseline (say why in the commit that changes it).\n"
                f"# {opt.get('--baseline-note', '')}\n"
                "# figure program floor ratio floor_measured\n"
            )
            for name, (program, beside, ratio, floor) in measured.items():
                f.write(f"{name} {program:.3f} {beside:.3f} {ratio:.4f} {floor}\n")
        print(f"run.py: baseline written to {path}", file=sys.stderr)
        return
    try:
        with open(path) as f:
            lines = [line.split() for line in f if line.strip() and not line.startswith("#")]
    except OSError:
        print(f"run.py: no baseline {path} for this release: budgets not held", file=sys.stderr)
        return
    baseline = {line[0]: float(line[3]) for line in lines}
    print(f"run.py: instruction budgets against {path}", file=sys.stderr)
    for name, (program, beside, ratio, floor) in measured.items():
        base = baseline.get(name)
        if base is None:
            fail(f"budget {name}: not in {path}")
            continue
        rise = ratio / base - 1
        text = (
            f"budget {name}: program {program:.3f} M, {floor.replace('_', ' ')} {beside:.3f} M, ratio {ratio:.4f}"
            f" against the baseline's {base:.4f} ({rise * 100:+.2f} %, at most +{BUDGET_RISE * 100:.0f} %)"
        )
        if rise > BUDGET_RISE:
            fail(text + ": over the budget")
        else:
            print(f"  {text}: kept", file=sys.stderr)


def print_tables():
    print("| goal | Tafelflink (worst run) | floor (or design floor) | against it | goal | |")
    print("|---|---:|---:|---:|---|---|")
    for figure, on, limit, text, floor in GOALS:
        # A goal not measured has its row below too.
        s = figures.setdefault(figure, [[], [], []])
        p, worst = median(s[PROGRAM]), max(s[PROGRAM], default=math.nan)
        v = {"f": median(ratios(s, floor, figure.endswith("_kb"))), "a": abs(p), "w": worst, "p": p}[on]
        verdict = "not measured" if math.isnan(v) else "met" if v <= limit else "**missed**"
        print(
            f"| `{figure}` | {numbers([p])} ({numbers([worst])}) | {numbers([median(s[floor])])} | "
            f"{against(figure, s, floor)} | {text} | {verdict} |"
        )
    print(
        "\n| figure | Tafelflink | floor | against the floor | design floor | against the design floor | "
        "per run: Tafelflink; floor; ratio (; design floor; ratio) |"
    )
    print("|---|---:|---:|---:|---:|---:|---|")
    for name, s in sorted(figures.items()):
        row, runs = f"| `{name}` | {numbers([median(s[PROGRAM])])} | ", numbers(s[PROGRAM])
        for floor in (FLOOR, DESIGN):
            if math.isnan(median(s[floor])):
                row += " |  | "
                continue
            row += f"{numbers([median(s[floor])])} | {against(name, s, floor)} | "
            runs += f"; {numbers(s[floor])}; {numbers(ratios(s, floor))}"
        print(f"{row}{runs} |")
    for name, series in sorted(lists.items()):
        for side in (s for s in range(3) if series[s]):
            print(f"\n`{name}`, {SIDE_NAMES[side]}: {numbers(series[side])}")
    if comments:
        print("\nTimer events seen inside:\n")
        for c, n in sorted(comments.items()):
            print(f"- {c} (in {n} runs)")


REQUIRED = ("--bin", "--program", "--runs", "--idle-ms", "--answers", "--drills", "--countdowns")
OPTIONAL = ("--x-drills", "--callgrind-runs", "--budget", "--baseline", "--baseline-note")
opt.update(zip(sys.argv[1::2], sys.argv[2::2]))
if len(sys.argv) % 2 != 1 or not set(REQUIRED) <= set(opt) <= set(REQUIRED + OPTIONAL):
    sys.exit(
        "usage: run.py --bin DIR --program PATH --runs N --idle-ms MS --answers N --drills N --countdowns 0|1"
        " [--x-drills N] [--callgrind-runs N] [--budget check|write --baseline FILE [--baseline-note TEXT]]"
    )
os.environ["QT_QPA_PLATFORM"] = "xcb"
try:
    x = Watch()
except (xserver.error.DisplayError, RuntimeError) as e:
    sys.exit(f"run.py: {e}")
try:
    measure()
finally:
    # The tables all the same, should the runner itself fail.
    print_tables()
if opt.get("--budget"):
    budgets(opt["--baseline"], opt["--budget"] == "write")
for failure in failures:
    print(f"run.py: {failure}", file=sys.stderr)
sys.exit(1 if failures else 0)
