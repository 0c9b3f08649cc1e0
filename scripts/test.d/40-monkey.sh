#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A minute of the monkey (scripts/monkey.sh): random real X input through all windows of the
# sanitizer build, under Xvfb with openbox and the AT-SPI bus, checked from outside. A fixed seed,
# so that runs of the test command differ only in timing. Any finding fails it; the event log in
# build/monkey/ci sends the same input again (MONKEY_REPLAY, see scripts/monkey.sh). Before it,
# the tests of what the monkey found (tests/monkey/tst_*.py), under openbox and metacity.
# Uses the sanitizer build of 10-sanitize.sh (build/sanitize, or SANITIZE_BUILD) and builds it if missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

build=${SANITIZE_BUILD:-build/sanitize}
ensure_packages "${build_packages[@]}" xvfb xauth x11-utils xdotool openbox metacity dbus-daemon dbus-bin \
    at-spi2-core python3-pyatspi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAFEL_WERROR=ON -DTAFEL_SANITIZE=ON -DTAFEL_GUI=ON >/dev/null
fi
cmake --build "$build" -j 2 --target tafelflink

status=0
for wm in openbox metacity; do
    say "What the monkey found, under $wm"
    (
        . tests/desktop/xsession.sh
        # The first display number that no X server holds.
        display=80
        while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
        xsession_start "$display" "$wm"
        ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8 \
            /usr/bin/python3 tests/monkey/tst_shown_again.py "$root/$build/windows/tafelflink"
    ) || status=1
done

MONKEY_WM=openbox MONKEY_OUT=build/monkey/ci scripts/monkey.sh "${MONKEY_SECONDS:-60}" 4242 || status=1
exit "$status"
