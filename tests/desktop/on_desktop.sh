#!/bin/sh
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test that needs a real X desktop: an X server on $DISPLAY with an accessibility bus and
# the window manager named in TAFEL_DESKTOP_WM ("none" for none), as tests/desktop/xsession.sh
# gives them to the stages that run ctest -L desktop, -L monkey or -L atspi. Without them the
# test reports a skip (77) to ctest, so that a plain ctest on the offscreen platform passes.
#   on_desktop.sh COMMAND [ARGUMENT ...]
if [ -z "${DISPLAY:-}" ] || [ -z "${TAFEL_DESKTOP_WM:-}" ]; then
    echo "skipped: needs an X desktop (DISPLAY and TAFEL_DESKTOP_WM; tests/desktop/xsession.sh)"
    exit 77
fi
exec "$@"
