#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one whole drill under the Orca screen reader on a virtual X server, driven by keys as a
# blind child would drive it, and prints what Orca says (its speech, from its debug log). Slow
# (the drill lasts a minute) and by hand only: it needs Orca, which CI does not install.
#   scripts/screenreader-trial.sh [program]     (default: build/test/windows/tafelflink)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

ensure_packages orca python3-pyatspi python3-xlib at-spi2-core dbus-daemon dbus-bin xvfb xauth xdotool locales
ensure_locale de_DE.UTF-8
program=$(realpath "${1:-build/test/windows/tafelflink}")
out=$(mktemp -d)
export TRIAL_OUT=$out TRIAL_PROGRAM=$program TRIAL_ROOT=$root
# The accessibility bus puts its socket under XDG_RUNTIME_DIR (else under ~/.cache): a folder of
# this run's own keeps another session's bus from taking its place.
mkdir -m 700 "$out/runtime"
export XDG_RUNTIME_DIR=$out/runtime

# shellcheck disable=SC2016 # the inner script's own variables
dbus-run-session -- xvfb-run -a -n 64 -s "-screen 0 1280x1024x24" bash -c '
    set -u
    export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 GTK_A11Y=none
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    orca --replace --user-prefs "$TRIAL_OUT/prefs" --debug-file "$TRIAL_OUT/orca.debug" >/dev/null 2>&1 &
    orca=$!
    sleep 5
    "$TRIAL_PROGRAM" 2>/dev/null &
    app=$!
    sleep 3
    key() { xdotool key --delay 150 "$@"; sleep 1; }
    key Tab Tab Tab          # from "Ende" to "kleiner 1x1-Coach"
    key Return               # starts the drill
    answers=0
    while [ $answers -lt 7 ]; do
        task=$(/usr/bin/python3 "$TRIAL_ROOT/scripts/focused-name.py")
        a=${task%% mal *}; b=${task##* mal }
        result=$((a * b))
        [ $answers -eq 2 ] && result=$((result + 1))   # one wrong answer
        [ $answers -eq 4 ] && result=""                # one empty answer
        [ $answers -eq 5 ] && result="${result}a"      # one that is no number: the error box
        [ -n "$result" ] && xdotool type --delay 120 "$result"
        key Return
        if [ $answers -eq 5 ]; then                    # closes the box, mends the answer, sends it
            sleep 2
            key Return
            key BackSpace
            key Return
        fi
        answers=$((answers + 1))
    done
    sleep 55                 # the clock runs down: "Time over!"
    key Return               # closes the box; the evaluation opens
    sleep 4
    kill $app $orca 2>/dev/null
    wait 2>/dev/null
' || true

grep -a "SPEECH OUTPUT" "$out/orca.debug" |
    sed -e "s/.*SPEECH OUTPUT: //" -e "s/ *{'established': [A-Za-z]*} *\$//" -e "s/^'\(.*\)'\$/\1/" >"$out/speech.txt" || true
cat "$out/speech.txt"
echo "(Orca's whole debug log: $out/orca.debug)"
