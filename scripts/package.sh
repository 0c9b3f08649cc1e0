#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian source package and its binary packages, made from this checkout's files (committed or
# not, but not ignored ones) the one way the project packages: the upstream tarball, then
# dpkg-buildpackage in a copy of the tree, so that the checkout stays clean and the build's folder
# is the caller's choice. Installs the build dependencies (debian/control) when they are missing.
#
#   scripts/package.sh OUTDIR     the .orig.tar.xz, .debian.tar.xz, .dsc, .debs, .buildinfo and
#                                 .changes in OUTDIR (made anew); the build's log in OUTDIR/build.log
#
# DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES are passed on (nocheck leaves the tests out). Runs as
# root, or as a user with sudo for the build dependencies.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/common.sh"

[ $# -eq 1 ] || { echo "usage: scripts/package.sh OUTDIR" >&2; exit 2; }
out=$1

ensure_packages dpkg-dev debhelper git xz-utils
cd "$root"
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
source=$(dpkg-parsechangelog -S Source)
# The upstream tarball's times: those of the changelog's entry, as dpkg-buildpackage sets them.
epoch=$(dpkg-parsechangelog -S Timestamp)

# Build dependencies with the profiles of this build (nocheck leaves out what only tests need).
if ! dpkg-checkbuilddeps ${DEB_BUILD_PROFILES:+-P"${DEB_BUILD_PROFILES// /,}"} 2>/dev/null; then
    say "Installing the build dependencies of debian/control (apt-get build-dep)"
    if [ "$apt_updated" = no ]; then
        as_root apt-get update -q
        apt_updated=yes
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends \
        ${DEB_BUILD_PROFILES:+-P"${DEB_BUILD_PROFILES// /,}"} ./
fi

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
tree=$out/$source-$upstream

# The checkout's own files, without what git ignores (build folders); deleted ones left out.
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done >"$out/files"
# The upstream tarball has no debian/ (the Debian tarball brings it), and the same bytes for the
# same files: sorted, with the changelog's time and no owner names.
grep -zv '^debian/' "$out/files" |
    tar --create --null --files-from=- --sort=name --mtime="@$epoch" --owner=0 --group=0 \
        --numeric-owner --mode=u+rw,go=rX --transform="s,^,$source-$upstream/," --format=gnu |
    xz -T1 -6 >"$out/${source}_$upstream.orig.tar.xz"
mkdir -p "$tree"
# Each file with the time of this copy, later than the changelog's: dpkg-deb brings it down to that.
tar --create --null --files-from="$out/files" | tar --extract --touch --directory="$tree"
rm "$out/files"

say "Building the source and binary packages ($version) in $out (dpkg-buildpackage; DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-})"
start=$SECONDS
(cd "$tree" && dpkg-buildpackage -us -uc ${DEB_BUILD_PROFILES:+-P"${DEB_BUILD_PROFILES// /,}"}) >"$out/build.log" 2>&1 ||
    { tail -n 80 "$out/build.log"; echo "FAILED: dpkg-buildpackage (the whole log: $out/build.log)" >&2; exit 1; }
grep -E '^ *[0-9]+/[0-9]+ Test|tests passed|tests failed' "$out/build.log" | tail -n 3 || true
rm -rf "$tree"
say "Packages made in $((SECONDS - start)) s:"
(cd "$out" && printf '  %s\n' ./*.dsc ./*.deb ./*.changes | sed 's,^  \./,  ,')
