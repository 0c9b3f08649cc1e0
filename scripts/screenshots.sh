#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots of the windows shown in the README (docs/*.png) on an X server (Xvfb)
# under openbox, so that the window frames show.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}" xvfb x11-utils openbox dbus-daemon dbus-bin at-spi2-core
say "Building the screenshot tool (build/screenshots)"
cmake --preset screenshots >/dev/null
cmake --build build/screenshots -j "$(nproc)" --target tafel_screenshots
say "Taking the screenshots (Xvfb :${TAFEL_SCREENSHOT_DISPLAY:-29} with openbox)"
. tests/desktop/xsession.sh
xsession_start "${TAFEL_SCREENSHOT_DISPLAY:-29}" openbox
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb build/screenshots/windows/tafel_screenshots docs
xsession_stop
