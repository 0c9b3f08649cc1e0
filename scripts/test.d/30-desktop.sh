#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on real X servers (Xvfb) under window managers, driven by real X input: once with
# openbox and once with metacity (the two run side by side, each on a display of its own). Each
# run is ctest -L desktop: the built program's cases (tests/desktop/tst_program.py: frames,
# resizing, maximising, the drill road, activation and focus, the time-over road, the access key,
# and under a dark desktop theme, gtk3 with Adwaita:dark, the contrast of the texts measured in
# pixels) and the toolkit's desktop tests. Then the Wayland check: under weston with XWayland the
# main window is an X window, with the design's outer size.
# Uses the build of scripts/test.sh (build/test), or the folder given in TAFEL_BUILD_DIR;
# TAFEL_DESKTOP_DISPLAY sets the first of the two display numbers used (default 30).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}" xvfb xauth x11-utils xdotool imagemagick openbox metacity \
    dbus-daemon dbus-bin at-spi2-core python3 python3-pyatspi qt6-gtk-platformtheme gnome-themes-extra \
    weston xwayland qt6-wayland

build=${TAFEL_BUILD_DIR:-build/test}
first=${TAFEL_DESKTOP_DISPLAY:-30}
program=$root/$build/windows/tafelflink
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

say "Building the program and the toolkit tests ($build)"
build_tree "$build" "${test_tree_options[@]}"

# One window manager's run, on display :$1; its output goes to $work/$2.log.
desktop_run() {
    local display=$1 wm=$2
    (
        . tests/desktop/xsession.sh
        xsession_start "$display" "$wm" || exit 1
        export TAFEL_DESKTOP_WM=$wm
        rc=0
        echo "cases of the program under $wm (ctest -L desktop):"
        ctest_on_desktop --test-dir "$build" -L desktop -E '^desktop_tst_form$' --output-on-failure -V \
            >"$work/$wm-program.log" 2>&1 || rc=1
        # Each case's line; the whole log where something failed.
        grep -E '^[0-9]+: +(ok|FAILED) ' "$work/$wm-program.log" | sed 's/^[0-9]*: //' || true
        [ "$rc" -eq 0 ] || cat "$work/$wm-program.log"
        echo "toolkit tests under $wm (ctest -L desktop):"
        # A second try for a toolkit test that failed once while the other window manager's run
        # shares the processor; the log keeps the first failure.
        ctest_on_desktop --test-dir "$build" -R '^desktop_tst_form$' --output-on-failure --repeat until-pass:2 \
            >"$work/$wm-ctest.log" 2>&1 || { cat "$work/$wm-ctest.log"; rc=1; }
        grep -E '^ *[0-9]+/[0-9]+ Test|FAIL!|Loc:' "$work/$wm-ctest.log" || true
        exit "$rc"
    ) >"$work/$wm.log" 2>&1
}

status=0
say "The program under openbox (:$first) and under metacity (:$((first + 1))), side by side"
desktop_run "$first" openbox &
openbox_run=$!
desktop_run "$((first + 1))" metacity &
metacity_run=$!
wait "$openbox_run" || status=1
wait "$metacity_run" || status=1
cat "$work/openbox.log" "$work/metacity.log"

say "In a Wayland session (weston, headless, with XWayland)"
(
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR=$runtime
    unset DISPLAY QT_QPA_PLATFORM
    weston_pid=""
    program_pid=""
    cleanup() {
        [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
        [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null; } || true
        rm -rf "$runtime"
    }
    trap cleanup EXIT
    weston --backend=headless-backend.so --xwayland --socket=tafel-wayland --idle-time=0 \
        --log="$runtime/weston.log" >/dev/null 2>&1 &
    weston_pid=$!
    # XWayland's display: weston takes the first free number and names it in its log.
    for _ in $(seq 100); do
        grep -q 'xserver listening on display' "$runtime/weston.log" 2>/dev/null && break
        sleep 0.1
    done
    xdisplay=$(grep -o 'xserver listening on display :[0-9]*' "$runtime/weston.log" | grep -o ':[0-9]*$') ||
        { echo "weston started no XWayland:" >&2; cat "$runtime/weston.log" >&2; exit 1; }
    export WAYLAND_DISPLAY=tafel-wayland
    x_window() { DISPLAY=$xdisplay xwininfo -root -tree 2>/dev/null | grep -q '"Zelm-Tafelflink  1.0"'; }

    # WAYLAND_DISPLAY and DISPLAY both set, QT_QPA_PLATFORM not: the program must be an X client.
    DISPLAY=$xdisplay "$program" >"$runtime/program.log" 2>&1 &
    program_pid=$!
    for _ in $(seq 100); do x_window && break; sleep 0.1; done
    x_window || { echo "FAILED: no X window of the main menu on XWayland ($xdisplay)" >&2; cat "$runtime/program.log" >&2; exit 1; }
    DISPLAY=$xdisplay xwininfo -root -tree | grep '"Zelm-Tafelflink  1.0"' | sed 's/^ */  X window on XWayland: /'
    # Its outer size as weston's window manager framed it: the client area and the frame extents
    # that the window manager declares (weston 10 declares none, weston 14 its frame with the
    # shadow around it).
    sleep 1
    menu=$(DISPLAY=$xdisplay xwininfo -root -tree | grep '"Zelm-Tafelflink  1.0"' | grep -o '^ *0x[0-9a-f]*' | tr -d ' ')
    client=$(DISPLAY=$xdisplay xwininfo -id "$menu" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    extents=$(DISPLAY=$xdisplay xprop -id "$menu" -notype _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    outer="$((${client%x*} + left + right))x$((${client#*x} + top + bottom))"
    echo "  main window on XWayland: client area $client, frame extents ${extents:-none}, outer size $outer"
    [ "$outer" = 582x553 ] || { echo "FAILED: the main window's outer size is $outer, not the design's 582x553" >&2; exit 1; }
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true

    # The user's own choice stands: QT_QPA_PLATFORM=wayland gives a Wayland client, no X window.
    QT_QPA_PLATFORM=wayland DISPLAY=$xdisplay "$program" >"$runtime/program.log" 2>&1 &
    program_pid=$!
    sleep 2
    kill -0 "$program_pid" 2>/dev/null || { echo "FAILED: the program ended on QT_QPA_PLATFORM=wayland" >&2; cat "$runtime/program.log" >&2; exit 1; }
    ! x_window || { echo "FAILED: QT_QPA_PLATFORM=wayland still made an X window" >&2; exit 1; }
    echo "  QT_QPA_PLATFORM=wayland: running as a Wayland client, no X window"
) || status=1

exit "$status"
