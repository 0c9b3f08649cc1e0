#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop files and the Debian package: validates the desktop entry and the AppStream
# metainfo, runs the accessibility test where Qt's AT-SPI bridge is active (Xvfb and a session
# bus with the accessibility bus), builds the .deb with CPack, checks it with lintian, installs
# it, starts the installed program for a moment on the offscreen platform and under Xvfb, and
# removes it again. Where a tafelflink package is on the machine already (a teacher's or a
# developer's own copy), that one is left alone: the built package is then unpacked into a
# scratch folder with dpkg-deb and the program started from there.
# Uses the build of scripts/test.sh (build/test), or the folder given in TAFEL_BUILD_DIR.
# Runs as root or as a user with sudo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}" desktop-file-utils appstream lintian dpkg-dev fakeroot file xvfb xauth x11-utils \
    dbus-daemon dbus-bin at-spi2-core

build=${TAFEL_BUILD_DIR:-build/test}
app_id=org.example.tafelflink
status=0
stage=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$stage" "$work"' EXIT
fail() {
    echo "FAILED: $*" >&2
    status=1
}

say "Validating the desktop entry and the AppStream metainfo"
desktop-file-validate "packaging/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "packaging/$app_id.metainfo.xml" || fail "appstreamcli validate"

say "Building the program and the packaging files ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAFEL_WERROR=ON >/dev/null
cmake --build "$build" -j 2

# The offscreen platform has no accessibility bridge, so there the test checks the texts only;
# here the events that a screen reader gets are checked as well.
say "Running the accessibility test under Xvfb with the AT-SPI bus"
atspi=ok
# Each X server gets a display number of its own: one just stopped may still hold its number.
# The accessibility bus puts its socket under XDG_RUNTIME_DIR (else under ~/.cache): a folder of
# this run's own keeps another session's bus from taking its place.
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime dbus-run-session -- xvfb-run -a -n 60 sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null &&
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8 LANG=C.UTF-8 "$0" -silent
' "$build/tests/windows/tst_accessibility" >"$work/atspi.log" 2>&1 || atspi=failed
grep -v -e '^dbus-daemon\[' -e 'SpiRegistry' -e 'XDG_RUNTIME_DIR' "$work/atspi.log" || true
[ "$atspi" = ok ] || fail "accessibility test under AT-SPI"

say "Installing into a staging folder and validating the installed tree"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
for file in usr/bin/tafelflink "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg" "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
    "usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
    [ -f "$stage/$file" ] || fail "not installed: /$file"
done
appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree"

say "Building the Debian package"
cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/tafelflink_*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends Section

say "Checking the package with lintian"
lintian --fail-on error --suppress-tags binary-has-unneeded-section "$deb" || fail "lintian"

# Starts the packaged program from the given root ("" for the installed one) for a moment: its
# version, on the offscreen platform (it must still run after three seconds) and under Xvfb,
# where its main window must be mapped with its caption.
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

    env -u QT_QPA_PLATFORM xvfb-run -a -n 62 sh -c '
        "$0" & pid=$!
        for i in $(seq 50); do
            xwininfo -root -tree 2>/dev/null | grep -q "Zelm-Tafelflink  1.0" && break
            sleep 0.1
        done
        xwininfo -root -tree | grep "Zelm-Tafelflink" || { kill $pid; exit 1; }
        kill $pid
    ' "$program" >"$work/x11.log" 2>&1 || { echo "no main window under Xvfb:" >&2; cat "$work/x11.log" >&2; rc=1; }
    [ "$rc" -ne 0 ] || grep Zelm "$work/x11.log" | sed "s/^ */  window: /"
    return "$rc"
}

# Other developers may run this stage at the same time: one install at a time. The lock file is
# opened for reading only, so it serves whoever created it, root or not.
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

    say "Installing the package, starting the installed program, removing the package"
    as_root apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; exit 1; }
    dpkg-query -W -f='${Package} ${Version} ${Status}\n' tafelflink
    rc=0
    check_program "" || rc=1
    as_root apt-get -o DPkg::Lock::Timeout=300 remove -y -q tafelflink >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; rc=1; }
    exit "$rc"
) 9<"$lock" || fail "start of the packaged program"

exit "$status"
