#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file of the checkout names its licence and its copyright as REUSE asks
# (reuse lint): an SPDX header in each file that can carry a comment, .reuse/dep5 for those that
# cannot, and the licences' texts in LICENSES/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages reuse

say "Checking the licence and copyright of every file ($(reuse --version | head -n 1) lint)"
reuse lint
