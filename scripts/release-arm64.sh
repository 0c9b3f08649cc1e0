# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2016,SC2154 # sourced: cache, root, display_base and summary are release-check.sh's
# The arm64 part of the release check (Raspberry Pi OS is Debian for arm64), sourced by
# scripts/release-check.sh, whose roots and helpers it uses:
#   - in a fresh amd64 root with arm64 multiarch, only debian/control's build dependencies for
#     arm64 (apt-get build-dep -a arm64 -P cross); the test tree built with the cross toolchain
#     (cmake/aarch64-linux-gnu.cmake) and warnings as errors; the logic, offscreen and docs tests
#     run under qemu-user 10 or later as CTest's emulator (Debian 13's own, Debian 12's from its
#     backports: 7.2 cannot start the child processes of Qt); the arm64 packages built with
#     dpkg-buildpackage --host-arch arm64, and the .deb checked to hold an arm64 program (with
#     one build, as the test command asks for: only the packages' build, with warnings as errors
#     and its logic and offscreen tests, which dh_auto_test runs under the same qemu, then the
#     docs tests in its tree; each test of these labels must have passed);
#   - in a fresh arm64 root, run under the same qemu, the .deb installed with apt and started:
#     --version, then on an X server of this machine (Xvfb) until the main menu's window is there.
# Not on arm64, as they do not depend on the architecture: the format, licence, fuzz, sanitizer,
# monkey and desktop stages. qemu runs the arm64 root through binfmt_misc in a user namespace of
# the check's own, so nothing is registered for the machine.

# The roots' tarballs: "cross" (amd64 with arm64 multiarch) and "arm64" (made under qemu, $3).
arm64_tarball() {
    local suite=$1 kind=$2 qemu=${3:-} tarball=$cache/$1-arm64-$2.tar archive
    if [ -f "$tarball" ]; then
        echo "$tarball"
        return
    fi
    archive=$(debian_archive)
    [ -n "$archive" ] || { echo "no Debian archive found in this machine's apt sources" >&2; return 1; }
    local command=(mmdebstrap --variant=minbase --components=main --format=tar)
    if [ "$kind" = cross ]; then
        # shellcheck disable=SC2054 # commas within one option
        command+=(--architectures=amd64,arm64 --include=git,ca-certificates)
    else
        command=(arm64_namespace "$qemu" "${command[@]}" --architectures=arm64)
    fi
    say "Making a minimal $kind root of Debian $suite for arm64 (mmdebstrap, from $archive)" >&2
    "${command[@]}" "$suite" "$tarball.part" "$archive" </dev/null >"$cache/$suite-arm64-$kind.mmdebstrap.log" 2>&1 ||
        { cat "$cache/$suite-arm64-$kind.mmdebstrap.log" >&2; rm -f "$tarball.part"; return 1; }
    mv "$tarball.part" "$tarball"
    echo "$tarball"
}

# Sets root_state to "made" when the root's tarball is still to be made, else "cached".
arm64_root_state() {
    [ -f "$cache/$1-arm64-$2.tar" ] && root_state=cached || root_state=made
}

arm64_fresh_root() {
    local suite=$1 kind=$2 qemu=${3:-} dir=$cache/$1-arm64-$2 tarball
    tarball=$(arm64_tarball "$suite" "$kind" "$qemu") || return 1
    rm -rf "$dir" && mkdir -p "$dir" && tar -xf "$tarball" -C "$dir" || return 1
    cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
    mkdir -p "$cache/apt-$suite" "$dir/var/cache/apt/archives" "$dir/work" || return 1
    echo "$dir"
}

# Runs a command in a user, mount and PID namespace of its own whose user and group IDs are the
# machine's, with the static qemu-user $1 registered for arm64 programs in the namespace's own
# binfmt_misc (Linux 6.7 or later). The F flag opens qemu now, so that it also runs in a root
# that lacks it.
arm64_namespace() {
    local qemu=$1 pid
    shift
    unshare --user --mount --pid --fork --kill-child --propagation private /bin/bash -c '
        set -e
        qemu=$1
        shift
        # Until the ID maps are written from outside.
        until grep -q . /proc/self/uid_map; do sleep 0.05; done
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
        printf "%s" ":qemu-aarch64:M::\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$qemu:F" \
            >/proc/sys/fs/binfmt_misc/register
        exec "$@"
    ' arm64_namespace "$qemu" "$@" &
    pid=$!
    while [ "$(readlink "/proc/$pid/ns/user" 2>/dev/null)" = "$(readlink /proc/self/ns/user)" ]; do sleep 0.02; done
    if ! { echo '0 0 4294967295' >"/proc/$pid/uid_map" && echo '0 0 4294967295' >"/proc/$pid/gid_map"; }; then
        kill "$pid"
        wait "$pid"
        return 1
    fi
    wait "$pid"
}

# A command line in the arm64 root $2 of Debian $3, as in_root runs one, under qemu $1.
in_arm64_root() {
    local qemu=$1 dir=$2 suite=$3
    shift 3
    arm64_namespace "$qemu" /bin/bash -c '
        set -e
        dir=$1 archives=$2
        shift 2
        mount -t proc proc "$dir/proc"
        mount --rbind /sys "$dir/sys"
        mount --rbind /dev "$dir/dev"
        mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm"
        mount -t tmpfs -o mode=1777 tmpfs "$dir/tmp"
        mount --bind "$archives" "$dir/var/cache/apt/archives"
        exec chroot "$dir" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$*"
    ' in_arm64_root "$dir" "$cache/apt-$suite" "$@"
}

# What the cross root does: the build dependencies, the test tree and its tests under qemu, the
# arm64 packages. Each step's result is a line "STEP ok|FAILED SECONDS [NOTE]" in /work/steps.
# With $3 = one, the build is made once: the packages' own build, with warnings as errors, and
# its tests (dh_auto_test, under qemu through debian/rules), then the docs tests in its tree.
arm64_cross_steps() {
    local suite=$1 archive=$2 builds=${3:-two}
    cat <<EOF
set -uo pipefail
cd /work/tafelflink && . scripts/common.sh
export DEBIAN_FRONTEND=noninteractive
step() { local name=\$1 start=\$SECONDS rc=0; shift; "\$@" || rc=1
    echo "\$name \$([ \$rc -eq 0 ] && echo ok || echo FAILED) \$((SECONDS - start))" >>/work/steps; return \$rc; }
dependencies() {
    apt-get update -q >/dev/null || return 1
    if [ $suite = bookworm ]; then
        say 'qemu-user from bookworm-backports: the 7.2 of Debian 12 cannot start the tests'"'"' child processes'
        echo 'deb $archive bookworm-backports main' >/etc/apt/sources.list.d/backports.list
        apt-get update -q >/dev/null && apt-get install -y -q --no-install-recommends -t bookworm-backports qemu-user || return 1
    fi
    say 'The build dependencies of debian/control for arm64 (apt-get build-dep -a arm64 -P cross)'
    apt-get build-dep -y -q --no-install-recommends -a arm64 -P cross ./ >/work/build-dep.log 2>&1 ||
        { cat /work/build-dep.log; return 1; }
    grep -c '^Setting up' /work/build-dep.log | sed 's/\$/ packages installed/'
    # What apt-get build-dep leaves to the builder: the cross compiler (as build-essential is for
    # a native build), and the test tree's ninja and file for the checks below.
    ensure_packages crossbuild-essential-arm64 ninja-build file
    /usr/bin/qemu-aarch64 --version | head -n 1 | tee /work/qemu-version
}
build() {
    say 'The test tree for arm64 with warnings as errors (build/arm64, cmake/aarch64-linux-gnu.cmake)'
    cmake --preset arm64 >/dev/null &&
        cmake --build build/arm64 -j "\$(nproc)" >/work/arm64-build.log 2>&1 ||
        { tail -n 60 /work/arm64-build.log; return 1; }
    file build/arm64/windows/tafelflink
    ! grep -q 'warning:' /work/arm64-build.log
}
tests() {
    say "The logic, offscreen and docs tests of the arm64 build under \$(cat /work/qemu-version)"
    ctest --test-dir build/arm64 --output-on-failure -j "\$(nproc)" -L 'logic|offscreen|docs' >/work/arm64-ctest.log 2>&1 && rc=0 || rc=1
    cat /work/arm64-ctest.log
    # Every test of these labels ran and passed: none skipped, none not run.
    ! grep -Eq 'Skipped|Not Run|\*\*\*' /work/arm64-ctest.log || rc=1
    echo "Not on arm64 (they do not depend on the architecture): \$(ctest --test-dir build/arm64 -N -LE 'logic|offscreen|docs' | grep -c 'Test *#') tests of the desktop, atspi and monkey labels"
    return \$rc
}
packages() {
    say 'The arm64 packages of the source package (dpkg-buildpackage --host-arch arm64)'
    DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --host-arch arm64 -Pcross,nocheck -us -uc -b >/work/package.log 2>&1 ||
        { tail -n 60 /work/package.log; return 1; }
    check_debs
}
packages_tested() {
    say 'The arm64 packages of the source package with warnings as errors, and their logic and offscreen tests under qemu (dpkg-buildpackage --host-arch arm64)'
    DEB_BUILD_OPTIONS="parallel=\$(nproc)" DEB_CFLAGS_APPEND=-Werror DEB_CXXFLAGS_APPEND=-Werror \
        dpkg-buildpackage --host-arch arm64 -Pcross -us -uc -b >/work/package.log 2>&1 ||
        { tail -n 80 /work/package.log; return 1; }
    check_debs
}
packages_tests() {
    local tree=obj-aarch64-linux-gnu expected ran rc=0
    say "The tests of the packages' build under \$(cat /work/qemu-version), and its docs tests"
    grep -E '^ *[0-9]+/[0-9]+ Test +#|tests passed|Total Test time' /work/package.log
    expected=\$(ctest --test-dir \$tree -N -L '^(logic|offscreen)' | grep -c 'Test *#')
    ran=\$(grep -Ec '^ *[0-9]+/[0-9]+ Test +#.* Passed' /work/package.log)
    echo "\$ran of the \$expected logic and offscreen tests passed in the packages' build"
    [ "\$ran" -eq "\$expected" ] && [ "\$expected" -gt 0 ] || rc=1
    grep -E '^[^ :]+:[0-9]+:[0-9]+: warning:' /work/package.log && rc=1
    ctest --test-dir \$tree --output-on-failure -L docs >/work/docs-ctest.log 2>&1 || rc=1
    cat /work/docs-ctest.log
    ! grep -Eq 'Skipped|Not Run|\*\*\*|No tests were found' /work/docs-ctest.log || rc=1
    echo "Not on arm64 (they do not depend on the architecture): \$(ctest --test-dir \$tree -N -LE 'logic|offscreen|docs' | grep -c 'Test *#') tests of the desktop, atspi and monkey labels"
    return \$rc
}
check_debs() {
    mkdir -p /work/package && mv /work/*.deb /work/*.buildinfo /work/*.changes /work/package/
    ls /work/package
    local deb arch
    deb=\$(ls /work/package/tafelflink_*_arm64.deb) || return 1
    arch=\$(dpkg-deb -f "\$deb" Architecture)
    echo "\$(basename "\$deb"): Architecture \$arch"
    dpkg-deb -x "\$deb" /work/unpacked
    file /work/unpacked/usr/bin/tafelflink
    readelf -h /work/unpacked/usr/bin/tafelflink | grep Machine
    [ "\$arch" = arm64 ] && readelf -h /work/unpacked/usr/bin/tafelflink | grep -q 'Machine: *AArch64'
}
if [ $builds = one ]; then
    step dependencies dependencies && step packages packages_tested && step tests packages_tests
else
    step dependencies dependencies && step build build && step tests tests
    step packages packages
fi
EOF
}

# The .deb installed with apt on a fresh arm64 root and started: its version there, then on an
# X server of this machine until the main menu's window is there.
arm64_install_steps() {
    local qemu=$1 suite=$2 deb=$3 dir rc=0
    dir=$(arm64_fresh_root "$suite" arm64 "$qemu") || { echo "no arm64 root could be made" >&2; return 1; }
    cp "$deb" "$dir/work/"
    in_arm64_root "$qemu" "$dir" "$suite" "set -e; export DEBIAN_FRONTEND=noninteractive
        echo \"\$(dpkg --print-architecture) root, \$(uname -m) under qemu\"
        apt-get update -q >/dev/null
        apt-get install -y -q --no-install-recommends /work/$(basename "$deb") >/work/apt.log 2>&1 || { cat /work/apt.log; exit 1; }
        dpkg-query -W -f='\${Package} \${Version} \${Architecture} \${Status}\n' tafelflink
        version=\$(tafelflink --version)
        echo \"tafelflink --version: \$version\"
        [ \"\$version\" = 'Zelm-Tafelflink 1.0' ]" || { cleanup_root "$dir"; return 1; }
    # shellcheck disable=SC2317,SC2031 # run by main_menu_on_x, with its X server's DISPLAY
    start_program() { in_arm64_root "$qemu" "$dir" "$suite" "DISPLAY=$DISPLAY exec tafelflink"; }
    # Under qemu on a loaded machine the start takes seconds.
    main_menu_on_x "$((display_base + 25))" 120 "$cache/$suite-arm64-run.log" start_program || rc=1
    cleanup_root "$dir"
    return "$rc"
}

# The arm64 check of a release; its summary line goes to $summary. $2 = one: the build made once
# (arm64_cross_steps).
check_arm64() {
    local suite=$1 builds=${2:-two} dir start=$SECONDS archive rc=0 steps="" qemu log=$cache/$1-arm64.log
    say "Debian $suite arm64: the cross build and its tests under qemu, the arm64 packages, installed on an arm64 root"
    archive=$(debian_archive)
    # The roots' times, for the summary: "made" (mmdebstrap) or "cached" (only unpacked).
    local roots_made=() step_start=$SECONDS
    arm64_root_state "$suite" cross
    dir=$(arm64_fresh_root "$suite" cross) || { echo "Debian $suite arm64: FAILED: no root could be made" >>"$summary"; return 1; }
    roots_made+=("cross root $root_state $(duration $((SECONDS - step_start)))")
    git clone -q --no-hardlinks "$root" "$dir/work/tafelflink"
    in_root "$dir" "$suite" "$(arm64_cross_steps "$suite" "$archive" "$builds")" 2>&1 | sed -u "s/^/[$suite arm64] /" | tee "$log" || true
    [ -f "$dir/work/steps" ] || : >"$dir/work/steps"
    rm -rf "$cache/$suite-arm64.out"
    mkdir -p "$cache/$suite-arm64.out"
    cp "$dir"/work/package/* "$cache/$suite-arm64.out/" 2>/dev/null || true
    # The static qemu of the cross root, for the arm64 root.
    qemu=$cache/$suite-arm64.out/qemu-aarch64
    cp "$dir/usr/bin/qemu-aarch64" "$qemu" 2>/dev/null || true
    local deb install_start=$SECONDS verdict
    deb=$(find "$cache/$suite-arm64.out" -name "tafelflink_*_arm64.deb" | head -n 1)
    if [ -n "$deb" ] && grep -q '^packages ok' "$dir/work/steps"; then
        say "Debian $suite arm64: $(basename "$deb") installed with apt on a fresh arm64 root (under qemu) and started"
        arm64_root_state "$suite" arm64
        step_start=$SECONDS
        if arm64_tarball "$suite" arm64 "$qemu" >/dev/null; then
            roots_made+=("arm64 root $root_state $(duration $((SECONDS - step_start)))")
        else
            roots_made+=("arm64 root FAILED $(duration $((SECONDS - step_start)))")
            rc=1
        fi
        install_start=$SECONDS
        if [ "$rc" -ne 0 ]; then
            : # no root to install into
        elif arm64_install_steps "$qemu" "$suite" "$deb" 2>&1 | sed -u "s/^/[$suite arm64 install] /" | tee -a "$log"; then
            echo "install ok $((SECONDS - install_start))" >>"$dir/work/steps"
        else
            echo "install FAILED $((SECONDS - install_start))" >>"$dir/work/steps"
        fi
    fi
    steps="${roots_made[0]}"
    local step_names=(dependencies build tests packages install) kind=""
    [ "$builds" = two ] || { step_names=(dependencies packages tests install); kind=", the packages' build only"; }
    for step in "${step_names[@]}"; do
        [ "$step" != install ] || [ -z "${roots_made[1]:-}" ] || steps+=", ${roots_made[1]}"
        read -r _ verdict seconds < <(grep "^$step " "$dir/work/steps" || echo "$step -") || true
        case $verdict in
        ok) steps+="${steps:+, }$step ok $(duration "$seconds")" ;;
        FAILED) steps+="${steps:+, }$step FAILED $(duration "$seconds")"; rc=1 ;;
        *) steps+="${steps:+, }$step not run"; rc=1 ;;
        esac
    done
    local qt os qemu_version
    qt=$(in_root "$dir" "$suite" "dpkg-query -W -f='\${Version}' qt6-base-dev:arm64 2>/dev/null" | sed 's/[+-].*//') || true
    os=$(in_root "$dir" "$suite" '. /etc/os-release; echo "$PRETTY_NAME"' 2>/dev/null) || true
    qemu_version=$(sed -n 's/.*version \([0-9.]*\).*/\1/p' "$dir/work/qemu-version" 2>/dev/null) || true
    echo "Debian $suite arm64 (${os:-?}, Qt ${qt:-?}, qemu ${qemu_version:-?}$kind): $([ "$rc" -eq 0 ] && echo passed || echo FAILED) in $(duration $((SECONDS - start))): $steps" >>"$summary"
    [ "$rc" -eq 0 ] || failed_lines "$log" >>"$summary"
    cleanup_root "$dir"
    return "$rc"
}
