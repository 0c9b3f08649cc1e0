#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tafelflink in Release and runs every benchmark beside the floor (a bare Qt Widgets
# program) on Xvfb with the window manager openbox, then writes docs/performance.md. The full
# run takes about 25 minutes: seven runs of each figure, 1000 drills by real X input, and four
# real 61-second countdowns.
#   scripts/bench.sh            the full run, written to docs/performance.md
#   scripts/bench.sh --quick    one short run without the countdowns, written to the build folder
#   scripts/bench.sh --profile  start-up under callgrind, program and both floors, the costliest functions
#   scripts/bench.sh --smoke    every measurement once and briefly, to see that the drivers still
#                               drive the windows (the test command runs it; its figures mean nothing),
#                               and the instruction budgets held: it fails where the instructions to
#                               the first paint, to the first drill window or to the evaluation, as a
#                               ratio to the floor's of the same run, rise more than 3 % above the
#                               baseline of this release (bench/baselines/RELEASE.txt)
#   scripts/bench.sh --baseline the instruction counts alone, written to that baseline (the commit
#                               that changes it says why)
# The smoke run and the baseline use the test tree (build/test) unless BENCH_BUILD_DIR says otherwise.
# BENCH_DISPLAY=N runs the X server on display :N (one of your own where several people share the
# machine); without it Xvfb takes the first free display number.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

mode=full
case "${1:-}" in
--quick) mode=quick ;;
--profile) mode=profile ;;
--smoke) mode=smoke ;;
--baseline) mode=baseline ;;
"") ;;
*)
    echo "usage: scripts/bench.sh [--quick | --profile | --smoke | --baseline]" >&2
    exit 2
    ;;
esac

packages=("${build_packages[@]}" qt6-qpa-plugins xvfb xauth openbox x11-utils libxcb1-dev python3 python3-xlib
    strace)
[ "$mode" = quick ] || packages+=(valgrind)
# The test tree configures the tests too, whose library a fresh machine lacks.
case "$mode" in smoke | baseline) packages+=(libgtest-dev) ;; esac
ensure_packages "${packages[@]}"

# A new tree is made by the preset of its purpose (the test tree's for the smoke run and the
# baseline, Release for the figures); a tree made already keeps its kind.
build=${BENCH_BUILD_DIR:-build/bench}
preset=bench
case "$mode" in smoke | baseline) build=${BENCH_BUILD_DIR:-build/test} preset=test ;; esac
say "Configuring and building ($build)"
build_tree "$build" "$preset" --target tafelflink tafel_floor tafel_design bench_tafel bench_floor

# A display and a window manager of our own (tests/desktop/xsession.sh), ended on the way out;
# no session bus of its own, as the figures and their baselines are measured without one.
scratch=$(mktemp -d)
say "Starting Xvfb and openbox"
. tests/desktop/xsession.sh
XSESSION_BUS=no xsession_start "${BENCH_DISPLAY:-}" openbox
trap 'xsession_stop; rm -rf "$scratch"' EXIT

export LC_ALL=C.UTF-8 LANG=C.UTF-8
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Qt's version, by its core library's package (named libqt6core6t64 from Debian 13 on).
qt_version() {
    # dpkg-query fails on the name that the release does not know, and prints the other.
    { dpkg-query -W -f='${db:Status-Abbrev} ${Version}\n' libqt6core6 libqt6core6t64 2>/dev/null || true; } |
        awk '$1 == "ii" { print $2; found = 1; exit } END { if (!found) print "?" }'
}

# The figures go between the page's markers (the page keeps its own text around them), after a
# line on the run and the machine.
tables() { # PAGE RUN_OPTIONS...
    local page=$1 load cpu qt
    shift
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    # Debian's Python, which has python3-xlib (not another python3 first on the PATH).
    /usr/bin/python3 bench/run.py --bin "$build/bench" --program "$build/windows/tafelflink" "$@" \
        >"$scratch/tables" || status=$?
    cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
    qt=$(qt_version)
    {
        echo "<!-- figures: written by scripts/bench.sh -->"
        echo "Written by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'): \`bench/run.py $*\`," \
            "program and floors by turns. The machine: $(nproc) cores ($cpu), $(uname -sr); load" \
            "averages $load at the start and $(cut -d' ' -f1-3 /proc/loadavg) at the end. Qt $qt."
        echo
        cat "$scratch/tables"
        echo
        echo "<!-- end of the figures -->"
    } >"$scratch/figures"
    if grep -q '^<!-- end of the figures -->$' "$page" 2>/dev/null; then
        sed -i -e '/^<!-- figures: written by scripts\/bench.sh -->$/,/^<!-- end of the figures -->$/{' \
            -e "/^<!-- end of the figures -->\$/r $scratch/figures" -e 'd' -e '}' "$page"
    else
        cp "$scratch/figures" "$page"
    fi
    say "Wrote $page"
}

# The instruction budgets: one baseline per release, counted in a tree of the kind the test
# command builds; the least of three counts of each (two in the smoke run).
release=$(. /etc/os-release && echo "$ID-${VERSION_ID:-${VERSION_CODENAME:-unknown}}")
baseline=bench/baselines/$release.txt
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
budget=(--baseline "$baseline"
    --baseline-note "$release, Qt $(qt_version), $build_type build"
    --budget)

status=0
case "$mode" in
full)
    say "Running the benchmarks on $DISPLAY (about 20 minutes)"
    tables docs/performance.md --runs 7 --idle-ms 10000 --answers 1000 --drills 1000 --countdowns 1 \
        --x-drills 1000 --callgrind-runs 3
    ;;
quick)
    say "Running one short round of the benchmarks on $DISPLAY"
    tables "$build/performance-quick.md" --runs 1 --idle-ms 2000 --answers 200 --drills 20 --countdowns 0
    ;;
smoke)
    say "Running every measurement once and briefly on $DISPLAY, and the instruction budgets"
    tables "$build/performance-smoke.md" --runs 1 --idle-ms 500 --answers 50 --drills 12 --countdowns 0 \
        --x-drills 12 --callgrind-runs 2 "${budget[@]}" check
    ;;
baseline)
    say "Counting the instructions on $DISPLAY for $baseline"
    tables "$build/performance-baseline.md" --runs 0 --idle-ms 500 --answers 50 --drills 12 --countdowns 0 \
        --callgrind-runs 3 "${budget[@]}" write
    ;;
profile)
    for run in "tafel startup" "floor startup" "floor design"; do
        read -r who what <<<"$run"
        say "Start-up of bench_$who $what under callgrind (the costliest functions, inclusive)"
        QT_QPA_PLATFORM=xcb valgrind --tool=callgrind --callgrind-out-file="$scratch/$who-$what.out" \
            "$build/bench/bench_$who" "$what" >/dev/null 2>"$scratch/$who.log" || cat "$scratch/$who.log" >&2
        callgrind_annotate --inclusive=yes "$scratch/$who-$what.out" 2>/dev/null | sed -n '1,60p'
    done
    ;;
esac
exit "$status"
