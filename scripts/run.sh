#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tafelflink and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}" qt6-qpa-plugins

# The program only: the tests, and GoogleTest with them, are the test command's.
say "Configuring and building the program (build/release)"
cmake --preset release >/dev/null
cmake --build build/release -j "$(nproc)" --target tafelflink

# With options (--help, --version, Qt's -platform ...) the program answers for itself.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: Tafelflink needs a graphical desktop (to try it without one: apt-get install xvfb && xvfb-run -a scripts/run.sh)." >&2
    exit 1
fi

say "Starting Tafelflink"
exec build/release/windows/tafelflink "$@"
