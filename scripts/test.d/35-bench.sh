#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmarks built in the test tree and run once, briefly, under Xvfb with openbox: that the
# drivers still drive the windows and the runner gets every figure. The times are not judged
# (scripts/bench.sh takes them on a quiet machine); the instruction counts are, against this
# release's baseline in bench/baselines/ (scripts/bench.sh --baseline writes it anew).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
BENCH_BUILD_DIR=${BENCH_BUILD_DIR:-build/test} exec scripts/bench.sh --smoke
