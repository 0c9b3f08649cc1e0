#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The monkey: random real X input through all windows of the sanitizer build, under Xvfb with a
# window manager and the AT-SPI bus, checked from outside (tests/monkey/monkey.py).
#   scripts/monkey.sh SECONDS [SEED]
# MONKEY_WM=openbox|metacity (openbox), MONKEY_DISPLAY=:N (the first free one), MONKEY_OUT=DIR
# (build/monkey/WM-SEED), SANITIZE_BUILD=DIR (build/sanitize), MONKEY_REPLAY=LOG sends an event log
# again instead of random events, MONKEY_ASAN_OPTIONS=... adds to ASAN_OPTIONS. Exits non-zero on any finding; the event log in MONKEY_OUT
# repeats the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

seconds=${1:?usage: scripts/monkey.sh SECONDS [SEED]}
seed=${2:-$(date +%s)}
wm=${MONKEY_WM:-openbox}
dpy=${MONKEY_DISPLAY:-}
build=${SANITIZE_BUILD:-build/sanitize}
out=${MONKEY_OUT:-build/monkey/$wm-$seed}

ensure_packages "${build_packages[@]}" xvfb xauth x11-utils "$wm" dbus-daemon dbus-bin at-spi2-core \
    python3-pyatspi python3-xlib xclip

say "Building the program with the sanitizers ($build)"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" "${sanitize_tree_options[@]}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target tafelflink tafel_monkey_evaluate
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
# The accessibility bus puts its socket there: a folder of its own, so that runs side by side (and
# other sessions of the same user) do not share one bus.
export XDG_RUNTIME_DIR=$out/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export MONKEY_ARGS="--seconds $seconds --seed $seed --program $build/windows/tafelflink
    --evaluate $build/tests/monkey/tafel_monkey_evaluate --log $out/events.jsonl
    --program-log $out/program.log --summary $out/summary.json ${MONKEY_REPLAY:+--replay $MONKEY_REPLAY}"
export MONKEY_WM=$wm MONKEY_DISPLAY=$dpy MONKEY_DIR=$out

status=0
dbus-run-session -- bash -c '
    set -u
    if [ -n "$MONKEY_DISPLAY" ]; then
        Xvfb "$MONKEY_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$MONKEY_DIR/xvfb.log" 2>&1 & xvfb=$!
        export DISPLAY=$MONKEY_DISPLAY
    else
        # The server takes the first free display number and tells it.
        Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$MONKEY_DIR/display" >"$MONKEY_DIR/xvfb.log" 2>&1 & xvfb=$!
        for i in $(seq 100); do [ -s "$MONKEY_DIR/display" ] && break; sleep 0.1; done
        export DISPLAY=:$(cat "$MONKEY_DIR/display")
    fi
    trap "kill \${wm:-} \$xvfb 2>/dev/null" EXIT
    for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    # A display number in use makes the server give up.
    kill -0 $xvfb 2>/dev/null || { cat "$MONKEY_DIR/xvfb.log" >&2; exit 1; }
    echo "X server on $DISPLAY"
    case $MONKEY_WM in
        metacity) metacity --replace --no-composite >"$MONKEY_DIR/wm.log" 2>&1 & wm=$! ;;
        *) "$MONKEY_WM" >"$MONKEY_DIR/wm.log" 2>&1 & wm=$! ;;
    esac
    for i in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    rc=0
    /usr/bin/python3 "$0" $MONKEY_ARGS || rc=$?
    exit $rc
' tests/monkey/monkey.py 2> >(grep -v -e '^dbus-daemon\[' -e SpiRegistry >&2) || status=$?

# The sanitizers write a log only when they report.
if compgen -G "$out/sanitizer/*" >/dev/null; then
    say "The sanitizers reported:"
    /usr/bin/python3 tests/monkey/sanitizer_report.py "$out"/sanitizer/* || status=1
fi
/usr/bin/python3 tests/monkey/monkey.py --report "$out/summary.json" || status=1
exit "$status"
