#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tafelflink and runs every test: the normal build with warnings as errors, then the stages
# in scripts/test.d (among them the whole suite under the sanitizers and the fuzzers' short runs),
# then the release check, which runs the stages that depend on the release in a fresh root of
# Debian 13 (scripts/release-check.sh).
#   TAFEL_STAGES="30-desktop 50-package"  only these stages of scripts/test.d (default: all)
#   TAFEL_RELEASES="13 testing"           the releases of the release check ("" for none)
#   TAFEL_ARM64="13"                      the release check also checks these of them for arm64,
#                                         with one build (default: none)
#   TAFEL_SUMMARY=FILE                    one line per stage, "NAME ok|FAILED TIME", also written there
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "${build_packages[@]}" libgtest-dev locales xvfb xauth
ensure_locale de_DE.UTF-8

jobs=$(nproc)
status=0
results=()

# Runs one stage and notes its result and time; its output is also kept in build/logs/NAME.log.
# (A process substitution, not a pipe: a daemon that a stage leaves behind must not hold the run.)
stage() {
    local name=$1 start=$SECONDS rc=0
    shift
    mkdir -p build/logs
    "$@" > >(tee "build/logs/$name.log") 2>&1 || rc=1
    local time=$((SECONDS - start))
    results+=("$name $([ "$rc" -eq 0 ] && echo ok || echo FAILED) $((time / 60))m$(printf '%02d' $((time % 60)))s")
    [ "$rc" -eq 0 ] || status=1
    return 0
}

# (Run through stage.)
# shellcheck disable=SC2317
build() {
    say "Configuring and building (build/test)"
    cmake --preset test >/dev/null &&
        cmake --build build/test -j "$jobs"
}
# shellcheck disable=SC2317
offscreen() {
    say "Running the tests (Qt's offscreen platform for the windows; the X desktop's stages follow)"
    ctest --test-dir build/test --output-on-failure -j "$jobs" -L 'logic|offscreen|docs'
}
# shellcheck disable=SC2317
run_stage() {
    say "Running $(basename "$1")"
    bash "$1"
}

stage build build
stage offscreen offscreen

# Further checks (sanitizers, fuzzing, packaging, ...) live in scripts/test.d, one script each, run in order.
for script in scripts/test.d/*.sh; do
    [ -e "$script" ] || continue
    name=$(basename "$script" .sh)
    if [ -n "${TAFEL_STAGES+set}" ] && [[ " $TAFEL_STAGES " != *" $name "* ]]; then
        continue
    fi
    stage "$name" run_stage "$script"
done

releases=${TAFEL_RELEASES-13}
if [ -n "$releases" ]; then
    # shellcheck disable=SC2086 # a list of release names
    stage "release-check" bash scripts/release-check.sh $releases
fi

say "Stages"
printf '  %s\n' "${results[@]}"
# The release check has printed its own failures just above.
for line in "${results[@]}"; do
    read -r name verdict _ <<<"$line"
    if [ "$verdict" = FAILED ] && [ "$name" != release-check ]; then
        echo "  $name:"
        failed_lines "build/logs/$name.log" 12
    fi
done
[ -z "${TAFEL_SUMMARY:-}" ] || printf '%s\n' "${results[@]}" >"$TAFEL_SUMMARY"
if [ "$status" -eq 0 ]; then
    say "All tests passed"
else
    say "Some tests FAILED (see above)"
fi
exit "$status"
