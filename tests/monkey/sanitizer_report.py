#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""Sorts the sanitizers' logs of a monkey run: prints each report and exits 1 if any is a finding.

One leak is Qt's, not the program's: while the AT-SPI bridge is on, Qt's accessibility bridge
(QSpiApplicationAdaptor, in libQt6Gui) holds a copy of each key event (a QKeyEvent, 88 bytes, with
its text) until the accessibility registry has answered whether a listener takes the key, and
drops the copies still waiting when the program ends. Such a report has only direct leaks of
88 bytes allocated by operator new straight from libQt6Gui inside an application event filter;
the only application event filter in libQt6Gui is that bridge's. Any other report is a finding.
"""
import re
import sys


def stacks(report):
    """(kind, size, frames) for each leak in a LeakSanitizer report."""
    out = []
    for block in re.split(r"\n(?=(?:Direct|Indirect) leak of )", report):
        m = re.match(r"(Direct|Indirect) leak of (\d+) byte\(s\) in (\d+) object\(s\)", block)
        if m:
            frames = re.findall(r"^\s+#\d+ 0x[0-9a-f]+ in (.*)$|^\s+#\d+ 0x[0-9a-f]+ +\((.*)\)$", block, re.M)
            out.append((m[1], int(m[2]) // int(m[3]), [a or b for a, b in frames]))
    return out


def qt_bridge_key_leak(report):
    if "ERROR: LeakSanitizer" not in report or "ERROR: AddressSanitizer" in report.replace(
            "ERROR: LeakSanitizer", "") or "runtime error" in report:
        return False
    leaks = stacks(report)
    direct = [l for l in leaks if l[0] == "Direct"]
    return bool(direct) and all(
        size == 88 and len(frames) >= 3 and frames[0].startswith("operator new") and "libQt6Gui.so" in frames[1]
        and "sendThroughApplicationEventFilters" in frames[2] for _, size, frames in direct)


def main():
    finding = False
    known = 0
    for path in sys.argv[1:]:
        report = open(path, errors="replace").read()
        if qt_bridge_key_leak(report):
            known += 1
            continue
        finding = True
        print("==> %s" % path)
        print(report)
    if known:
        print("%d program run(s) ended with key events still held by Qt's AT-SPI bridge (Qt's leak, "
              "not the program's; see tests/monkey/sanitizer_report.py)" % known)
    sys.exit(1 if finding else 0)


if __name__ == "__main__":
    main()
