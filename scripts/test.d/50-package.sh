#!/usr/bin/env bash
# The desktop files and the Debian package: validates the desktop entry and the AppStream
# metainfo, runs the accessibility test where Qt's AT-SPI bridge is active (Xvfb and a session
# bus with the accessibility bus), builds the .deb with CPack, checks it with lintian, installs
# it, starts the installed program for a moment on the offscreen platform and under Xvfb, and
# removes it again.
# Uses the build of scripts/test.sh (build/test), or the folder given in TAFEL_BUILD_DIR.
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
dbus-run-session -- xvfb-run -a -n 150 sh -c '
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

# Other developers may run this stage at the same time: one install at a time.
say "Installing the package, starting the installed program, removing the package"
(
    flock 9
    apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; exit 1; }
    dpkg-query -W -f='${Package} ${Version} ${Status}\n' tafelflink
    rc=0
    [ -x /usr/bin/tafelflink ] || { echo "no /usr/bin/tafelflink" >&2; rc=1; }

    # It runs until it is stopped: still running after three seconds is running.
    QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/tafelflink 2>"$work/offscreen.err" && code=0 || code=$?
    if [ "$code" -ne 124 ]; then
        echo "the installed program ended by itself (exit $code) on the offscreen platform:" >&2
        cat "$work/offscreen.err" >&2
        rc=1
    fi

    # On a real X server (Xvfb): the main menu window must be mapped with its caption.
    env -u QT_QPA_PLATFORM xvfb-run -a -n 250 sh -c '
        /usr/bin/tafelflink & pid=$!
        for i in $(seq 50); do
            xwininfo -root -tree 2>/dev/null | grep -q "Zelm-Tafelflink  1.0" && break
            sleep 0.1
        done
        xwininfo -root -tree | grep "Zelm-Tafelflink" || { kill $pid; exit 1; }
        kill $pid
    ' >"$work/x11.log" 2>&1 || { echo "no main window under Xvfb:" >&2; cat "$work/x11.log" >&2; rc=1; }
    [ "$rc" -ne 0 ] || grep Zelm "$work/x11.log" | sed "s/^ */  window: /"

    apt-get -o DPkg::Lock::Timeout=300 remove -y -q tafelflink >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; rc=1; }
    exit "$rc"
) 9>/tmp/tafelflink-package.lock || fail "install and start of the package"

exit "$status"
