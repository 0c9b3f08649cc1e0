#!/usr/bin/env bash
# A minute of the monkey (scripts/monkey.sh): random real X input through all windows of the
# sanitizer build, under Xvfb with openbox and the AT-SPI bus, checked from outside. A fixed seed,
# so that runs of the test command differ only in timing. Any finding fails it; the event log in
# build/monkey/ci sends the same input again (MONKEY_REPLAY, see scripts/monkey.sh).
# Uses the sanitizer build of 10-sanitize.sh (build/sanitize, or SANITIZE_BUILD) and builds it if missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

MONKEY_WM=openbox MONKEY_OUT=build/monkey/ci scripts/monkey.sh "${MONKEY_SECONDS:-60}" 4242
