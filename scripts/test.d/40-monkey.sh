#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# A minute of the monkey (scripts/monkey.sh): random real X input through all windows of the
# sanitizer build, under Xvfb with openbox and the AT-SPI bus, checked from outside. A fixed seed,
# so that runs of the test command differ only in timing. Any finding fails it; the event log in
# build/sanitize/monkey/ci sends the same input again (MONKEY_REPLAY, see scripts/monkey.sh). Before it,
# the tests of what the monkey found (tests/monkey/tst_*.py), under openbox and metacity; the
# monkey runs on the openbox desktop of those tests.
# Uses the sanitizer build of 10-sanitize.sh (build/sanitize, or SANITIZE_BUILD) and builds it if missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

build=${SANITIZE_BUILD:-build/sanitize}
ensure_packages "${build_packages[@]}" xvfb xauth x11-utils xdotool openbox metacity dbus-daemon dbus-bin \
    at-spi2-core python3-pyatspi python3-xlib
build_tree "$build" sanitize

# TAFEL_DESKTOP_DISPLAY: the first display number to try (80).
first=${TAFEL_DESKTOP_DISPLAY:-80}
status=0
for wm in openbox metacity; do
    say "What the monkey found, under $wm (ctest -L monkey)"
    (
        . tests/desktop/xsession.sh
        xsession_start "$(xsession_free_display "$first")" "$wm"
        rc=0
        TAFEL_DESKTOP_WM=$wm ctest_on_desktop --test-dir "$build" -L monkey -E '^monkey_smoke$' --output-on-failure || rc=1
        # The monkey's own run, on this desktop; its logs are in $build/monkey/ci.
        if [ "$wm" = openbox ]; then
            say "The monkey, ${MONKEY_SECONDS:-60} s under openbox (ctest -R monkey_smoke)"
            TAFEL_DESKTOP_WM=$wm MONKEY_SECONDS=${MONKEY_SECONDS:-60} \
                ctest_on_desktop --test-dir "$build" -R '^monkey_smoke$' --output-on-failure || rc=1
        fi
        exit "$rc"
    ) || status=1
done
exit "$status"
