#!/usr/bin/env bash
# Builds Tafelflink and runs every test: the normal build with warnings as errors, then the
# drill logic again under AddressSanitizer and UndefinedBehaviorSanitizer.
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

say "Building the drill logic with AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize)"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAFEL_WERROR=ON -DTAFEL_SANITIZE=ON -DTAFEL_GUI=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"

say "Running the logic tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs" || status=1

# Further checks (fuzzing, packaging, ...) live in scripts/test.d, one script each, run in order.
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
