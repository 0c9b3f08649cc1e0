#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them. Usage: scripts/fuzz.sh [SECONDS [TARGET...]]; SECONDS per target (default 60), TARGET one
# of answerconversion, jpeg (default both, one after the other). The corpus grows in
# build/fuzz/corpus/TARGET and is reused by the next run; a finding is written to
# build/fuzz/findings/ and makes the script exit non-zero. FUZZ_BUILD=DIR builds elsewhere;
# FUZZ_ARGS adds libFuzzer options (e.g. FUZZ_ARGS=-jobs=2).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(answerconversion jpeg)
build=${FUZZ_BUILD:-build/fuzz}

ensure_packages "${build_packages[@]}" "${clang_packages[@]}"

say "Configuring and building the fuzzers with clang ($build)"
# The compiler is the preset's one option from outside: clang of the LLVM version that common.sh names.
CXX=clang++-$llvm_major cmake --preset fuzz -B "$build" >/dev/null
mapfile -t fuzz_targets < <(printf 'fuzz_%s\n' "${targets[@]}")
cmake --build "$build" -j "$(nproc)" --target "${fuzz_targets[@]}" fuzz_jpeg_seeds

# Seeds: the answer texts listed in fuzz/answer_seeds.txt, one file each; the shipped photographs
# and the small hand-made pictures.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/answerconversion" "$seeds/jpeg" "$build/findings"
n=0
while IFS= read -r line || [ -n "$line" ]; do
    printf '%s' "$line" >"$seeds/answerconversion/seed$n"
    n=$((n + 1))
done <fuzz/answer_seeds.txt
cp assets/photos/*.jpg "$seeds/jpeg/"
"$build/fuzz/fuzz_jpeg_seeds" "$seeds/jpeg"

read -r -a fuzz_args <<<"${FUZZ_ARGS:-}"
status=0
for target in "${targets[@]}"; do
    case "$target" in
    answerconversion) dict=fuzz/answer.dict max_len=64 ;;
    jpeg) dict=fuzz/jpeg.dict max_len=65536 ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
    esac
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    say "Fuzzing $target for $seconds s"
    # Leak detection stays on (libFuzzer's default under ASan); no reports of a system library's
    # caches are expected here, as the JPEG layer runs without a QGuiApplication.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
        -max_len="$max_len" -dict="$dict" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" "${fuzz_args[@]}" "$corpus" "$seeds/$target" ||
        { status=1; say "Fuzzing $target FOUND A FAULT: see $build/findings/"; }
done
exit "$status"
