// SPDX-License-Identifier: GPL-3.0-or-later
// Each figure as a series over the runs: medians, and the program against the floor run by run, so
// that a run on a busier moment of the machine is compared with the floor of that same moment.
#include "runner.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace bench {

namespace {

// Keeps only entries that are not NaN, the marker Add stores for a figure a side did not report.
std::vector<double> Measured(const std::vector<double>& values) {
    std::vector<double> out;
    std::copy_if(values.begin(), values.end(), std::back_inserter(out),
                 [](double v) { return !std::isnan(v); });
    return out;
}

// Pairs run i of program with run i of floor and stops at the shorter series.
template <typename Op> std::vector<double> PerRun(const Series& s, Op op) {
    std::vector<double> out;
    for (std::size_t i = 0; i < std::min(s.program.size(), s.floor.size()); ++i)
        out.push_back(op(s.program[i], s.floor[i]));
    return out;
}

} // namespace

// NaN entries are dropped first; with none left the result is NaN. e.g. {3, NaN, 1, 2} gives 2 and
// {1, 2, 3, 4} gives 2.5.
double Median(std::vector<double> values) {
    values = Measured(values);
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Series::P() const {
    return Median(program);
}

double Series::F() const {
    return Median(floor);
}

// The largest measured program value, or NaN when none was measured.
double Series::MostP() const {
    const std::vector<double> runs = Measured(program);
    return runs.empty() ? NAN : *std::max_element(runs.begin(), runs.end());
}

// A NaN on either side of a run makes that run's ratio NaN, which Median then ignores.
std::vector<double> Series::Ratios() const {
    return PerRun(*this, [](double p, double f) { return p / f; });
}

std::vector<double> Series::Differences() const {
    return PerRun(*this, [](double p, double f) { return p - f; });
}

double Series::Ratio() const {
    return Median(Ratios());
}

double Series::Difference() const {
    return Median(Differences());
}

void Figures::Add(const std::string& prefix, const std::optional<Values>& program,
                  const std::optional<Values>& floor) {
    // The union of names from both sides, so a figure reported by only one side still gets a
    // series.
    std::set<std::string> names;
    for (const auto* side : {&program, &floor}) {
        if (*side) {
            for (const auto& [name, value] : **side)
                names.insert(name);
        }
    }
    const auto value = [](const std::optional<Values>& side, const std::string& name) {
        if (!side)
            return double(NAN);
        const auto it = side->find(name);
        return it == side->end() ? double(NAN) : it->second;
    };
    // Each series gains one program and one floor entry per call, NaN where missing, keeping both
    // sides the same length and aligned by run.
    for (const std::string& name : names) {
        Series& s = series_[prefix + name];
        s.program.push_back(value(program, name));
        s.floor.push_back(value(floor, name));
    }
}

const Series& Figures::operator[](const std::string& name) const {
    // Unknown names return a shared default-constructed Series instead of inserting one.
    static const Series none;
    const auto it = series_.find(name);
    return it == series_.end() ? none : it->second;
}

} // namespace bench
