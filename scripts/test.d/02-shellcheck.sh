#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Every shell script of the checkout through shellcheck, all its checks down to the style ones,
# following the files that a script sources: the *.sh files and the scripts without that ending
# (.ci/run, debian/tests/*), known by their #! line. A finding fails the stage.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages shellcheck

mapfile -t scripts < <(git ls-files '*.sh'
    git ls-files -z | while IFS= read -r -d '' file; do
        [[ $file != *.sh && -f $file ]] && head -n 1 "$file" | grep -qE '^#!.*/(env )?(ba)?sh( |$)' && echo "$file"
    done)
if [ ${#scripts[@]} -eq 0 ]; then
    echo "no shell scripts found (not a git checkout?)" >&2
    exit 1
fi
say "Checking ${#scripts[@]} shell scripts with $(shellcheck --version | sed -n 's/^version: /shellcheck /p')"
shellcheck --external-sources --severity=style --format=gcc "${scripts[@]}"
echo "${#scripts[@]} scripts without a finding"
