#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Short, bounded runs of the fuzzers (about a minute each): a crash, a leak, a sanitizer report or
# a disagreement between the answer conversion and its reference fails the stage.
# scripts/fuzz.sh SECONDS runs them longer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
exec bash "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
