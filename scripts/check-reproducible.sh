#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of the same source give the same .debs, bit for bit: the source package in REFERENCE
# (made by scripts/package.sh) unpacked and built again, later, in another folder at another depth,
# with new file times, another umask, locale, time zone, home folder and number of jobs, and the
# .debs compared with those in REFERENCE. Where they differ, diffoscope says where.
#
#   scripts/check-reproducible.sh REFERENCE WORKDIR
#
# REFERENCE: a folder that scripts/package.sh filled, with its usual environment. The second build
# leaves the tests out (nocheck): they do not touch what is packaged.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/common.sh"

[ $# -eq 2 ] || { echo "usage: scripts/check-reproducible.sh REFERENCE WORKDIR" >&2; exit 2; }
reference=$(cd "$1" && pwd)
work=$2
ensure_packages diffoscope-minimal locales-all

rm -rf "$work"
mkdir -p "$work/home"
work=$(cd "$work" && pwd)
jobs=$(($(nproc) > 2 ? $(nproc) - 1 : 1))
dsc=$(ls "$reference"/*.dsc)
tree=$work/a/b/$(basename "$dsc" .dsc | sed 's/_\([^-]*\)-[^-]*$/-\1/')
say "Building $(basename "$dsc") a second time, varied: in $tree, every file's time now, umask 0002, LC_ALL=de_DE.UTF-8, TZ=Pacific/Kiritimati (UTC+14), HOME=$work/home, $jobs jobs"
(
    set -e
    mkdir -p "$(dirname "$tree")"
    dpkg-source --no-check -x "$dsc" "$tree"
    find "$tree" -exec touch {} +
    umask 0002
    export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=de TZ=Pacific/Kiritimati HOME=$work/home
    export DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck
    cd "$tree" && dpkg-buildpackage -b -us -uc
) >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; echo "FAILED: the second build (the whole log: $work/build.log)" >&2; exit 1; }
rm -rf "$tree"

status=0
count=0
for deb in "$reference"/*.deb; do
    name=$(basename "$deb")
    count=$((count + 1))
    if [ ! -f "$work/a/b/$name" ]; then
        echo "FAILED: the second build made no $name" >&2
        status=1
    elif cmp -s "$deb" "$work/a/b/$name"; then
        echo "  identical: $name ($(sha256sum <"$deb" | cut -c1-16))"
    else
        echo "FAILED: $name differs between the two builds" >&2
        diffoscope --no-progress --text - "$deb" "$work/a/b/$name" | head -n 80 || true
        status=1
    fi
done
[ "$count" -gt 0 ] || { echo "FAILED: no .deb in $reference" >&2; status=1; }
exit "$status"
