#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The stages of the test command that depend on the Debian release, run in a fresh minimal root
# of each release named: the build with warnings as errors, the offscreen suite, the desktop
# stage and the package stage. The root starts from a minbase tarball (mmdebstrap), cached under
# build/releases/; the committed checkout is cloned into it, and scripts/test.sh there installs
# what it needs, as on a new machine of that release. For Debian 13 the package built here on
# the host (the one .deb a teacher downloads) is also installed on a second fresh root and started.
#
#   scripts/release-check.sh [RELEASE ...]    RELEASE: 13 or trixie (default), testing, 12, ...
#   scripts/release-check.sh --shell RELEASE  a shell in the last root of that release, kept
#
# Prints one summary line per release and exits non-zero when any stage failed. Runs as root (or
# with sudo): the root is entered with chroot, in mount and PID namespaces of its own, so that
# nothing started there outlives the check. RELEASE_CHECK_KEEP=1 keeps the root for a look.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
. scripts/common.sh

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=RELEASE_CHECK_KEEP,CI "$0" "$@"
fi

ensure_packages mmdebstrap git

cache=$root/build/releases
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
    local suite=$1 name=$2 dir=$cache/$2 tarball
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

# The release's own stages in a fresh root; the result line goes to $summary.
check_release() {
    local suite=$1 dir start=$SECONDS rc=0
    say "Debian $suite: the build, the offscreen suite, the desktop and the package stage in a fresh root"
    dir=$(fresh_root "$suite" "$suite") || { echo "Debian $suite: FAILED: no root could be made" >>"$summary"; return 1; }
    mkdir -p "$dir/work"
    git clone -q --no-hardlinks "$root" "$dir/work/tafelflink"
    # Other display numbers than the host's stages, whose X servers share the abstract sockets.
    in_root "$dir" "$suite" "cd /work/tafelflink &&
        TAFEL_STAGES='30-desktop 50-package' TAFEL_RELEASES= TAFEL_DESKTOP_DISPLAY=130 \
        TAFEL_SUMMARY=/work/summary bash scripts/test.sh" 2>&1 | sed -u "s/^/[$suite] /" | tee "$cache/$suite.log" || true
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
    echo "Debian $suite ($(in_root "$dir" "$suite" '. /etc/os-release; echo "$PRETTY_NAME"' 2>/dev/null || echo ?), Qt ${qt:-?}): $verdict in $(duration $((SECONDS - start))): $stages" >>"$summary"
    [ "$rc" -eq 0 ] || failed_lines "$cache/$suite.log" >>"$summary"
    cleanup_root "$dir"
    return "$rc"
}

# The package built on this machine, installed with apt on a fresh root of another release and
# started there, as a teacher does with one downloaded .deb for every machine.
check_host_package() {
    local suite=$1 dir start=$SECONDS deb rc=0
    deb=$(ls "$root"/build/test/tafelflink_*.deb 2>/dev/null | head -n 1) || true
    if [ -z "$deb" ]; then
        say "Building this machine's package (build/test) for the check on Debian $suite"
        ensure_packages "${build_packages[@]}" dpkg-dev file
        cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAFEL_WERROR=ON >/dev/null
        cmake --build build/test -j "$(nproc)"
        cpack --config build/test/CPackConfig.cmake -B build/test/package >/dev/null
        cp build/test/package/tafelflink_*.deb build/test/
        deb=$(ls "$root"/build/test/tafelflink_*.deb | head -n 1)
    fi
    say "Debian $suite: the package built on Debian $host_codename ($(basename "$deb")) installed on a fresh root and started"
    dir=$(fresh_root "$suite" "$suite-package") || { echo "Debian $suite: FAILED: no root could be made" >>"$summary"; return 1; }
    mkdir -p "$dir/work/tafelflink/scripts"
    cp "$deb" "$dir/work/"
    cp scripts/common.sh scripts/check-package.sh "$dir/work/tafelflink/scripts/"
    local verdict=ok
    in_root "$dir" "$suite" "cd /work/tafelflink && bash scripts/check-package.sh /work/$(basename "$deb")" 2>&1 |
        sed -u "s/^/[$suite, $host_codename package] /" | tee "$cache/$suite-package.log" || { verdict=FAILED; rc=1; }
    echo "Debian $suite: the package built on Debian $host_codename installed and started: $verdict in $(duration $((SECONDS - start)))" >>"$summary"
    cleanup_root "$dir"
    return "$rc"
}

if [ "${1:-}" = --shell ]; then
    suite=$(codename_of "${2:-13}")
    [ -d "$cache/$suite" ] || fresh_root "$suite" "$suite" >/dev/null
    in_root "$cache/$suite" "$suite" 'cd /work/tafelflink 2>/dev/null; exec bash -i'
    exit
fi

[ $# -gt 0 ] || set -- 13
# One release check at a time on a machine: the X servers in the roots share the host's abstract
# socket names, so two roots' servers on one display number would collide.
exec 8>/tmp/tafelflink-release-check.lock
flock 8
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
status=0
for release in "$@"; do
    suite=$(codename_of "$release")
    check_release "$suite" || status=1
    if [ "$suite" = trixie ] && [ "$host_codename" = bookworm ]; then
        check_host_package "$suite" || status=1
    fi
done

say "Release check"
cat "$summary"
exit "$status"
