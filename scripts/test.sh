#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tafelflink and runs every test: the normal build with warnings as errors, then the stages
# in scripts/test.d (among them the whole suite under the sanitizers and the fuzzers' short runs).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}" libgtest-dev locales xvfb xauth
ensure_locale de_DE.UTF-8

jobs=$(nproc)
status=0

say "Configuring and building (build/test)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAFEL_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"

say "Running the tests (Qt's offscreen platform for the windows)"
ctest --test-dir build/test --output-on-failure -j "$jobs" || status=1

# Further checks (sanitizers, fuzzing, packaging, ...) live in scripts/test.d, one script each, run in order.
for stage in scripts/test.d/*.sh; do
    [ -e "$stage" ] || continue
    say "Running $(basename "$stage")"
    bash "$stage" || status=1
done

if [ "$status" -eq 0 ]; then
    say "All tests passed"
else
    say "Some tests FAILED (see above)"
fi
exit "$status"
