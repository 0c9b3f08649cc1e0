#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source and script file names its licence in an SPDX line near its top.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

say "Checking that every source and script file names its licence (SPDX)"
missing=()
while IFS= read -r file; do
    [ -f "$file" ] || continue
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || missing+=("$file")
done < <(git ls-files '*.cpp' '*.h' '*.sh' '*.py' '*CMakeLists.txt' '.ci/run' 'debian/rules' 'debian/tests/*')
if [ ${#missing[@]} -gt 0 ]; then
    printf 'FAILED: no SPDX line: %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "every file names GPL-3.0-or-later"
