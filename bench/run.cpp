// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark runner: measures the program, the floor and their drivers on the X server named by
// DISPLAY (Xvfb with a window manager, set up by scripts/bench.sh) and writes the report.
//   bench_run --bin BUILD/bench --program BUILD/windows/tafelflink --out docs/performance.md
//             [--runs 7] [--idle-ms 10000] [--answers 1000] [--drills 500] [--no-countdown]
//             [--notes bench/findings.md]
#include "runner.h"
#include "xwatch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    bench::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--bin")
            o.bin = next();
        else if (a == "--program")
            o.program = next();
        else if (a == "--out")
            o.out = next();
        else if (a == "--notes")
            o.notes = next();
        else if (a == "--runs")
            o.runs = std::atoi(next().c_str());
        else if (a == "--idle-ms")
            o.idleMs = std::atoi(next().c_str());
        else if (a == "--answers")
            o.answers = std::atoi(next().c_str());
        else if (a == "--drills")
            o.drills = std::atoi(next().c_str());
        else if (a == "--no-countdown")
            o.countdown = false;
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (o.bin.empty() || o.program.empty()) {
        std::fputs("usage: bench_run --bin BUILD/bench --program BUILD/windows/tafelflink --out FILE\n",
                   stderr);
        return 2;
    }
    xwatch::Watch x;
    std::string error;
    if (!x.Connect(&error)) {
        std::fprintf(stderr, "bench_run: %s\n", error.c_str());
        return 1;
    }
    if (!x.WindowManagerRunning()) {
        std::fputs("bench_run: no window manager runs on this display\n", stderr);
        return 1;
    }
    const bench::Measurements m = bench::Measure(o, x);
    std::ofstream out(o.out);
    out << bench::Report(o, m);
    if (!out) {
        std::fprintf(stderr, "bench_run: cannot write %s\n", o.out.c_str());
        return 1;
    }
    std::fprintf(stderr, "wrote %s\n", o.out.c_str());
    // A figure that is missing is no figure: say which measurements failed.
    for (const std::string& failure : m.failures)
        std::fprintf(stderr, "bench_run: %s\n", failure.c_str());
    return m.failures.empty() ? 0 : 1;
}
