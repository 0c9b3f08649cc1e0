#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The monkey: random real X input through all windows of the sanitizer build, under Xvfb with a
# window manager and the AT-SPI bus (tests/desktop/xsession.sh), checked from outside
# (tests/monkey/monkey.py).
#   scripts/monkey.sh SECONDS [SEED]
# MONKEY_WM=openbox|metacity (openbox), MONKEY_DISPLAY=N (the display number of its X server;
# default the first free one), MONKEY_ON_DESKTOP=1 runs on the desktop that DISPLAY has already
# (an X server with the window manager MONKEY_WM and an accessibility bus, as ctest -L monkey has
# it) instead of a session of its own, MONKEY_OUT=DIR (build/monkey/WM-SEED), SANITIZE_BUILD=DIR
# (build/sanitize), MONKEY_REPLAY=LOG sends an event log again instead of random events,
# MONKEY_ASAN_OPTIONS=... adds to ASAN_OPTIONS. Exits non-zero on any finding; the event log in
# MONKEY_OUT repeats the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

seconds=${1:?usage: scripts/monkey.sh SECONDS [SEED]}
seed=${2:-$(date +%s)}
wm=${MONKEY_WM:-openbox}
dpy=${MONKEY_DISPLAY:-}
dpy=${dpy#:}
build=${SANITIZE_BUILD:-build/sanitize}
out=${MONKEY_OUT:-build/monkey/$wm-$seed}

ensure_packages "${build_packages[@]}" xvfb xauth x11-utils "$wm" dbus-daemon dbus-bin at-spi2-core \
    python3-pyatspi python3-xlib xclip

say "Building the program with the sanitizers ($build)"
build_tree "$build" sanitize --target tafelflink tafel_monkey_evaluate
# Given relative to the source folder or absolute (as ctest's monkey_smoke gives it).
build=$(cd "$build" && pwd)

rm -rf "$out"
mkdir -p "$out/sanitizer"
out=$(cd "$out" && pwd)
say "Monkey for $seconds s, seed $seed, under $wm; logs in $out"

# Not strict_string_checks: libxkbcommon-x11 strndup()s the X server's keymap names, which are not
# NUL-terminated, a legitimate use that the strict check reports on every start on X.
# Whole stacks through the system libraries, so that a leak can be told Qt's or the program's.
export ASAN_OPTIONS=exitcode=86:fast_unwind_on_malloc=0:malloc_context_size=12:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$out/sanitizer/asan${MONKEY_ASAN_OPTIONS:+:$MONKEY_ASAN_OPTIONS}
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=exitcode=86:print_stacktrace=1:halt_on_error=1:log_path=$out/sanitizer/ubsan
export LC_ALL=C.UTF-8 LANG=C.UTF-8
monkey_args=(--seconds "$seconds" --seed "$seed" --program "$build/windows/tafelflink"
    --evaluate "$build/tests/monkey/tafel_monkey_evaluate" --log "$out/events.jsonl"
    --program-log "$out/program.log" --summary "$out/summary.json" ${MONKEY_REPLAY:+--replay "$MONKEY_REPLAY"})

status=0
(
    if [ "${MONKEY_ON_DESKTOP:-0}" != 1 ]; then
        . tests/desktop/xsession.sh
        xsession_start "$dpy" "$wm" || exit 1
    fi
    echo "X server on $DISPLAY"
    /usr/bin/python3 tests/monkey/monkey.py "${monkey_args[@]}"
) 2> >(grep -v -e '^dbus-daemon\[' -e SpiRegistry >&2) || status=$?

# The sanitizers write a log only when they report.
if compgen -G "$out/sanitizer/*" >/dev/null; then
    say "The sanitizers reported:"
    /usr/bin/python3 tests/monkey/sanitizer_report.py "$out"/sanitizer/* || status=1
fi
/usr/bin/python3 tests/monkey/monkey.py --report "$out/summary.json" || status=1
exit "$status"
