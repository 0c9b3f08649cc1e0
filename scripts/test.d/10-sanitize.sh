#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test suite, window tests included, built again with AddressSanitizer (leak detection
# on) and UndefinedBehaviorSanitizer, and run on Qt's offscreen platform. Any report fails it.
# SANITIZE_BUILD=DIR builds elsewhere than build/sanitize.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

build=${SANITIZE_BUILD:-build/sanitize}

say "Building everything with AddressSanitizer and UndefinedBehaviorSanitizer ($build)"
cmake --preset sanitize -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"

say "Running every test under the sanitizers"
# Reports of the system's own libraries are suppressed only where listed in tests/lsan.supp.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L 'logic|offscreen|docs'
