// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The benchmark runner in three steps: measure (start the programs and drivers, run after run, and
// collect what they print), aggregate (each figure as a series over the runs, program beside
// floor) and report (the Markdown page). A figure goes by the name its driver printed it under,
// with the measurement in front: "out_" what was seen from outside, "in_" the start and the first
// drill opened inside, "idle_", "lat_" (answers), "mem_", "forms_", "callgrind_startup_" and
// "callgrind_open_"; the photographs' figures carry their "jpeg_" already. The countdowns run once
// each, and are filed as "countdown_program_idle_", "countdown_floor_busy_" and so on.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace xwatch {
class Watch;
}

namespace bench {

struct Options {
    std::string bin;
    std::string program;
    std::string out = "docs/performance.md";
    std::string notes;
    int runs = 7;
    int idleMs = 10000;
    int answers = 1000;
    int drills = 500;
    bool countdown = true;
};

// What one run of a driver (or of a watch from outside) printed: name -> value.
using Values = std::map<std::string, double>;

double Median(std::vector<double> values);

// One figure over the runs, the program's and the floor's side by side (NaN where a run gave none).
struct Series {
    std::vector<double> program;
    std::vector<double> floor;

    double P() const; // the medians
    double F() const;
    double MostP() const;                    // the program's worst run
    std::vector<double> Ratios() const;      // per run, program / floor
    std::vector<double> Differences() const; // per run, program - floor
    double Ratio() const;                    // median of the ratios
    double Difference() const;               // median of the differences
};

class Figures {
public:
    // One run's figures of the program and of the floor, under PREFIX; either side may have none.
    void Add(const std::string& prefix, const std::optional<Values>& program,
             const std::optional<Values>& floor = std::nullopt);
    // An empty series for a figure never measured.
    const Series& operator[](const std::string& name) const;

private:
    std::map<std::string, Series> series_;
};

struct Measurements {
    Figures figures;
    std::map<std::string, Values> syscalls; // "menu", "evaluation", "floor": calls by name
    std::vector<std::string> idleComments;  // the timer events the drivers saw, one per run
    std::string loadBefore, loadAfter;      // the machine's load averages around the run
    std::vector<std::string> failures;      // the drivers and watches that failed
};

// Every measurement, on the X server that x watches (it has a window manager).
Measurements Measure(const Options& o, xwatch::Watch& x);
std::string Report(const Options& o, const Measurements& m);

} // namespace bench
