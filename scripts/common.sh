# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the set-up scripts: installs missing Debian packages and names each step it takes.

say() { printf '\n==> %s\n' "$*"; }

# Runs a command as root: directly when this is root already, otherwise through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

apt_updated=no
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        say "Debian packages present: $*"
        return
    fi
    if [ "$apt_updated" = no ]; then
        say "Updating the package lists (apt-get update)"
        as_root apt-get update -q
        apt_updated=yes
    fi
    say "Installing missing Debian packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The German locale, for the tests that check the rate text under a German C library locale.
ensure_locale() {
    local want="$1"
    if locale -a 2>/dev/null | grep -qi "^${want%%.*}\.utf-\?8$"; then
        return
    fi
    say "Generating the locale $want"
    as_root sed -i "s/^# *\(${want} UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${want} UTF-8" /etc/locale.gen || echo "${want} UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
}

# The build (python3-markdown makes the installed guide's HTML page), and what the program needs
# when it runs: the fonts and Qt's German texts.
# shellcheck disable=SC2034 # for the scripts that source this
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libjpeg62-turbo-dev libxcb1-dev fonts-dejavu-core
    qt6-translations-l10n python3-markdown)

# lintian as a distribution runs it on what it is given (a .changes brings the .dsc, the .debs and
# the .buildinfo): every tag shown, pedantic and experimental ones too; errors and warnings fail.
# A lintian older than the policy that debian/control follows (Debian 12's knows 4.6.2) would
# warn of that alone: that one tag is left out there, and said so.
lintian_check() {
    local standards suppress=()
    standards=$(sed -n 's/^Standards-Version: *//p' "${root:-.}/debian/control")
    if ! grep -q "\"$standards" /usr/share/lintian/data/debian-policy/releases.json 2>/dev/null; then
        say "NOTE: $(lintian --version) predates Debian policy $standards (debian/control): its newer-standards-version warning is left out"
        suppress=(--suppress-tags newer-standards-version)
    fi
    lintian --pedantic --display-experimental --fail-on error,warning "${suppress[@]}" "$@"
}

# The build trees, each made by a configure preset of CMakePresets.json, which holds the build
# options. Each stage reuses the tree it needs: configured once, when it has no cache yet (a tree
# of another kind given in its place keeps its own), and then only brought up to date.
#   build_tree DIR PRESET [cmake --build OPTION ...]
build_tree() {
    local dir=$1 preset=$2
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake --preset "$preset" -B "$dir" >/dev/null || return 1
    fi
    cmake --build "$dir" -j "$(nproc)" "$@"
}

# ctest on the X desktop of tests/desktop/xsession.sh: a test that reports a skip there (it found
# no desktop) fails the run, as it would otherwise pass unseen.
ctest_on_desktop() {
    local log
    log=$(mktemp)
    local rc=0
    ctest "$@" >"$log" 2>&1 || rc=1
    cat "$log"
    if grep -q 'Skipped' "$log"; then
        echo "FAILED: a test was skipped on the desktop" >&2
        rc=1
    fi
    rm -f "$log"
    return "$rc"
}

# What differs between the Debian releases that the test command checks (12, 13 and testing) is
# written here once. The format and the fuzzers depend on LLVM's version: one major version on
# every release, so that the format check gives the same verdict. 22 is the one that all three
# carry (Debian 12 through its security archive).
llvm_major=22
# shellcheck disable=SC2034 # for the scripts that source this
clang_format=clang-format-$llvm_major
# shellcheck disable=SC2034
clang_packages=("clang-$llvm_major" "libclang-rt-$llvm_major-dev")

# The first of the files that a pattern matched, or nothing: first_match DIR/*.deb
first_match() {
    [ -e "$1" ] && echo "$1"
    return 0
}

# What failed, from a stage's log: the failed cases and checks with their places, the monkey's
# findings, the sanitizers' reports, lintian's errors and warnings and autopkgtest's failed tests, so that the end of a run (all that CI shows) names the
# fault; the whole log stays where it is.
failed_lines() {
    grep -E '(FAILED +[a-z-]+ +[0-9.]+ s |FAIL! |Loc: \[|\(Failed\)|\(Timeout\)|\(Subprocess aborted\)|^(\[[^]]*\] )?[A-Za-z.]*(Failure|Error): | [0-9a-z-]+ FAILED [0-9]+m|FINDING at |ERROR: [A-Za-z]+Sanitizer|runtime error: |^(\[[^]]*\] )?[a-z0-9][a-z0-9+.-]* +FAIL( |$)|^(\[[^]]*\] )?[EW]: [a-z0-9+.-]+( source)?: )' "$1" |
        awk '!seen[$0]++' | tail -n "${2:-30}" | cut -c 1-400 | sed 's/^/    /'
    echo "    (the whole log: $1)"
}
