// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark runner: starts the program, the floors and their drivers by turns on the X server
// named by DISPLAY (set up by scripts/bench.sh), the order swapped each run; watches them from
// outside (X server, /proc), reads what the drivers print, counts under strace and callgrind, and
// prints the tables that scripts/bench.sh writes into docs/performance.md (which explains them).
//   bench_run --bin BUILD/bench --program BUILD/windows/tafelflink --runs 7 --idle-ms 10000
//             --answers 1000 --drills 500 --countdowns 1
#include "proc.h"
#include "xwatch.h"

#include <array>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using bench::NowNs;
constexpr std::int64_t kSecondNs = 1'000'000'000;

std::map<std::string, std::string> o; // the options by name, all needed: scripts/bench.sh gives each mode's
xwatch::Watch x;

// What one measurement gave, nothing where it failed: figures by name (a list where there is more
// than one value), comments.
struct Output {
    std::map<std::string, std::vector<double>> values;
    std::vector<std::string> comments;
};

// Every figure stands beside the same figure of the floors, taken in the same run.
enum Side { Program, Floor, Design };
const char* const sideNames[] = {"Tafelflink", "floor", "design floor"};
using Series = std::array<std::vector<double>, 3>; // per side, a value per run (NaN: none)

std::map<std::string, Series> figures, lists; // the lists: each side's of the last run that gave one
std::map<std::string, int> comments;          // a comment -> the runs that printed it
std::vector<std::string> failures;            // the table is printed all the same, and bench_run says so

void Fail(const std::string& text) {
    std::fprintf(stderr, "  %s\n", text.c_str());
    failures.push_back(text);
}

// A measurement's figures, named with `prefix` in front, into its side and run.
void Add(const std::string& prefix, Side side, const Output& result, int run = 0) {
    for (const auto& [name, values] : result.values) {
        if (values.size() > 1) {
            lists[prefix + name][side] = values;
            continue;
        }
        Series& s = figures[prefix + name];
        for (std::vector<double>& v : s)
            v.resize(std::max(v.size(), std::size_t(run) + 1), NAN);
        s[side][run] = values[0];
    }
    for (const std::string& c : result.comments)
        ++comments[std::string(sideNames[side]) + ": " + c];
}

struct Child {
    pid_t pid = -1;
    std::int64_t startNs = 0;
};

// Starts a process with its standard output in a file; BENCH_T0_NS in its environment is the
// clock read last before the process is made.
Child Spawn(const std::vector<std::string>& args, const std::string& outPath = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child child{-1, NowNs()};
    setenv("BENCH_T0_NS", std::to_string(child.startNs).c_str(), 1);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// A child that never started has no status; and kill(-1) would signal every process of the user.
int Wait(const Child& child) {
    int status = 0;
    if (child.pid <= 0 || waitpid(child.pid, &status, 0) != child.pid)
        return 127;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Stop(const Child& child, int signal = SIGTERM) {
    if (child.pid > 0) {
        kill(child.pid, signal);
        Wait(child);
    }
}

std::string Temp(const std::string& what) {
    return "/tmp/bench-" + std::to_string(getpid()) + "-" + what;
}

// The lines of a file that a child wrote; the file is removed.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::remove(path.c_str());
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream fields(line);
    return {std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
}

// Runs a driver to its end: "name value" lines, "name v1 v2 ..." lists and "# " comments.
Output Drive(const std::string& driver, const std::vector<std::string>& args) {
    std::vector<std::string> argv{o["--bin"] + "/" + driver};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out = Temp(driver);
    const bool ran = Wait(Spawn(argv, out)) == 0;
    Output result;
    for (const std::string& line : Lines(out)) {
        const std::vector<std::string> f = Fields(line);
        if (line.rfind("# ", 0) == 0)
            result.comments.push_back(line.substr(2));
        else
            for (std::size_t i = 1; i < f.size(); ++i)
                result.values[f[0]].push_back(std::atof(f[i].c_str()));
    }
    if (!ran)
        Fail(driver + " " + args[0] + " failed");
    return ran ? result : Output();
}

// Processor time (schedstat) and context switches of every thread of a process.
std::pair<double, double> Threads(pid_t pid) {
    double cpuMs = 0, switches = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        double ns = 0;
        if (std::ifstream(task.path() / "schedstat") >> ns)
            cpuMs += ns / 1e6;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.find("voluntary_ctxt_switches:") != std::string::npos)
                switches += std::atof(line.c_str() + line.find(':') + 1);
    }
    return {cpuMs, switches};
}

// Over the idle stretch, all threads: their processor time and context switches; or instead,
// counted by strace -f -c, their system calls by name and the total.
void Idle(pid_t pid, const std::string& at, Output& v, bool strace = false) {
    const std::string out = Temp("strace");
    const Child tracer = strace ? Spawn({"/usr/bin/strace", "-q", "-f", "-c", "-U", "calls,name", "-o", out,
                                         "-p", std::to_string(pid)})
                                : Child();
    const auto before = Threads(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(o["--idle-ms"].c_str())));
    const auto after = Threads(pid);
    if (!strace) {
        v.values[at + "_cpu_ms"] = {after.first - before.first};
        v.values[at + "_switches"] = {after.second - before.second};
        return;
    }
    Stop(tracer, SIGINT);
    v.values[at + "_total"] = {0};
    for (const std::string& line : Lines(out)) // "calls name" lines, and one of the total
        if (const std::vector<std::string> f = Fields(line);
            f.size() == 2 && std::isdigit(static_cast<unsigned char>(f[0][0])))
            v.values[at + "_" + f[1]] = {std::atof(f[0].c_str())};
}

// Until the started process's N-th window (in the order of mapping) has been painted.
bool Painted(std::size_t n, std::int64_t deadlineNs) {
    return x.PumpUntil([&] { return x.Mapped().size() >= n && x.Mapped()[n - 1]->paintedNs; }, deadlineNs);
}

void Settle() {
    x.PumpUntil([] { return false; }, NowNs() + 2 * kSecondNs);
}

// A click (XTEST) into the N-th window mapped: its time, once the next one has painted (or 0).
std::int64_t ClickOpens(std::size_t n, int atX, int atY) {
    const std::int64_t clickNs = NowNs();
    x.Click(x.Mapped()[n - 1]->window, atX, atY);
    return Painted(n + 1, NowNs() + 5 * kSecondNs) ? clickNs : 0;
}

// Starts a program and watches it from outside: the start to its main window mapped and painted,
// and the processor time of all its threads until it was mapped. Then, as far as `stages` goes,
// the memory and the idle cost at the menu (1); a click on the menu's first drill button, the small
// times table, or into the floor's window, and its opening (2); a click on the drill's "Zurück"
// and the idle cost with the evaluation open (3). With `strace`, instead of the figures at the
// stages, the system calls over the idle stretch at the last one.
Output Outside(const std::string& path, int stages, bool strace = false) {
    x.Reset();
    const Child child = Spawn({path});
    double mappedCpuMs = NAN;
    if (child.pid > 0 && x.PumpUntil([] { return !x.Mapped().empty(); }, child.startNs + 20 * kSecondNs))
        mappedCpuMs = Threads(child.pid).first;
    if (child.pid < 0 || !Painted(1, child.startNs + 20 * kSecondNs)) {
        Fail(path + ": no window painted within 20 s");
        Stop(child);
        return {};
    }
    const xwatch::Client main = *x.Mapped().front();
    const std::string pid = std::to_string(child.pid);
    Output v;
    v.values["mapped_ms"] = {double(main.onScreenNs() - child.startNs) / 1e6};
    v.values["painted_ms"] = {double(main.paintedNs - child.startNs) / 1e6};
    v.values["mapped_cpu_ms"] = {mappedCpuMs};
    v.values["pid_matches"] = {double(x.Pid(main.window) == std::uint32_t(child.pid))};
    if (stages >= 1 && !strace) {
        Settle();
        v.values["menu_VmRSS_kb"] = {bench::StatusKb(pid, "VmRSS")};
        v.values["menu_VmHWM_kb"] = {bench::StatusKb(pid, "VmHWM")};
        Idle(child.pid, "menu", v);
    }
    if (stages >= 2) {
        if (const std::int64_t clickNs = ClickOpens(1, 24 + 148, 64 + 36)) {
            v.values["open_mapped_ms"] = {double(x.Mapped()[1]->onScreenNs() - clickNs) / 1e6};
            v.values["open_ms"] = {double(x.Mapped()[1]->paintedNs - clickNs) / 1e6};
        } else {
            Fail(path + ": the second window did not open from outside");
            stages = 1;
        }
    }
    if (stages >= 3) {
        if (!ClickOpens(2, 24 + 148, 448 + 32)) {
            Fail("the evaluation did not open from outside");
        } else if (!strace) {
            Settle();
            Idle(child.pid, "evaluation", v);
            v.values["evaluation_VmRSS_kb"] = {bench::StatusKb(pid, "VmRSS")};
        }
    }
    if (strace) {
        Settle();
        v = {};
        Idle(child.pid, stages >= 3 ? "evaluation" : "menu", v, true);
    }
    Stop(child);
    return v;
}

// Instructions are not disturbed by other work on the machine as times are: callgrind's count of
// one driver's run (or of the function toggle alone), in millions, and the calls of the functions
// that tell what was done (a font engine set up, a photograph decoded).
Output Callgrind(const std::string& driver, const std::string& mode, const std::string& toggle = "") {
    static const char* const calls[] = {"QFontconfigDatabase::setupFontEngine", "tk::DecodeJpeg"};
    // Qt forks a helper under valgrind; each process writes its own file, ours has our pid.
    const std::string stem = Temp("callgrind.");
    std::vector<std::string> args{"/usr/bin/valgrind", "-q", "--tool=callgrind", "--compress-strings=no",
                                  "--callgrind-out-file=" + stem + "%p"};
    if (!toggle.empty())
        args.push_back("--toggle-collect=" + toggle);
    args.insert(args.end(), {o["--bin"] + "/" + driver, mode});
    const Child child = Spawn(args);
    const bool ran = Wait(child) == 0;
    Output profile;
    for (const char* name : calls)
        profile.values[name] = {0};
    std::string callee; // of the call that the next "calls=" line counts
    for (const std::string& line : Lines(stem + std::to_string(child.pid))) {
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            profile.values["instructions_M"] = {std::atof(line.c_str() + line.find(':') + 1) / 1e6};
        else if (line.rfind("cfn=", 0) == 0)
            callee = line.substr(4);
        else if (line.rfind("calls=", 0) == 0)
            for (const char* name : calls) // the function itself, not a lambda defined inside it
                if (callee.rfind(name, 0) == 0 && callee.find("::{lambda") == std::string::npos)
                    profile.values[name][0] += std::atof(line.c_str() + 6);
    }
    if (!ran || !profile.values.count("instructions_M")) {
        Fail(driver + " " + mode + " failed under callgrind");
        return {};
    }
    return profile;
}

void Measure() {
    const std::string paths[] = {o["--program"], o["--bin"] + "/tafel_floor", o["--bin"] + "/tafel_design"};
    const char* const drivers[] = {"bench_tafel", "bench_floor", "bench_floor"};
    const char* const startups[] = {"startup", "startup", "design"};
    const int stages[] = {3, 2, 1}; // the design floor has no second window, the floor no evaluation
    // Once each before measuring: the file system cache and the font cache are warm.
    for (const Side side : {Floor, Program, Design}) {
        Outside(paths[side], 0);
        Drive(drivers[side], {startups[side]});
    }
    for (int run = 0, runs = std::atoi(o["--runs"].c_str()); run < runs; ++run) {
        std::fprintf(stderr, "run %d of %d\n", run + 1, runs);
        // Program and floor by turns, the one that goes first swapped each run; the design floor,
        // where it is measured, between them.
        const auto byTurns = [run](const std::string& prefix, bool design, auto measure) {
            std::vector<Side> order =
                run % 2 == 0 ? std::vector{Floor, Program} : std::vector{Program, Floor};
            if (design)
                order.insert(order.begin() + 1, Design);
            for (const Side side : order)
                Add(prefix, side, measure(side), run);
        };
        byTurns("out_", true, [&](Side side) { return Outside(paths[side], stages[side]); });
        byTurns("in_", true, [&](Side side) { return Drive(drivers[side], {startups[side]}); });
        for (const auto& [prefix, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"in_", {"open"}},
                 {"idle_", {"idle", o["--idle-ms"]}},
                 {"lat_", {"latency", o["--answers"]}},
                 {"mem_", {"memory", o["--drills"]}}})
            byTurns(prefix, false, [&](Side side) { return Drive(drivers[side], args); });
        Add("", Program, Drive("bench_tafel", {"jpeg", "200"}), run);
    }
    // A real countdown each, once idle and once with a busy loop on the other processor core.
    for (const bool busy : o["--countdowns"] != "0" ? std::vector<bool>{false, true} : std::vector<bool>{}) {
        std::fprintf(stderr, "countdowns, %s\n", busy ? "other core busy" : "idle");
        const Child spinner = busy ? Spawn({"/bin/sh", "-c", "while :; do :; done"}) : Child{};
        for (const Side side : {Program, Floor})
            Add(busy ? "countdown_busy_" : "countdown_idle_", side, Drive(drivers[side], {"countdown"}));
        Stop(spinner);
    }
    std::fprintf(stderr, "system calls over the idle stretch (strace)\n");
    Add("sys_", Program, Outside(o["--program"], 1, true));
    Add("sys_", Floor, Outside(paths[Floor], 1, true));
    Add("sys_", Program, Outside(o["--program"], 3, true));
    if (access("/usr/bin/valgrind", X_OK) == 0) {
        std::fprintf(stderr,
                     "instructions to the first paint and to the first drill window painted (callgrind)\n");
        for (const Side side : {Program, Floor, Design})
            Add("callgrind_startup_", side, Callgrind(drivers[side], startups[side]));
        for (const Side side : {Program, Floor})
            Add("callgrind_open_", side, Callgrind(drivers[side], "open", "*OpenFirstWindow*"));
    }
}

double Median(std::vector<double> v) {
    std::erase_if(v, [](double x) { return std::isnan(x); });
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

// The program against a floor run by run, so that a run at a busier moment of the machine is
// compared with the floor of that same moment: the ratios, or the differences.
std::vector<double> Ratios(const Series& s, Side floor, bool difference = false) {
    std::vector<double> v;
    for (std::size_t i = 0; i < s[Program].size(); ++i)
        v.push_back(difference ? s[Program][i] - s[floor][i] : s[Program][i] / s[floor][i]);
    return v;
}

// Four significant digits, whole numbers from 1000 on.
std::string Numbers(const std::vector<double>& values) {
    std::string s;
    for (double v : values) {
        char text[64];
        std::snprintf(text, sizeof text, std::abs(v) >= 1000 ? "%.0f" : "%.4g", v);
        s += (s.empty() ? "" : ", ") + std::string(std::isnan(v) ? "–" : text);
    }
    return s;
}

// Against a floor: the median of the runs' ratios, or for memory of the differences in KiB.
std::string Against(const std::string& name, const Series& s, Side floor) {
    const double v = Median(Ratios(s, floor, name.ends_with("_kb")));
    if (!std::isfinite(v))
        return "";
    return name.ends_with("_kb") ? (v >= 0 ? "+" : "") + Numbers({v}) + " KiB" : Numbers({v}) + " ×";
}

// The goals, and whether this run met them: on the program against a floor (f), on the
// program's median (p), its absolute value (a), or its worst run (w).
struct Goal {
    std::string figure;
    char on;
    double limit;
    const char* text;
    Side floor = Floor;
};
const Goal goals[] = {
    {"out_painted_ms", 'f', 1.05, "≤ 1.05 × design floor", Design},
    {"out_mapped_cpu_ms", 'f', 1.05, "≤ 1.05 × design floor", Design},
    {"out_menu_VmRSS_kb", 'f', 1536, "≤ design floor + 1536 KiB", Design},
    {"out_painted_ms", 'f', 1.15, "≤ 1.15 × floor"},
    {"in_created_ms", 'f', 1.15, "≤ 1.15 × floor"},
    {"in_painted_server_ms", 'f', 1.15, "≤ 1.15 × floor"},
    {"out_open_ms", 'f', 1.5, "≤ 1.50 × floor"},
    {"in_open_server_ms", 'f', 1.5, "≤ 1.50 × floor"},
    {"out_menu_VmRSS_kb", 'f', 4096, "≤ floor + 4096 KiB"},
    {"out_menu_VmHWM_kb", 'f', 4096, "≤ floor + 4096 KiB"},
    {"mem_growth_kb", 'p', 64, "≤ 64 KiB, a few pages"},
    {"idle_menu_timer_events", 'w', 0, "0 in every run"},
    {"idle_evaluation_timer_events", 'w', 0, "0 in every run"},
    {"lat_p99_ms", 'p', 1.999, "< 2 ms"},
    {"countdown_idle_worst_ms", 'p', 5, "≤ 5 ms"},
    {"countdown_idle_last_ms", 'a', 5, "within 5 ms"},
    {"countdown_busy_worst_ms", 'p', 5, "≤ 5 ms"},
    {"countdown_busy_last_ms", 'a', 5, "within 5 ms"},
};

void PrintTables() {
    std::printf("| goal | Tafelflink (worst run) | floor (or design floor) | against it | goal | |\n"
                "|---|---:|---:|---:|---|---|\n");
    for (const Goal& g : goals) {
        const Series& s = figures[g.figure];
        const double p = Median(s[Program]);
        const double worst = s[Program].empty() ? NAN : std::ranges::max(s[Program]);
        const double v = g.on == 'f'   ? Median(Ratios(s, g.floor, g.figure.ends_with("_kb")))
                         : g.on == 'a' ? std::abs(p)
                         : g.on == 'w' ? worst
                                       : p;
        std::printf("| `%s` | %s (%s) | %s | %s | %s | %s |\n", g.figure.c_str(), Numbers({p}).c_str(),
                    Numbers({worst}).c_str(), Numbers({Median(s[g.floor])}).c_str(),
                    Against(g.figure, s, g.floor).c_str(), g.text,
                    std::isnan(v)  ? "not measured"
                    : v <= g.limit ? "met"
                                   : "**missed**");
    }
    std::printf(
        "\n| figure | Tafelflink | floor | against the floor | design floor | against the design floor | "
        "per run: Tafelflink; floor; ratio (; design floor; ratio) |\n|---|---:|---:|---:|---:|---:|---|\n");
    for (const auto& [name, s] : figures) {
        std::string row = "| `" + name + "` | " + Numbers({Median(s[Program])}) + " | ",
                    runs = Numbers(s[Program]);
        for (const Side floor : {Floor, Design}) {
            const bool measured = !std::isnan(Median(s[floor]));
            row +=
                measured ? Numbers({Median(s[floor])}) + " | " + Against(name, s, floor) + " | " : " |  | ";
            runs += measured ? "; " + Numbers(s[floor]) + "; " + Numbers(Ratios(s, floor)) : "";
        }
        std::printf("%s%s |\n", row.c_str(), runs.c_str());
    }
    for (const auto& [name, series] : lists)
        for (int s = 0; s < 3; ++s)
            if (!series[s].empty())
                std::printf("\n`%s`, %s: %s\n", name.c_str(), sideNames[s], Numbers(series[s]).c_str());
    if (!comments.empty())
        std::printf("\nTimer events seen inside:\n\n");
    for (const auto& [text, runs] : comments)
        std::printf("- %s (in %d runs)\n", text.c_str(), runs);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2)
        o[argv[i]] = argv[i + 1];
    if (argc != 15 || o.size() != 7) {
        std::fprintf(stderr, "usage: bench_run --bin BUILD/bench --program PROGRAM --runs N --idle-ms MS "
                             "--answers N --drills N --countdowns 0|1\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (const std::string error = x.Connect(); !error.empty()) {
        std::fprintf(stderr, "bench_run: %s\n", error.c_str());
        return 1;
    }
    Measure();
    PrintTables();
    for (const std::string& failure : failures)
        std::fprintf(stderr, "bench_run: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}
