#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The drill logic builds and passes its tests without Qt, and its tests link no Qt library.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
cmake --preset logic-only >/dev/null
cmake --build build/logic-only -j "$(nproc)"
ctest --test-dir build/logic-only --output-on-failure
for test in build/logic-only/tests/logic/tst_*; do
    if ldd "$test" | grep -qi 'libQt'; then
        echo "$test links a Qt library" >&2
        exit 1
    fi
done
echo "The drill logic links no Qt library."
