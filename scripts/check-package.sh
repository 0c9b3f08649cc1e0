#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# A built tafelflink .deb as a user gets it: installed with apt, started for a moment (its
# version, on the offscreen platform and under Xvfb, tests/desktop/xsession.sh's on the first
# free display from TAFEL_DESKTOP_DISPLAY or 62, where its main window must be mapped with its
# caption) and removed again. Where a tafelflink package is on the machine already (a teacher's
# or a developer's own copy), that one is left alone: the package is then unpacked into a
# scratch folder with dpkg-deb and the program started from there.
#   scripts/check-package.sh DEB
# Used by the package stage and by the release check. Runs as root or as a user with sudo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/common.sh"

deb=$(realpath "$1")
ensure_packages xvfb x11-utils
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Starts the packaged program from the given root ("" for the installed one) for a moment.
check_program() {
    local program="$1/usr/bin/tafelflink" rc=0 code
    [ -x "$program" ] || { echo "no $program" >&2; return 1; }
    local version
    version=$("$program" --version) || true
    [ "$version" = "Zelm-Tafelflink 1.0" ] || { echo "$program --version printed: $version" >&2; rc=1; }

    QT_QPA_PLATFORM=offscreen timeout 3 "$program" 2>"$work/offscreen.err" && code=0 || code=$?
    if [ "$code" -ne 124 ]; then
        echo "the packaged program ended by itself (exit $code) on the offscreen platform:" >&2
        cat "$work/offscreen.err" >&2
        rc=1
    fi

    (
        . "$root/tests/desktop/xsession.sh"
        XSESSION_BUS=no xsession_start "$(xsession_free_display "${TAFEL_DESKTOP_DISPLAY:-62}")" none || exit 1
        env -u QT_QPA_PLATFORM "$program" &
        pid=$!
        for _ in $(seq 50); do
            xwininfo -root -tree 2>/dev/null | grep -q "Zelm-Tafelflink  1.0" && break
            sleep 0.1
        done
        xwininfo -root -tree | grep "Zelm-Tafelflink" || { kill "$pid"; exit 1; }
        kill "$pid"
    ) >"$work/x11.log" 2>&1 || { echo "no main window under Xvfb:" >&2; cat "$work/x11.log" >&2; rc=1; }
    [ "$rc" -ne 0 ] || grep Zelm "$work/x11.log" | sed "s/^ */  window: /"
    return "$rc"
}

# Other developers may run this at the same time: one install at a time. The lock file is opened
# for reading only, so it serves whoever created it, root or not.
lock=/tmp/tafelflink-package.lock
[ -e "$lock" ] || { : >"$lock" && chmod 644 "$lock"; } 2>/dev/null || true
(
    flock 9
    present=$(dpkg-query -W -f='${Version} ${Status}' tafelflink 2>/dev/null || true)
    if [ -n "$present" ] && [ "${present#* }" != "unknown ok not-installed" ]; then
        say "A tafelflink package is on this machine ($present): left alone; checking the built package unpacked with dpkg-deb instead"
        dpkg-deb -x "$deb" "$work/unpacked"
        check_program "$work/unpacked"
        exit
    fi

    say "Installing the package $(basename "$deb"), starting the installed program, removing the package"
    [ "$apt_updated" = yes ] || [ -n "$(ls /var/lib/apt/lists/*Packages* 2>/dev/null)" ] || as_root apt-get update -q >"$work/apt.log" 2>&1
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; exit 1; }
    dpkg-query -W -f='${Package} ${Version} ${Status}\n' tafelflink
    rc=0
    check_program "" || rc=1
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 remove -y -q tafelflink >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; rc=1; }
    exit "$rc"
) 9<"$lock"
