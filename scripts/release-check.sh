#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# What depends on the Debian release, each in fresh minimal roots of each release named, into
# which the committed checkout is cloned:
#   - the Debian packages, in a root of their own, so that only debian/control's build
#     dependencies are there: scripts/package.sh (dpkg-buildpackage, the tests included), lintian
#     on the .changes, and the autopkgtest against the installed package (the null runner);
#   - in a second root, the README's run command as on a new machine: scripts/run.sh under an X
#     server, until the main menu's window is there (its title, read from the X server); then
#     scripts/test.sh there with the build with warnings as errors, the offscreen suite, the
#     desktop stage, the bench stage (the instruction budgets against the release's baseline) and
#     the package stage, which checks the packages of the first root.
# A root starts from a minbase tarball (mmdebstrap), cached under build/releases/. For Debian 13
# the package that the package stage built here on the host (build/package, the one .deb a
# teacher downloads) is also installed on a third fresh root and started.
#
# arm64 (Raspberry Pi OS, Debian 12 and 13; scripts/release-arm64.sh): the cross build with
# warnings as errors, its logic, offscreen and docs tests under qemu and the arm64 packages, in a
# root of their own; the .deb installed on an arm64 root and started. --arm64 checks only that,
# with two builds: the test tree (the test preset) and the packages' own. TAFEL_ARM64="13" adds
# it to the named releases among those checked, with one build (TAFEL_ARM64_BUILDS=one): the
# packages' build with warnings as errors and the same tests run in it by dh_auto_test, so that
# the tested program is the packaged one; what it leaves out is the test preset's build type.
#
#   scripts/release-check.sh [RELEASE ...]    RELEASE: 13 or trixie (default), testing, 12, ...
#   scripts/release-check.sh --arm64 RELEASE ...  only the arm64 part of those releases
#   TAFEL_ARM64="13" scripts/release-check.sh 13  Debian 13, then its arm64 part (one build)
#   scripts/release-check.sh --shell RELEASE  a shell in the last root of that release, kept
#
# Prints one summary line per release and architecture and exits non-zero when any stage failed. Runs as root (or
# with sudo): the root is entered with chroot, in mount and PID namespaces of its own, so that
# nothing started there outlives the check. RELEASE_CHECK_KEEP=1 keeps the root for a look.
#
# TAFEL_RELEASE_DISPLAY=N (130): the first of the X display numbers that the check uses, N to
# about N + 45: the desktop stage N, the bench N + 5, the run command N + 20, the arm64 program
# N + 25, the downloaded package N + 35, the autopkgtest N + 40 (each the first free one from
# there). The roots' X servers share this machine's abstract socket names, so one check runs at a
# time per N (the lock /tmp/tafelflink-release-check-N.lock); checks of other checkouts run at
# the same time with bases 50 or more apart.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=RELEASE_CHECK_KEEP,TAFEL_RELEASE_DISPLAY,TAFEL_ARM64,TAFEL_ARM64_BUILDS,CI "$0" "$@"
fi

ensure_packages mmdebstrap git xvfb x11-utils arch-test

cache=$root/build/releases
display_base=${TAFEL_RELEASE_DISPLAY:-130}
[[ $display_base =~ ^[0-9]+$ ]] || { echo "TAFEL_RELEASE_DISPLAY: not a display number: $display_base" >&2; exit 2; }
mkdir -p "$cache"
host_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

codename_of() {
    case "$1" in
    12 | bookworm) echo bookworm ;;
    13 | trixie) echo trixie ;;
    14 | forky | testing) echo testing ;;
    unstable | sid) echo unstable ;;
    *) echo "unknown release: $1 (12, 13, testing or unstable)" >&2; return 2 ;;
    esac
}

# The Debian archive that this machine's apt uses, so that the roots come from the same place.
debian_archive() {
    # shellcheck disable=SC2016 # apt's own fields
    apt-get indextargets --format '$(CODENAME) $(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
        awk -v c="$host_codename" '$1 == c { print $2; exit }'
}

# Testing and unstable: this archive's copy of them may carry a Release date that has run out.
moving_suite() { [ "$1" = testing ] || [ "$1" = unstable ]; }

# The minbase tarball of a release, made once and kept; "testing" is remade after a week.
root_tarball() {
    local suite=$1 tarball=$cache/$1.tar archive
    if [ -f "$tarball" ] && { [ "$suite" != testing ] || [ -z "$(find "$tarball" -mtime +7)" ]; }; then
        echo "$tarball"
        return
    fi
    archive=$(debian_archive)
    [ -n "$archive" ] || { echo "no Debian archive found in this machine's apt sources" >&2; return 1; }
    # shellcheck disable=SC2054 # mmdebstrap's lists
    local options=(--variant=minbase --include=git,ca-certificates --components=main)
    # The archive's testing suite may carry a Release date that has run out; apt would refuse its
    # lists then. The setting stays in the root (fresh_root says so each time).
    if moving_suite "$suite"; then
        options+=(--aptopt='Acquire::Check-Valid-Until "false"')
    fi
    say "Making a minimal root of Debian $suite (mmdebstrap, from $archive)" >&2
    mmdebstrap "${options[@]}" --format=tar "$suite" "$tarball.part" "$archive" </dev/null >"$cache/$suite.mmdebstrap.log" 2>&1 ||
        { cat "$cache/$suite.mmdebstrap.log" >&2; rm -f "$tarball.part"; return 1; }
    mv "$tarball.part" "$tarball"
    echo "$tarball"
}

# A fresh root of a release in $cache/NAME, unpacked from its tarball.
fresh_root() {
    local suite=$1 dir=$cache/$2 tarball
    tarball=$(root_tarball "$suite") || return 1
    if moving_suite "$suite"; then
        say "NOTE: apt's date check of the Release file (Check-Valid-Until) is off in the $suite root" >&2
    fi
    # (Called where set -e does not hold: each step checked.)
    rm -rf "$dir" && mkdir -p "$dir" && tar -xf "$tarball" -C "$dir" || return 1
    cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
    # Downloaded packages are kept between runs, one folder per release.
    mkdir -p "$cache/apt-$suite" "$dir/var/cache/apt/archives" || return 1
    echo "$dir"
}

# Runs a command line inside a root, with its own /proc, /dev/shm and /tmp, as root, with a plain
# environment. Everything started there ends with it (the PID namespace).
in_root() {
    local dir=$1 suite=$2
    shift 2
    # --kill-child: the root's processes end also when the check itself is killed.
    # shellcheck disable=SC2016 # the inner script's own variables
    unshare --mount --pid --fork --kill-child --propagation private /bin/bash -c '
        set -e
        dir=$1 archives=$2
        shift 2
        mount -t proc proc "$dir/proc"
        mount --rbind /sys "$dir/sys"
        mount --rbind /dev "$dir/dev"
        mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm"
        mount -t tmpfs -o mode=1777 tmpfs "$dir/tmp"
        mount --bind "$archives" "$dir/var/cache/apt/archives"
        exec chroot "$dir" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 CI="${CI:-}" \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$*"
    ' in_root "$dir" "$cache/apt-$suite" "$@"
}

cleanup_root() {
    [ "${RELEASE_CHECK_KEEP:-0}" = 1 ] || rm -rf "$1"
}

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# The Debian packages of the committed checkout built in a fresh root of the release, checked
# with lintian and tested with autopkgtest there; they are left in $cache/$suite-packages. The
# result line goes to $summary.
check_packages() {
    local suite=$1 dir start=$SECONDS verdict=ok
    say "Debian $suite: the source package built in a fresh root, lintian, autopkgtest"
    dir=$(fresh_root "$suite" "$suite-packages") || { echo "Debian $suite: FAILED: no root could be made" >>"$summary"; return 1; }
    mkdir -p "$dir/work"
    git clone -q --no-hardlinks "$root" "$dir/work/tafelflink"
    in_root "$dir" "$suite" "set -e; cd /work/tafelflink && . scripts/common.sh
        bash scripts/package.sh /work/package
        say 'Checking the source and binary packages with lintian (pedantic)'
        ensure_packages lintian autopkgtest
        lintian_check /work/package/*.changes
        say 'The autopkgtest against the installed package (null runner)'
        autopkgtest --no-built-binaries --env=TAFEL_DESKTOP_DISPLAY=$((display_base + 40)) --output-dir /work/autopkgtest /work/package/tafelflink_*.deb /work/tafelflink/ -- null" \
        2>&1 | sed -u "s/^/[$suite packages] /" | tee "$cache/$suite-packages.log" || verdict=FAILED
    rm -rf "$cache/$suite-packages.out"
    if [ -d "$dir/work/package" ]; then
        mkdir -p "$cache/$suite-packages.out"
        cp "$dir"/work/package/*.* "$cache/$suite-packages.out/"
    fi
    local tests
    tests=$(grep -E '^\[[^]]*\] [a-z0-9][a-z0-9+.-]* +(PASS|FAIL|SKIP|FLAKY)( |$)' "$cache/$suite-packages.log" | sed 's/^\[[^]]*\] //' | awk '!seen[$1]++ { print $1 " " $2 }' | paste -sd ',' | sed 's/,/, /g')
    echo "Debian $suite: the source package built, lintian and autopkgtest in a fresh root: $verdict in $(duration $((SECONDS - start))) (autopkgtest: ${tests:-none ran})" >>"$summary"
    [ "$verdict" = ok ] || failed_lines "$cache/$suite-packages.log" >>"$summary"
    cleanup_root "$dir"
    [ "$verdict" = ok ]
}

# Runs the command "$4 ..." in the background against an X server of this machine (Xvfb, on the
# first free display from $1; the roots reach its socket, which is abstract) with DISPLAY set,
# its output in $3, until the main menu's window is there (its title, read from the X server) or
# $2 seconds have passed; then the command ends (the unshare of its root ends all in it), before
# the X server does. Prints the command's output and the window's line.
main_menu_on_x() {
    local first=$1 timeout=$2 log=$3
    shift 3
    (
        . tests/desktop/xsession.sh
        XSESSION_BUS=no xsession_start "$(xsession_free_display "$first")" none || exit 1
        "$@" >"$log" 2>&1 &
        run=$!
        found=""
        for ((i = 0; i < timeout; i++)); do
            found=$(xwininfo -root -tree 2>/dev/null | grep '"Zelm-Tafelflink  1.0"') && break
            kill -0 "$run" 2>/dev/null || break
            sleep 1
        done
        # The init of the root's PID namespace, the child of its unshare ($run or a child of it),
        # ends all in it. (unshare's --kill-child does not hold in a user namespace: the kernel
        # forgets the parent's death signal when a program gains capabilities there.)
        for pid in "$run" $(pgrep -P "$run"); do
            [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != unshare ] || pkill -KILL -P "$pid" 2>/dev/null || true
        done
        pkill -TERM -P "$run" 2>/dev/null || true
        kill "$run" 2>/dev/null || true
        wait "$run" 2>/dev/null || true
        # The program ends with the root's processes, before its X server does.
        sleep 1
        xsession_stop
        # Without unshare's complaint of its child's SIGKILL.
        grep -v '^unshare: sigprocmask unblock failed' "$log" || true
        if [ -n "$found" ]; then
            echo "the main menu's window on $DISPLAY after $i s: ${found#"${found%%[! ]*}"}"
            exit 0
        fi
        if [ "$i" -lt "$timeout" ]; then
            echo "FAILED: the command ended after $i s, with no main menu's window on $DISPLAY" >&2
        else
            echo "FAILED: no main menu's window on $DISPLAY within $timeout s" >&2
        fi
        exit 1
    )
}

# The README's run command in the fresh root $1: scripts/run.sh starts the trainer (the packages,
# the build and the start: up to 20 minutes on a slow machine).
check_run_command() {
    local dir=$1 suite=$2
    # shellcheck disable=SC2317,SC2031 # run by main_menu_on_x, with its X server's DISPLAY
    run_command() { in_root "$dir" "$suite" "cd /work/tafelflink && DISPLAY=$DISPLAY scripts/run.sh"; }
    main_menu_on_x "$((display_base + 20))" 1200 "$cache/$suite-run.log" run_command 2>&1 | sed -u "s/^/[$suite run] /"
}

# The run command, then the release's own stages of the test command, in a fresh root; the
# result line goes to $summary.
check_release() {
    local suite=$1 dir start=$SECONDS rc=0 run_verdict=ok run_time
    say "Debian $suite: the run command, then the build, the offscreen suite, the desktop, the bench and the package stage in a fresh root"
    dir=$(fresh_root "$suite" "$suite") || { echo "Debian $suite: FAILED: no root could be made" >>"$summary"; return 1; }
    mkdir -p "$dir/work"
    git clone -q --no-hardlinks "$root" "$dir/work/tafelflink"
    check_run_command "$dir" "$suite" 2>&1 | tee "$cache/$suite.log" || { run_verdict=FAILED; rc=1; }
    run_time=$((SECONDS - start))
    # The packages of the packages' root, checked by the package stage rather than built again.
    local package_dir=""
    if [ -d "$cache/$suite-packages.out" ]; then
        mkdir -p "$dir/work/package"
        cp "$cache/$suite-packages.out"/* "$dir/work/package/"
        package_dir=/work/package
    fi
    # Other display numbers than the host's stages, whose X servers share the abstract sockets.
    in_root "$dir" "$suite" "cd /work/tafelflink &&
        TAFEL_STAGES='30-desktop 35-bench 50-package' TAFEL_RELEASES= TAFEL_DESKTOP_DISPLAY=$display_base BENCH_DISPLAY=$((display_base + 5)) TAFEL_PACKAGE_DIR=$package_dir \
        TAFEL_SUMMARY=/work/summary bash scripts/test.sh" 2>&1 | sed -u "s/^/[$suite] /" | tee -a "$cache/$suite.log" || true
    local qt stages verdict
    qt=$(in_root "$dir" "$suite" "dpkg-query -W -f='\${Version}' qt6-base-dev 2>/dev/null" | sed 's/[+-].*//') || true
    if [ -f "$dir/work/summary" ]; then
        stages=$(paste -sd ',' "$dir/work/summary" | sed 's/,/, /g')
        grep -qv ' ok ' "$dir/work/summary" && rc=1
        grep -q . "$dir/work/summary" || rc=1
    else
        stages="the test command did not finish"
        rc=1
    fi
    [ "$rc" -eq 0 ] && verdict=passed || verdict=FAILED
    # shellcheck disable=SC2016 # the root's own variable
    echo "Debian $suite ($(in_root "$dir" "$suite" '. /etc/os-release; echo "$PRETTY_NAME"' 2>/dev/null || echo ?), Qt ${qt:-?}): $verdict in $(duration $((SECONDS - start))): run $run_verdict $(duration "$run_time"), $stages" >>"$summary"
    [ "$rc" -eq 0 ] || failed_lines "$cache/$suite.log" >>"$summary"
    cleanup_root "$dir"
    return "$rc"
}

# The package built on this machine, installed with apt on a fresh root of another release and
# started there, as a teacher does with one downloaded .deb for every machine.
check_host_package() {
    local suite=$1 dir start=$SECONDS deb rc=0
    # The package stage's build (scripts/test.sh runs it before the release check).
    deb=$(first_match "$root"/build/package/tafelflink_*.deb)
    if [ -z "$deb" ]; then
        echo "Debian $suite: FAILED: no package of this machine in build/package, which the package stage makes (TAFEL_STAGES=50-package bash scripts/test.sh)" >>"$summary"
        return 1
    fi
    say "Debian $suite: the package built on Debian $host_codename ($(basename "$deb")) installed on a fresh root and started"
    dir=$(fresh_root "$suite" "$suite-package") || { echo "Debian $suite: FAILED: no root could be made" >>"$summary"; return 1; }
    mkdir -p "$dir/work/tafelflink/scripts" "$dir/work/tafelflink/tests/desktop"
    cp "$deb" "$dir/work/"
    cp scripts/common.sh scripts/check-package.sh "$dir/work/tafelflink/scripts/"
    cp tests/desktop/xsession.sh "$dir/work/tafelflink/tests/desktop/"
    local verdict=ok
    in_root "$dir" "$suite" "cd /work/tafelflink && TAFEL_DESKTOP_DISPLAY=$((display_base + 35)) bash scripts/check-package.sh /work/$(basename "$deb")" 2>&1 |
        sed -u "s/^/[$suite, $host_codename package] /" | tee "$cache/$suite-package.log" || { verdict=FAILED; rc=1; }
    echo "Debian $suite: the package built on Debian $host_codename installed and started: $verdict in $(duration $((SECONDS - start)))" >>"$summary"
    cleanup_root "$dir"
    return "$rc"
}

. scripts/release-arm64.sh

if [ "${1:-}" = --shell ]; then
    suite=$(codename_of "${2:-13}")
    [ -d "$cache/$suite" ] || fresh_root "$suite" "$suite" >/dev/null
    in_root "$cache/$suite" "$suite" 'cd /work/tafelflink 2>/dev/null; exec bash -i'
    exit
fi

only_arm64=no
if [ "${1:-}" = --arm64 ]; then
    only_arm64=yes
    shift
fi
[ $# -gt 0 ] || set -- 13
case ${TAFEL_ARM64_BUILDS:-one} in
one | two) ;;
*) echo "TAFEL_ARM64_BUILDS: one or two, not ${TAFEL_ARM64_BUILDS}" >&2; exit 2 ;;
esac
arm64_suites=""
for release in ${TAFEL_ARM64:-}; do
    arm64_suites+=" $(codename_of "$release")"
done
# One release check at a time per display base: the X servers in the roots share the host's
# abstract socket names, so two roots' servers on one display number would collide.
exec 8>"/tmp/tafelflink-release-check-$display_base.lock"
flock 8
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
status=0
for release in "$@"; do
    suite=$(codename_of "$release")
    if [ "$only_arm64" = no ]; then
        check_packages "$suite" || status=1
        check_release "$suite" || status=1
        if [ "$suite" = trixie ] && [ "$host_codename" = bookworm ]; then
            check_host_package "$suite" || status=1
        fi
    fi
    # Raspberry Pi OS follows Debian's stable releases.
    builds=""
    if [ "$only_arm64" = yes ]; then
        builds=${TAFEL_ARM64_BUILDS:-two}
    elif [[ " $arm64_suites " == *" $suite "* ]]; then
        builds=${TAFEL_ARM64_BUILDS:-one}
    fi
    if [ -n "$builds" ]; then
        if [ "$suite" = trixie ] || [ "$suite" = bookworm ]; then
            check_arm64 "$suite" "$builds" || status=1
        else
            echo "Debian $suite arm64: not checked: Raspberry Pi OS follows Debian 12 and 13" >>"$summary"
        fi
    fi
done

say "Release check"
cat "$summary"
exit "$status"
