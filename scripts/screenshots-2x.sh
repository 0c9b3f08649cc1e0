#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots of the windows at scale 2, as on a dense screen: docs/*@2x.png. It runs
# the README's screenshot tool (scripts/screenshots.sh) with Qt's scale factor set to 2.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}"
build=${TAFEL_BUILD_DIR:-build/screenshots}
say "Building the screenshot tool ($build)"
cmake --preset screenshots -B "$build" >/dev/null
cmake --build "$build" -j 2 --target tafel_screenshots
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
say "Taking the screenshots at scale 2"
QT_SCALE_FACTOR=2 LC_ALL=C.UTF-8 "$build/windows/tafel_screenshots" "$shots"
for shot in "$shots"/*.png; do
    name=$(basename "$shot" .png)
    cp "$shot" "docs/$name@2x.png"
    echo "docs/$name@2x.png"
done
