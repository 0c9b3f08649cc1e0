#!/bin/sh
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The monkey's run for ctest -L monkey: scripts/monkey.sh on the program of the build folder
# given, for MONKEY_SECONDS (60) with a fixed seed, so that runs differ only in timing, on the
# desktop that ctest runs on, under its window manager (TAFEL_DESKTOP_WM); where that is none,
# on an X server of its own with openbox. Its logs, and the event log that sends the same input
# again (MONKEY_REPLAY), are in the build folder's monkey/ci.
#   smoke.sh BUILD
set -eu
build=$1
wm=${TAFEL_DESKTOP_WM:-none}
on_desktop=1
if [ "$wm" = none ]; then
    wm=openbox
    on_desktop=0
fi
SANITIZE_BUILD=$build MONKEY_WM=$wm MONKEY_ON_DESKTOP=$on_desktop MONKEY_OUT=$build/monkey/ci \
    exec "$(dirname "$0")/../../scripts/monkey.sh" "${MONKEY_SECONDS:-60}" 4242
