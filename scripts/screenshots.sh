#!/usr/bin/env bash
# Takes the screenshots of the windows shown in the README (docs/*.png), on Qt's offscreen platform.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}"
say "Building the screenshot tool (build/release)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target tafel_screenshots
say "Taking the screenshots"
LC_ALL=C.UTF-8 build/release/windows/tafel_screenshots docs
