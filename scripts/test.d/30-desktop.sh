#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on real X servers (Xvfb) under window managers, driven by real X input: once with
# openbox and once with metacity (the two run side by side, each on a display of its own). Each
# run is ctest -L desktop: the built program's cases (tests/desktop/test_desktop.py: frames with
# every control inside, resizing, maximising, the drill road, activation and focus, the boxes as
# dialogs showing their title, a rolled-up drill window, the time-over road, the access key, the
# buttons' focus mark, and under a dark desktop theme, gtk3 with Adwaita:dark, the contrast of the
# texts and of the focus mark measured in pixels) and the toolkit's desktop tests. The focus cases
# (the user's choice of a window right after the program hid one or closed a box) run every way at
# every delay under openbox, and one delay for each way elsewhere. Then, under each of the two, the
# windows on small screens: 1024 x 600, 1366 x 768 at QT_SCALE_FACTOR=1.25, and 1024 x 600 with a
# 40 px panel at the bottom. KDE's window manager (kwin_x11) runs beside them with the road, the
# click, the task bar, the boxes, the focus mark and the focus cases. Then GNOME's Wayland session
# (mutter with its own Xwayland), where X input does not reach mutter's own frames and shortcuts
# (no drags, no Alt+Tab) and the root window gives no picture: the cases that need neither, and the
# toolkit's case of a window minimised while its box is open. Then labwc (Raspberry Pi OS's
# desktop; where the release has it) and KDE Plasma's Wayland session (kwin_wayland) side by side,
# each with its Xwayland: the cases that X input can drive there, with the compositor's own tools
# where the X server cannot see (tests/desktop/wayland.py: labwc's screenshots by grim, the task
# bar's activation of a window through the compositor), and the windows on a 1024 x 600 screen;
# the cases not run are named, each with its reason. Then the Wayland check: under weston with
# XWayland the main window is an X window, with the design's outer size.
# Uses the build of scripts/test.sh (build/test), or the folder given in TAFEL_BUILD_DIR;
# TAFEL_DESKTOP_DISPLAY sets the first of the four display numbers used (default 30); mutter,
# labwc and weston choose their own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}" xvfb xauth x11-utils xdotool imagemagick openbox metacity \
    dbus-daemon dbus-bin at-spi2-core python3 python3-pyatspi qt6-gtk-platformtheme gnome-themes-extra \
    weston xwayland qt6-wayland python3-xlib wmctrl mutter
# KDE's window manager without the rest of KDE's desktop, with its usual window decoration; and
# KDE Plasma's Wayland compositor.
ensure_packages kwin-x11 kwin-style-breeze kwin-wayland
# Whether the release has a package (Debian 12 has no labwc). (Not grep -q on a pipe: under
# pipefail apt-cache's SIGPIPE would make a package found a package missing.)
available() { [[ $(apt-cache policy "$1" 2>/dev/null) == *"Candidate: "[0-9]* ]]; }
# labwc, the desktop of Raspberry Pi OS since 2024, with the tools to set its output, take a
# picture of the screen and activate a window through the compositor.
if available labwc; then
    ensure_packages labwc wlr-randr grim wlrctl
fi

build=${TAFEL_BUILD_DIR:-build/test}
first=${TAFEL_DESKTOP_DISPLAY:-30}
program=$root/$build/windows/tafelflink
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

say "Building the program and the toolkit tests ($build)"
build_tree "$build" test

# The windows on the small screens, on display :$1 under the window manager $2.
small_screens() {
    local display=$1 wm=$2 rc=0 dock cases
    for screen in 1024x600 1366x768@1.25 1024x600+dock; do
        xsession_stop
        XSESSION_SCREEN=${screen%%[@+]*}x24 xsession_start "$display" "$wm" || { rc=1; continue; }
        dock=""
        if [ "${screen#*+}" = dock ]; then
            /usr/bin/python3 tests/desktop/dock.py 40 >/dev/null &
            dock=$!
            xsession_wait 50 sh -c 'xprop -root _NET_WORKAREA | grep -q ", 560,"' || echo "no work area left by the panel"
        fi
        echo "windows on a $screen screen under $wm:"
        cases=(fitscreen)
        [ "$screen" != 1024x600 ] || cases+=(dockarrives)
        QT_SCALE_FACTOR=$(case $screen in *@*) echo "${screen#*@}" ;; *) echo 1 ;; esac) \
            LC_ALL=C.UTF-8 /usr/bin/python3 tests/desktop/test_desktop.py "$program" "${cases[@]}" || rc=1
        [ -z "$dock" ] || { kill "$dock"; wait "$dock" 2>/dev/null || true; }
    done
    return "$rc"
}

# One window manager's run, on display :$1; its output goes to $work/$2.log. $3 are the focus
# trials (test_desktop.py: full, diagonal), the rest the cases (default: all).
desktop_run() {
    local display=$1 wm=$2 trials=$3
    shift 3
    (
        . tests/desktop/xsession.sh
        xsession_start "$display" "$wm" || exit 1
        export TAFEL_DESKTOP_WM=$wm
        rc=0
        echo "cases of the program under $wm (ctest -L desktop):"
        # The cases named (one test each, desktop_CASE), else all of them.
        select=()
        [ $# -eq 0 ] || select=(-R "^desktop_($(IFS='|'; echo "$*"))\$")
        TAFEL_FOCUS_TRIALS=$trials \
            ctest_on_desktop --test-dir "$build" -L desktop -E '^desktop_tst_form$' "${select[@]}" --output-on-failure -V \
            >"$work/$wm-program.log" 2>&1 || rc=1
        # Each case's line; the whole log where something failed.
        grep -E '^[0-9]+: +(ok|FAILED) ' "$work/$wm-program.log" | sed 's/^[0-9]*: //' || true
        [ "$rc" -eq 0 ] || cat "$work/$wm-program.log"
        if [ "$wm" = kwin ]; then
            exit "$rc"
        fi
        echo "toolkit tests under $wm (ctest -L desktop):"
        ctest_on_desktop --test-dir "$build" -R '^desktop_tst_form$' --output-on-failure \
            >"$work/$wm-ctest.log" 2>&1 || { cat "$work/$wm-ctest.log"; rc=1; }
        grep -E '^ *[0-9]+/[0-9]+ Test|FAIL!|Loc:' "$work/$wm-ctest.log" || true
        small_screens "$display" "$wm" || rc=1
        exit "$rc"
    ) >"$work/$wm.log" 2>&1
}

status=0
say "The program under openbox (:$first), metacity (:$((first + 1))) and kwin_x11 (:$((first + 2))), side by side"
desktop_run "$first" openbox full &
openbox_run=$!
desktop_run "$((first + 1))" metacity diagonal &
metacity_run=$!
# No Alt+Tab under kwin: kwin_x11 6.3 (Debian 13) switches no window on an XTEST Alt+Tab, with or
# without its global shortcut daemon.
desktop_run "$((first + 2))" kwin click@0.1,taskbar@0.3,taskbar@0.8 frames road click taskbar errorbox timeover fitscreen focusmark \
    focus-evaluation focus-errorbox &
kwin_run=$!
wait "$openbox_run" || status=1
wait "$metacity_run" || status=1
wait "$kwin_run" || status=1
cat "$work/openbox.log" "$work/metacity.log" "$work/kwin.log"

say "In GNOME's Wayland session (mutter, headless, with its own Xwayland)"
(
    . tests/desktop/xsession.sh
    rc=0
    xsession_start_mutter || exit 1
    mutter --help 2>&1 | grep -q -- '--x11' ||
        echo "mutter $(dpkg-query -W -f='${Version}' mutter) has no X11 mode (no --x11): GNOME's run here is its Wayland session"
    echo "cases of the program under mutter on Xwayland ($DISPLAY):"
    TAFEL_FOCUS_TRIALS=click@0.1,taskbar@0.1,click@0.3,taskbar@0.3,click@0.8,taskbar@0.8 TAFEL_FOCUS_TRIALS_TIMEOVER=taskbar@0.3 \
        LC_ALL=C.UTF-8 /usr/bin/python3 tests/desktop/test_desktop.py "$program" frames road taskbar errorbox fitscreen \
        focus-evaluation focus-errorbox focus-timeover || rc=1
    # Where the drill window is minimised while its box is open (found there by random input).
    echo "toolkit test under mutter on Xwayland:"
    TAFEL_DESKTOP_WM=mutter LC_ALL=C.UTF-8 "$build/tests/toolkit/tst_form" -silent \
        aWindowMinimisedWhileABoxIsOpenGetsNoFocusRequest || rc=1
    xsession_stop
    XSESSION_SCREEN=1024x600x24 xsession_start_mutter || exit 1
    echo "windows on a 1024x600 screen under mutter:"
    LC_ALL=C.UTF-8 /usr/bin/python3 tests/desktop/test_desktop.py "$program" fitscreen || rc=1
    exit "$rc"
) || status=1

# labwc (Raspberry Pi OS's desktop) and KDE Plasma's Wayland session (kwin_wayland), each
# headless with its Xwayland, side by side; the output of each goes to $work/$1.log.
wayland_run() {
    local compositor=$1
    shift
    (
        . tests/desktop/xsession.sh
        session() {
            case $compositor in
            labwc) xsession_start_labwc ;;
            kwin_wayland) xsession_start_kwin_wayland "$kwin_display" ;;
            esac
        }
        rc=0
        session || exit 1
        echo "cases of the program under $compositor on Xwayland ($DISPLAY):"
        TAFEL_FOCUS_TRIALS=click@0.1,taskbar@0.3,click@0.8 \
            LC_ALL=C.UTF-8 /usr/bin/python3 tests/desktop/test_desktop.py "$program" "$@" || rc=1
        xsession_stop
        XSESSION_SCREEN=1024x600x24 session || exit 1
        echo "windows on a 1024x600 screen under $compositor:"
        LC_ALL=C.UTF-8 /usr/bin/python3 tests/desktop/test_desktop.py "$program" fitscreen || rc=1
        exit "$rc"
    ) >"$work/$compositor.log" 2>&1
}

# Under both, X input reaches the X clients but not the compositor's own frames and shortcuts.
not_run="resize, maximise and click (a drag or double click on the frame, which the compositor draws and X input does not reach), Alt+Tab in the focus cases (the compositor's shortcut), focus-timeover (61 s a trial; its focus step is focus-evaluation's)"
wayland_runs=()
if available labwc; then
    say "In labwc's session (wlroots, headless, with Xwayland) and in KDE Plasma's (kwin_wayland), side by side"
    wayland_run labwc frames icon road taskbar errorbox timeover focusmark darktheme accesskey focus-evaluation focus-errorbox &
    wayland_runs+=("labwc:$!")
else
    say "In KDE Plasma's Wayland session (kwin_wayland, virtual, with Xwayland)"
fi
kwin_display=$(. tests/desktop/xsession.sh && xsession_free_display $((first + 3)))
wayland_run kwin_wayland frames icon road taskbar errorbox timeover rolledup accesskey focus-evaluation focus-errorbox &
wayland_runs+=("kwin_wayland:$!")
for run in "${wayland_runs[@]}"; do
    wait "${run#*:}" || status=1
    cat "$work/${run%%:*}.log"
done
if ! available labwc; then
    echo "labwc: not run, Debian $(cat /etc/debian_version) has no package labwc (Debian 13 and Raspberry Pi OS have)"
else
    echo "labwc: not run: $not_run; rolledup (labwc's X window manager knows no _NET_WM_STATE_SHADED)"
fi
echo "kwin_wayland: not run: $not_run; focusmark and darktheme (no picture of the screen: Xwayland's root window gives none, and KWin compositing with QPainter, as here without a GPU, offers no screenshot interface)"

say "In a Wayland session (weston, headless, with XWayland)"
(
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    # shellcheck disable=SC2031 # this subshell's own runtime folder
    export XDG_RUNTIME_DIR=$runtime
    unset DISPLAY QT_QPA_PLATFORM
    weston_pid=""
    program_pid=""
    # shellcheck disable=SC2317 # run by the trap
    cleanup() {
        [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
        [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null; } || true
        rm -rf "$runtime"
    }
    trap cleanup EXIT
    . tests/desktop/xsession.sh
    xsession_socket_dir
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
    # Where the declared frame leaves the client area too little room for the menu's controls
    # (536 x 505 from its top-left corner: weston 14 declares its shadow as frame, 38 px and more
    # each side), the window grows so that the client area holds them exactly, and no more.
    if [ "$outer" != 582x553 ] && [ "$client" != 536x505 ]; then
        echo "FAILED: the main window's outer size is $outer with a client area of $client: neither the design's 582x553 nor grown to hold its controls (536x505)" >&2
        exit 1
    fi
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
