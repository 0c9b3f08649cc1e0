#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop files and the Debian package: validates the desktop entry and the AppStream
# metainfo, runs the accessibility test where Qt's AT-SPI bridge is active (Xvfb and a session
# bus with the accessibility bus), validates the installed tree, builds the source and binary
# packages with scripts/package.sh (dpkg-buildpackage, its tests included) into build/package,
# checks them with lintian, builds them a second time to show that the .debs come out the same
# (scripts/check-reproducible.sh), and installs, starts and removes the .deb with
# scripts/check-package.sh, which leaves a tafelflink package already on the machine alone.
# Uses the build of scripts/test.sh (build/test), or the folder given in TAFEL_BUILD_DIR; its X
# servers take the first free displays from TAFEL_DESKTOP_DISPLAY (60) on;
# TAFEL_PACKAGE_DIR names packages made already (the release check's, from a root of their own):
# then they are checked, not built. Runs as root or as a user with sudo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}" desktop-file-utils appstream lintian dpkg-dev man-db xvfb xauth x11-utils \
    dbus-daemon dbus-bin at-spi2-core

build=${TAFEL_BUILD_DIR:-build/test}
status=0
stage=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$stage" "$work"' EXIT
fail() {
    echo "FAILED: $*" >&2
    status=1
}

say "Building the program and the packaging files ($build)"
build_tree "$build" test
app_id=$(sed -n 's/^TAFEL_APP_ID:INTERNAL=//p' "$build/CMakeCache.txt")

say "Validating the desktop entry and the AppStream metainfo ($app_id)"
desktop-file-validate "$build/packaging/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$build/packaging/$app_id.metainfo.xml" || fail "appstreamcli validate"

# The offscreen platform has no accessibility bridge, so there the test checks the texts only;
# here the events that a screen reader gets are checked as well.
say "Running the accessibility test under Xvfb with the AT-SPI bus (ctest -L atspi)"
(
    . tests/desktop/xsession.sh
    xsession_start "$(xsession_free_display "${TAFEL_DESKTOP_DISPLAY:-60}")" none
    TAFEL_DESKTOP_WM=none ctest_on_desktop --test-dir "$build" -L atspi --output-on-failure
) >"$work/atspi.log" 2>&1 || { cat "$work/atspi.log"; fail "accessibility test under AT-SPI"; }
grep -E '^ *[0-9]+/[0-9]+ Test' "$work/atspi.log" || true

say "Installing into a staging folder and validating the installed tree"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
for file in usr/bin/tafelflink "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg" "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
    "usr/share/icons/hicolor/256x256/apps/$app_id.png" usr/share/man/man1/tafelflink.1 \
    usr/share/man/de/man1/tafelflink.1 usr/share/doc/tafelflink/guide.html; do
    [ -f "$stage/$file" ] || fail "not installed: /$file"
done
# man finds the German page for a German reader, and the guide is a page without Markdown.
MANPATH="$stage/usr/share/man" MANWIDTH=80 man -L de tafelflink 2>&1 | grep -q '^BEZEICHNUNG' ||
    fail "man -L de tafelflink shows no German page"
/usr/bin/python3 tools/guidehtml.py --check "$stage/usr/share/doc/tafelflink/guide.html" || fail "the installed guide"
appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree"

if [ -n "${TAFEL_PACKAGE_DIR:-}" ]; then
    packages=$TAFEL_PACKAGE_DIR
    say "The Debian packages made already, in $packages"
else
    packages=build/package
    bash scripts/package.sh "$packages" || fail "the Debian packages (scripts/package.sh)"
fi
changes=$(first_match "$packages"/*.changes)
deb=$(first_match "$packages"/tafelflink_*.deb)
if [ -z "$changes" ] || [ -z "$deb" ]; then
    fail "no packages in $packages"
    exit 1
fi
dpkg-deb --field "$deb" Package Version Architecture Depends Section
# The package's own pages: man finds the German one, and the guide is the HTML page.
dpkg-deb -x "$deb" "$work/deb"
MANPATH="$work/deb/usr/share/man" MANWIDTH=80 man -L de tafelflink 2>&1 | grep -q '^BEZEICHNUNG' ||
    fail "man -L de tafelflink shows no German page from the package"
/usr/bin/python3 tools/guidehtml.py --check "$work/deb/usr/share/doc/tafelflink/guide.html" || fail "the packaged guide"

say "Checking the source and binary packages with lintian (pedantic)"
lintian_check "$changes" || fail "lintian"

if [ -z "${TAFEL_PACKAGE_DIR:-}" ]; then
    bash scripts/check-reproducible.sh "$packages" build/reproducible || fail "the .debs of two builds differ"
fi

bash scripts/check-package.sh "$deb" || fail "start of the packaged program"

exit "$status"
