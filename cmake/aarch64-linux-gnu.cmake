# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# The arm64 build (Raspberry Pi OS) on an amd64 Debian with arm64 multiarch packages: Debian's
# arm64 Qt finds the build machine's moc, uic and rcc itself. What the build runs of its own (the
# icon drawer) and the tests run under qemu-user, which CTest puts before each test's program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
