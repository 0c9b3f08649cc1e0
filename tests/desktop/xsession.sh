# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A real X desktop for tests, to be sourced: an Xvfb server on a display of the caller's choice,
# a window manager on it, and a D-Bus session with the accessibility bus, each waited for, and
# all of them stopped again by xsession_stop (also when the caller exits).
#
#   . tests/desktop/xsession.sh
#   xsession_start 21 openbox       # DISPLAY=:21 with openbox; also metacity, xfwm4, kwin, none
#   xsession_start "" openbox       # on the first display number that no server holds
#   (or xsession_start_mutter: GNOME's Wayland session, with its own Xwayland; likewise
#   xsession_start_labwc and xsession_start_kwin_wayland 22)
#   ... run programs on $DISPLAY ...
#   xsession_stop
#
# Exports DISPLAY, XDG_RUNTIME_DIR (a private one, so the accessibility bus of this session is
# its own) and DBUS_SESSION_BUS_ADDRESS; XSESSION_BUS=no leaves the D-Bus session out (and the
# caller's DBUS_SESSION_BUS_ADDRESS as it is). XSESSION_SCREEN=WxHxDEPTH sets the screen
# (1280x1024x24). The packages: xvfb x11-utils dbus-daemon dbus-bin at-spi2-core and the window
# manager's own.

xsession_pids=()
xsession_x_socket=""
xsession_dir=""

xsession_fail() {
    echo "xsession: $*" >&2
    xsession_stop
    return 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
xsession_wait() {
    local tries=$1
    shift
    local i
    for ((i = 0; i < tries; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

xsession_wm_running() {
    local check
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
    xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | grep -q '"'
}

# The folder of the X servers' sockets, which a fresh machine (or root) may not have yet: Xvfb
# makes it itself, mutter 48's and weston 10's Xwayland refuse to start without it.
xsession_socket_dir() {
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix || [ -d /tmp/.X11-unix ]
}

# The first display number from $1 on that no X server of this machine holds. A server in a root
# of the release check shows no files in this /tmp, only its abstract socket in /proc/net/unix.
xsession_free_display() {
    local display=$1 held
    held=" $(sed -n 's|.* @/tmp/\.X11-unix/X\([0-9]*\)$|\1|p' /proc/net/unix 2>/dev/null | tr '\n' ' ') "
    while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] || [[ $held == *" $display "* ]]; do
        display=$((display + 1))
    done
    echo "$display"
}

# The session bus, with the accessibility bus started on it.
xsession_bus() {
    local address
    address=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$xsession_dir/bus") ||
        xsession_fail "no D-Bus session" || return 1
    export DBUS_SESSION_BUS_ADDRESS=${address%%$'\n'*}
    xsession_pids+=("${address##*$'\n'}")
    # The accessibility bus starts on demand; start it now, so programs find it when they start.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
        xsession_fail "no accessibility bus" || return 1
}

# Plasma 6 keeps the global shortcuts (Alt+Tab among them) in a daemon of their own, which a
# Plasma session starts before kwin_x11 registers its shortcuts there; Plasma 5's kwin needs none.
xsession_kglobalaccel() {
    local daemon
    for daemon in /usr/lib/*/libexec/kglobalacceld /usr/libexec/kglobalacceld; do
        [ -x "$daemon" ] || continue
        "$daemon" >"$xsession_dir/kglobalacceld.log" 2>&1 &
        xsession_pids+=($!)
        xsession_wait 100 sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.kde.kglobalaccel | grep -q "boolean true"' ||
            xsession_fail "kglobalacceld did not start: $(cat "$xsession_dir/kglobalacceld.log")" || return 1
        return 0
    done
    return 0
}

xsession_start() {
    local display=$1 wm=${2:-none} size=${XSESSION_SCREEN:-1280x1024x24}
    xsession_dir=$(mktemp -d)
    chmod 700 "$xsession_dir"
    export XDG_RUNTIME_DIR=$xsession_dir
    trap xsession_stop EXIT

    # Xvfb writes the number of its display to the -displayfd once it takes connections; where
    # another server holds the number asked for, it ends without writing one.
    Xvfb ${display:+":$display"} -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset \
        3>"$xsession_dir/display" >"$xsession_dir/xvfb.log" 2>&1 &
    xsession_pids+=($!)
    local i
    for ((i = 0; i < 100; i++)); do
        [ -s "$xsession_dir/display" ] || ! kill -0 "${xsession_pids[-1]}" 2>/dev/null && break
        sleep 0.1
    done
    [ -s "$xsession_dir/display" ] ||
        xsession_fail "Xvfb ${display:+:$display }did not start: $(cat "$xsession_dir/xvfb.log")" || return 1
    DISPLAY=":$(head -n 1 "$xsession_dir/display")"
    export DISPLAY

    [ "${XSESSION_BUS:-yes}" = no ] || xsession_bus || return 1

    case "$wm" in
    none) return 0 ;;
    openbox) openbox --sm-disable >"$xsession_dir/wm.log" 2>&1 & ;;
    metacity) metacity --replace --no-composite >"$xsession_dir/wm.log" 2>&1 & ;;
    xfwm4) xfwm4 --replace --compositor=off --sm-client-disable >"$xsession_dir/wm.log" 2>&1 & ;;
    # KDE's window manager; without compositing, which only costs processor time on Xvfb.
    kwin)
        xsession_kglobalaccel || return 1
        KWIN_COMPOSE=N kwin_x11 --replace >"$xsession_dir/wm.log" 2>&1 &
        ;;
    *) xsession_fail "unknown window manager $wm" || return 1 ;;
    esac
    xsession_pids+=($!)
    xsession_wait 150 xsession_wm_running || xsession_fail "$wm did not start: $(cat "$xsession_dir/wm.log")" || return 1
}

# What a Wayland compositor's session starts with: its runtime folder (XDG_RUNTIME_DIR, where
# it puts its sockets and keys), no display of the caller's, the session bus and the X sockets'
# folder.
xsession_compositor_dir() {
    xsession_dir=$(mktemp -d)
    chmod 700 "$xsession_dir"
    export XDG_RUNTIME_DIR=$xsession_dir
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
    trap xsession_stop EXIT
    xsession_bus || return 1
    xsession_socket_dir
}

# GNOME's Wayland session instead of Xvfb: mutter as a headless Wayland compositor with one
# virtual monitor (XSESSION_SCREEN, default 1280x1024) and its own rootless Xwayland, on which X
# programs run. mutter chooses the X display itself and names it in its log; the X server's key
# is the file it writes into XDG_RUNTIME_DIR. Exports WAYLAND_DISPLAY, DISPLAY and XAUTHORITY
# besides what xsession_start exports. The packages: mutter xwayland, and those above.
xsession_start_mutter() {
    local size=${XSESSION_SCREEN:-1280x1024x24}
    size=${size%x*}
    xsession_compositor_dir || return 1
    mutter --wayland --headless --virtual-monitor "$size" >"$xsession_dir/wm.log" 2>&1 &
    xsession_pids+=($!)
    xsession_wait 150 grep -q 'Using public X11 display' "$xsession_dir/wm.log" ||
        xsession_fail "mutter started no Xwayland: $(cat "$xsession_dir/wm.log")" || return 1
    DISPLAY=$(grep -o 'Using public X11 display :[0-9]*' "$xsession_dir/wm.log" | grep -o ':[0-9]*$')
    WAYLAND_DISPLAY=$(grep -o "Using Wayland display name '[^']*'" "$xsession_dir/wm.log" | cut -d"'" -f2)
    local auth=("$xsession_dir"/.mutter-Xwaylandauth.*)
    XAUTHORITY=${auth[0]}
    [ -e "$XAUTHORITY" ] || XAUTHORITY=""
    export DISPLAY WAYLAND_DISPLAY XAUTHORITY
    xsession_wait 150 xdpyinfo || xsession_fail "no Xwayland on $DISPLAY: $(cat "$xsession_dir/wm.log")" || return 1
    xsession_wait 150 xsession_wm_running || xsession_fail "mutter manages no X windows: $(cat "$xsession_dir/wm.log")" || return 1
}

# The X side of a Wayland session, once the compositor's Xwayland answers on $DISPLAY: the
# screen at its size and a window manager on it.
xsession_xwayland_ready() {
    local size=$1 wm=$2
    xsession_wait 150 xdpyinfo || xsession_fail "no Xwayland of $wm on $DISPLAY: $(cat "$xsession_dir/wm.log")" || return 1
    xsession_wait 100 sh -c "xdpyinfo | grep -q 'dimensions: *$size pixels'" ||
        xsession_fail "the screen of $wm is not $size: $(xdpyinfo | grep dimensions)" || return 1
    xsession_wait 150 xsession_wm_running || xsession_fail "$wm manages no X windows: $(cat "$xsession_dir/wm.log")" || return 1
}

# labwc, the wlroots compositor of Raspberry Pi OS's desktop, headless, with one output of
# XSESSION_SCREEN (default 1280x1024) and its Xwayland. labwc starts Xwayland on the first X
# client and ends it after the last one: a client of ours stays connected for the session's
# time. labwc chooses the X display (wlroots takes the first free one of :0 to :32) and gives
# it to the programs it starts. Exports WAYLAND_DISPLAY, DISPLAY and TAFEL_DESKTOP_WM=labwc
# besides what xsession_start exports. The packages: labwc xwayland wlr-randr, and those above.
xsession_start_labwc() {
    local size=${XSESSION_SCREEN:-1280x1024x24}
    size=${size%x*}
    xsession_compositor_dir || return 1
    # An empty configuration folder: labwc's own defaults, not a user's rc.xml.
    mkdir "$xsession_dir/labwc"
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 labwc -C "$xsession_dir/labwc" \
        -s "sh -c 'echo \"\$WAYLAND_DISPLAY \$DISPLAY\" >$xsession_dir/displays.part && mv $xsession_dir/displays.part $xsession_dir/displays && exec xprop -root -spy >/dev/null'" \
        >"$xsession_dir/wm.log" 2>&1 &
    xsession_pids+=($!)
    xsession_wait 150 test -s "$xsession_dir/displays" || xsession_fail "labwc did not start: $(cat "$xsession_dir/wm.log")" || return 1
    read -r WAYLAND_DISPLAY DISPLAY <"$xsession_dir/displays"
    export WAYLAND_DISPLAY DISPLAY TAFEL_DESKTOP_WM=labwc
    # The headless output's size is the backend's; set as a user sets it.
    local output
    output=$(wlr-randr | awk 'NR == 1 { print $1 }')
    wlr-randr --output "$output" --custom-mode "$size" || xsession_fail "wlr-randr could not set $size on $output" || return 1
    xsession_xwayland_ready "$size" labwc
}

# KDE Plasma's Wayland session: kwin_wayland on a virtual output of XSESSION_SCREEN (default
# 1280x1024) with its Xwayland on the first free display from :$1 on (KWin is handed the display's
# sockets, so that it keeps to the caller's numbers). Exports WAYLAND_DISPLAY, DISPLAY, TAFEL_DESKTOP_WM=kwin_wayland
# and TAFEL_COMPOSITOR_LOG (KWin's log, where its scripts print) besides what xsession_start
# exports. The packages: kwin-wayland kwin-style-breeze xwayland python3, and those above.
xsession_start_kwin_wayland() {
    local display=$1 size=${XSESSION_SCREEN:-1280x1024x24}
    size=${size%x*}
    xsession_compositor_dir || return 1
    # Debian gives kwin_wayland the capability CAP_SYS_RESOURCE, which a container's bounding
    # set may lack: there the kernel refuses to start it. A copy carries no capability.
    cp /usr/bin/kwin_wayland "$xsession_dir/kwin_wayland"
    # QPainter compositing: on a virtual output OpenGL would be llvmpipe, all processor time.
    KWIN_COMPOSE=Q /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/wayland.py" kwin "$display" "$xsession_dir/kwin_wayland" \
        --virtual --xwayland --socket tafel-kwin --width "${size%x*}" --height "${size#*x}" --no-lockscreen --no-kactivities \
        >"$xsession_dir/wm.log" 2>&1 &
    xsession_pids+=($!)
    xsession_wait 100 test -s "$xsession_dir/kwin-display" || xsession_fail "no X display for kwin_wayland: $(cat "$xsession_dir/wm.log")" || return 1
    DISPLAY=$(cat "$xsession_dir/kwin-display")
    xsession_x_socket=/tmp/.X11-unix/X${DISPLAY#:}
    export DISPLAY WAYLAND_DISPLAY=tafel-kwin TAFEL_DESKTOP_WM=kwin_wayland TAFEL_COMPOSITOR_LOG=$xsession_dir/wm.log
    xsession_xwayland_ready "$size" kwin_wayland
}

xsession_stop() {
    local i
    # The accessibility bus and its registry belong to this session's bus and end with it.
    # (Safe under set -e: a killed process's status is no failure of the caller's.)
    for ((i = ${#xsession_pids[@]} - 1; i >= 0; i--)); do
        if kill "${xsession_pids[i]}" 2>/dev/null; then
            wait "${xsession_pids[i]}" 2>/dev/null || true
        fi
    done
    xsession_pids=()
    if [ -n "$xsession_dir" ]; then
        # The launcher of the accessibility bus outlives the session bus by a moment.
        sleep 0.2
        rm -rf "$xsession_dir"
        xsession_dir=""
    fi
    if [ -n "${xsession_x_socket:-}" ]; then
        rm -f "$xsession_x_socket"
        xsession_x_socket=""
    fi
    return 0
}
