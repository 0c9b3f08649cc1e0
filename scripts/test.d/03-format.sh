#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ file as .clang-format wants it: the stage fails and names the files that are off.
# Format them with: clang-format-22 -i $(git ls-files '*.cpp' '*.h')
# The version is pinned in scripts/common.sh: another major version formats some lines otherwise.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages "$clang_format"

say "Checking the format of the C++ sources ($clang_format $("$clang_format" --version | grep -o '[0-9][0-9.]*' | head -n 1))"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
    echo "no C++ files found (not a git checkout?)" >&2
    exit 1
fi
off=()
for file in "${files[@]}"; do
    "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1 || off+=("$file")
done
if [ ${#off[@]} -gt 0 ]; then
    printf 'FAILED: not formatted: %s\n' "${off[@]}" >&2
    exit 1
fi
echo "${#files[@]} files formatted"
