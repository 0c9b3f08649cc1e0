// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark runner: starts the program, the floors and their drivers by turns on the X server
// named by DISPLAY (Xvfb with a window manager, set up by scripts/bench.sh), run after run with the
// order of program and floor swapped each time; watches them from outside through the X server
// and /proc, reads what the drivers print, counts under strace and callgrind, and writes the
// tables of figures into the page given, between its markers (docs/performance.md describes them).
//   bench_run --bin BUILD/bench --program BUILD/windows/tafelflink --out docs/performance.md
//             [--runs 7] [--idle-ms 10000] [--answers 1000] [--drills 500] [--no-countdown]
// A figure is named by its driver, with the measurement in front: "out_" seen from outside, "in_"
// the start and the first drill opened inside, "idle_", "lat_" (answers), "mem_",
// "jpeg_", "countdown_idle_" and "countdown_busy_", "sys_" (strace), "callgrind_". Beside the bare
// floor stands the design floor (tafel_design), the menu's first screen in plain Qt, for the start.
#include "proc.h"
#include "xwatch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using bench::NowNs;

struct Options {
    std::string bin, program, out = "docs/performance.md";
    int runs = 7, idleMs = 10000, answers = 1000, drills = 500;
    bool countdown = true;
};

// What one run of a driver, or of a watch from outside, gave: figures, lists and comments.
struct Output {
    std::map<std::string, double> values;
    std::map<std::string, std::vector<double>> lists;
    std::vector<std::string> comments;
};
using Result = std::optional<Output>;

// Each figure over the runs, the program's and the floors' side by side (NaN where a run gave none).
struct Series {
    std::vector<double> program, floor, design;
};
std::map<std::string, Series> figures;
std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> lists;
std::map<std::string, int> comments; // a comment -> the runs that printed it
std::vector<std::string> failures;   // the report is written all the same, and bench_run says so

void Fail(const std::string& text) {
    std::fprintf(stderr, "  %s\n", text.c_str());
    failures.push_back(text);
}

void Add(const std::string& prefix, const Result& program, const Result& floor = std::nullopt,
         const Result& design = std::nullopt) {
    std::map<std::string, std::array<double, 3>> row;
    const Result* sides[] = {&program, &floor, &design};
    for (int i = 0; i < 3; ++i)
        for (const auto& [name, v] : *sides[i] ? (*sides[i])->values : decltype(Output::values)())
            row.try_emplace(name, std::array<double, 3>{NAN, NAN, NAN}).first->second[i] = v;
    for (const auto& [name, v] : row) {
        Series& series = figures[prefix + name];
        series.program.push_back(v[0]);
        series.floor.push_back(v[1]);
        // A figure that only the program and the bare floor give has no design column at all.
        if (design)
            series.design.push_back(v[2]);
    }
    for (const auto* side : {&program, &floor}) {
        if (!*side)
            continue;
        for (const auto& [name, values] : (*side)->lists)
            (side == &program ? lists[prefix + name].first : lists[prefix + name].second) = values;
        for (const std::string& c : (*side)->comments)
            ++comments[(side == &program ? "program: " : "floor: ") + c];
    }
}

double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The program against the floor run by run, so that a run on a busier moment of the machine is
// compared with the floor of that same moment: the ratios (or the differences, for KiB), and
// their median.
// Against the design floor where `design` is set; runs that measured no design floor give none.
std::vector<double> Ratios(const Series& s, bool difference = false, bool design = false) {
    std::vector<double> v;
    for (std::size_t i = 0; i < s.program.size(); ++i) {
        const double base = design ? (i < s.design.size() ? s.design[i] : NAN) : s.floor[i];
        v.push_back(difference ? s.program[i] - base : s.program[i] / base);
    }
    return v;
}

double PerRun(const Series& s, bool difference, bool design = false) {
    return Median(Ratios(s, difference, design));
}

struct Child {
    pid_t pid = -1;
    std::int64_t startNs = 0;
};

// Starts a process with its standard output in a file; BENCH_T0_NS in its environment is the
// clock read last before the process is made.
Child Spawn(const std::vector<std::string>& args, const std::string& outPath) {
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

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string Temp(const std::string& what) {
    return "/tmp/bench-" + std::to_string(getpid()) + "-" + what;
}

// Runs a driver to its end: "name value" lines, "name v1 v2 ..." lists and "# " comments.
Result Drive(const Options& o, const std::string& driver, const std::vector<std::string>& args) {
    std::vector<std::string> argv{o.bin + "/" + driver};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out = Temp(driver);
    if (Wait(Spawn(argv, out)) != 0) {
        Fail(driver + " " + args[0] + " failed");
        return std::nullopt;
    }
    Output result;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0) {
            result.comments.push_back(line.substr(2));
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        std::vector<double> values;
        fields >> name;
        for (double v = 0; fields >> v;)
            values.push_back(v);
        if (values.size() == 1)
            result.values[name] = values[0];
        else if (!values.empty())
            result.lists[name] = values;
    }
    std::remove(out.c_str());
    return result;
}

// Processor time (schedstat) and context switches of every thread of a process.
std::pair<double, double> Threads(pid_t pid) {
    double cpuMs = 0, switches = 0;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(base.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream schedstat(base + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (schedstat >> ns)
                cpuMs += ns / 1e6;
            std::ifstream status(base + "/" + entry->d_name + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.find("voluntary_ctxt_switches:") != std::string::npos)
                    switches += std::atof(line.c_str() + line.find(':') + 1);
        }
        closedir(dir);
    }
    return {cpuMs, switches};
}

void Idle(const Options& o, pid_t pid, const std::string& prefix, Output& v) {
    const auto before = Threads(pid);
    Sleep(o.idleMs);
    const auto after = Threads(pid);
    v.values[prefix + "_cpu_ms"] = after.first - before.first;
    v.values[prefix + "_switches"] = after.second - before.second;
}

// Until the started process's N-th window (in the order of mapping) has been painted.
bool Painted(xwatch::Watch& x, std::size_t n, std::int64_t deadlineNs) {
    return x.PumpUntil([&] { return x.Mapped().size() >= n && x.Mapped()[n - 1]->paintedNs; }, deadlineNs);
}

void Settle(xwatch::Watch& x) {
    x.PumpUntil([] { return false; }, NowNs() + 2'000'000'000);
}

// Clicks (XTEST) on the menu's first drill button, the small times table (the floor: a click on
// its window opens its second window), and on the drill's "Zurück".
void ClickFirstDrill(xwatch::Watch& x) {
    x.Click(x.Mapped()[0]->window, 24 + 148, 64 + 36);
}

void ClickBack(xwatch::Watch& x) {
    x.Click(x.Mapped()[1]->window, 24 + 148, 448 + 32);
}

// Start-up to the window mapped and painted, and the processor time of all its threads until the
// window was mapped; then memory and idle figures at the main window and (unless `opens` is
// false: the design floor has no second window) the opening of the first drill; for the program
// also the idle figures with an evaluation.
// With `strace`, instead, the system calls of all threads over the idle stretch (strace -f -c), at
// the main menu or (evaluation) with the evaluation open: each name's count and the total.
Result Outside(const Options& o, xwatch::Watch& x, const std::string& path, bool program, bool idle,
               bool strace = false, bool evaluation = false, bool opens = true) {
    x.Reset();
    const Child child = Spawn({path}, "/dev/null");
    double mappedCpuMs = NAN;
    if (child.pid > 0 && x.PumpUntil([&] { return !x.Mapped().empty(); }, child.startNs + 20'000'000'000))
        mappedCpuMs = Threads(child.pid).first;
    if (child.pid < 0 || !Painted(x, 1, child.startNs + 20'000'000'000)) {
        Fail(path + ": no window painted within 20 s");
        Stop(child);
        return std::nullopt;
    }
    const xwatch::Client main = *x.Mapped().front();
    const std::string pid = std::to_string(child.pid);
    Output v;
    v.values["mapped_ms"] = double(main.onScreenNs() - child.startNs) / 1e6;
    v.values["painted_ms"] = double(main.paintedNs - child.startNs) / 1e6;
    v.values["mapped_cpu_ms"] = mappedCpuMs;
    v.values["pid_matches"] = x.Pid(main.window) == std::uint32_t(child.pid);
    if (strace) {
        if (evaluation) {
            ClickFirstDrill(x);
            if (Painted(x, 2, NowNs() + 5'000'000'000))
                ClickBack(x);
            Painted(x, 3, NowNs() + 5'000'000'000);
        }
        Settle(x);
        const std::string out = Temp("strace");
        const Child tracer = Spawn({"/usr/bin/strace", "-q", "-f", "-c", "-o", out, "-p", pid}, "/dev/null");
        Sleep(o.idleMs);
        Stop(tracer, SIGINT);
        v = {};
        double& total = v.values[evaluation ? "evaluation_total" : "menu_total"];
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::vector<std::string> f;
            for (std::string field; fields >> field;)
                f.push_back(field);
            if (f.size() >= 5 && std::isdigit(static_cast<unsigned char>(f[0][0])) && f.back() != "total") {
                v.values[(evaluation ? "evaluation_" : "menu_") + f.back()] = std::atof(f[3].c_str());
                total += std::atof(f[3].c_str());
            }
        }
        std::remove(out.c_str());
    } else if (idle) {
        Settle(x);
        v.values["menu_VmRSS_kb"] = bench::StatusKb(pid, "VmRSS");
        v.values["menu_VmHWM_kb"] = bench::StatusKb(pid, "VmHWM");
        Idle(o, child.pid, "menu", v);
        const std::int64_t clickNs = NowNs();
        if (opens)
            ClickFirstDrill(x);
        if (opens && !Painted(x, 2, NowNs() + 5'000'000'000)) {
            Fail(path + ": the second window did not open from outside");
        } else if (opens) {
            v.values["open_mapped_ms"] = double(x.Mapped()[1]->onScreenNs() - clickNs) / 1e6;
            v.values["open_ms"] = double(x.Mapped()[1]->paintedNs - clickNs) / 1e6;
            if (program) { // back at once: the evaluation opens
                ClickBack(x);
                if (Painted(x, 3, NowNs() + 5'000'000'000)) {
                    Settle(x);
                    Idle(o, child.pid, "evaluation", v);
                    v.values["evaluation_VmRSS_kb"] = bench::StatusKb(pid, "VmRSS");
                } else {
                    Fail("the evaluation did not open from outside");
                }
            }
        }
    }
    Stop(child);
    return v;
}

// Instructions are not disturbed by other work on the machine as times are: callgrind's count of
// one driver's run (or of the function toggle alone), in millions, and the calls of the functions
// that tell what was done (a font engine set up, a photograph decoded).
Result Callgrind(const Options& o, const std::string& driver, const std::string& mode,
                 const std::string& toggle) {
    static const char* const calls[] = {"QFontconfigDatabase::setupFontEngine", "tk::DecodeJpeg"};
    // Qt forks a helper under valgrind; each process writes its own file, ours has our pid.
    const std::string stem = Temp("callgrind.");
    std::vector<std::string> args{"/usr/bin/valgrind", "-q", "--tool=callgrind",
                                  "--callgrind-out-file=" + stem + "%p"};
    if (!toggle.empty())
        args.push_back("--toggle-collect=" + toggle);
    args.insert(args.end(), {o.bin + "/" + driver, mode});
    const Child child = Spawn(args, "/dev/null");
    const std::string out = stem + std::to_string(child.pid);
    if (Wait(child) != 0) {
        Fail(driver + " " + mode + " failed under callgrind");
        std::remove(out.c_str());
        return std::nullopt;
    }
    Output profile;
    for (const char* name : calls)
        profile.values[name] = 0;
    // Function names are compressed: "cfn=(id) name" the first time, "cfn=(id)" after.
    std::map<std::string, std::string> names;
    std::string callee;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
            profile.values["instructions_M"] = std::atof(line.c_str() + line.find(':') + 1) / 1e6;
        } else if (line.rfind("fn=(", 0) == 0 || line.rfind("cfn=(", 0) == 0) {
            const std::size_t open = line.find('('), close = line.find(')');
            const std::string id = line.substr(open, close - open + 1);
            if (close + 2 <= line.size())
                names[id] = line.substr(close + 2);
            callee = line[0] == 'c' ? names[id] : "";
        } else if (line.rfind("calls=", 0) == 0 && !callee.empty()) {
            // The function itself, not a lambda defined inside it.
            for (const char* name : calls)
                if (callee.rfind(name, 0) == 0 && callee.find("::{lambda") == std::string::npos)
                    profile.values[name] += std::atof(line.c_str() + 6);
            callee.clear();
        }
    }
    std::remove(out.c_str());
    return profile;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void Measure(const Options& o, xwatch::Watch& x) {
    const std::string floorPath = o.bin + "/tafel_floor", designPath = o.bin + "/tafel_design";
    const auto driver = [](bool program) { return program ? "bench_tafel" : "bench_floor"; };
    // Once each before measuring: the file system cache and the font cache are warm.
    Outside(o, x, floorPath, false, false);
    Outside(o, x, o.program, true, false);
    Outside(o, x, designPath, false, false);
    Drive(o, "bench_floor", {"startup"});
    Drive(o, "bench_floor", {"design"});
    Drive(o, "bench_tafel", {"startup"});

    for (int run = 0; run < o.runs; ++run) {
        std::fprintf(stderr, "run %d of %d\n", run + 1, o.runs);
        // Program and floor by turns, the one that goes first swapped each run.
        const auto both = [&, floorFirst = run % 2 == 0](const std::string& prefix, auto measure) {
            Result v[2]; // the floor's, the program's
            for (const bool program : {!floorFirst, floorFirst})
                v[program] = measure(program);
            Add(prefix, v[1], v[0]);
        };
        const auto drive = [&](const std::vector<std::string>& args) {
            return [&, args](bool program) { return Drive(o, driver(program), args); };
        };
        // The start beside both floors: the design floor takes the middle place of the three.
        const auto three = [&, floorFirst = run % 2 == 0](const std::string& prefix, auto measure) {
            Result v[3]; // the floor's, the program's, the design floor's
            v[floorFirst ? 0 : 1] = measure(floorFirst ? 0 : 1);
            v[2] = measure(2);
            v[floorFirst ? 1 : 0] = measure(floorFirst ? 1 : 0);
            Add(prefix, v[1], v[0], v[2]);
        };
        three("out_", [&](int who) {
            return who == 2 ? Outside(o, x, designPath, false, true, false, false, false)
                            : Outside(o, x, who ? o.program : floorPath, who == 1, true);
        });
        three("in_", [&](int who) {
            return Drive(o, who == 1 ? "bench_tafel" : "bench_floor", {who == 2 ? "design" : "startup"});
        });
        both("in_", drive({"open"}));
        both("idle_", drive({"idle", std::to_string(o.idleMs)}));
        both("lat_", drive({"latency", std::to_string(o.answers)}));
        both("mem_", drive({"memory", std::to_string(o.drills)}));
        Add("", Drive(o, "bench_tafel", {"jpeg", "200"}));
    }
    // A real countdown each, once idle and once with a busy loop on the other processor core.
    for (const bool busy : o.countdown ? std::vector<bool>{false, true} : std::vector<bool>{}) {
        std::fprintf(stderr, "countdowns, %s\n", busy ? "other core busy" : "idle");
        const Child spinner = busy ? Spawn({"/bin/sh", "-c", "while :; do :; done"}, "/dev/null") : Child{};
        const Result program = Drive(o, "bench_tafel", {"countdown"});
        const Result floor = Drive(o, "bench_floor", {"countdown"});
        Stop(spinner);
        Add(busy ? "countdown_busy_" : "countdown_idle_", program, floor);
    }
    std::fprintf(stderr, "system calls over the idle stretch (strace)\n");
    Add("sys_", Outside(o, x, o.program, true, false, true), Outside(o, x, floorPath, false, false, true));
    Add("sys_", Outside(o, x, o.program, true, false, true, true));
    if (access("/usr/bin/valgrind", X_OK) == 0) {
        std::fprintf(stderr,
                     "instructions to the first paint and to the first drill window painted (callgrind)\n");
        Add("callgrind_startup_", Callgrind(o, "bench_tafel", "startup", ""),
            Callgrind(o, "bench_floor", "startup", ""), Callgrind(o, "bench_floor", "design", ""));
        Add("callgrind_open_", Callgrind(o, "bench_tafel", "open", "*OpenFirstWindow*"),
            Callgrind(o, "bench_floor", "open", "*OpenFirstWindow*"));
    }
}

std::string Number(double v) {
    if (std::isnan(v))
        return "–";
    char text[64];
    const double a = std::abs(v);
    std::snprintf(text, sizeof text, "%.*f",
                  a >= 1000 || v == std::floor(v) ? 0
                  : a >= 100                      ? 1
                  : a >= 1                        ? 2
                                                  : 3,
                  v);
    return text;
}

std::string Numbers(const std::vector<double>& values) {
    std::string s;
    for (double v : values)
        s += (s.empty() ? "" : ", ") + Number(v);
    return s;
}

// Against the floor (or the design floor): a ratio, or for memory a difference in KiB.
std::string Against(const std::string& name, const Series& s, bool design = false) {
    const bool kb = name.size() > 3 && name.compare(name.size() - 3, 3, "_kb") == 0;
    const double v = PerRun(s, kb, design);
    if (!std::isfinite(v))
        return "";
    return kb ? (v >= 0 ? "+" : "") + Number(v) + " KiB" : Number(v) + " ×";
}

std::string ReadCommand(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text.substr(0, text.find('\n'));
}

// The goals, and whether this run met them: on the per-run ratio (r) or difference (d) to the
// floor, on the program's median (p), its absolute value (a), or its worst run (w).
struct Goal {
    const char* figure;
    char on;
    double limit;
    const char* text;
    bool design = false; // against the design floor, not the bare one
};
const Goal goals[] = {
    {"out_painted_ms", 'r', 1.05, "≤ 1.05 × design floor", true},
    {"out_mapped_cpu_ms", 'r', 1.05, "≤ 1.05 × design floor", true},
    {"out_menu_VmRSS_kb", 'd', 1536, "≤ design floor + 1536 KiB", true},
    {"out_painted_ms", 'r', 1.15, "≤ 1.15 × floor"},
    {"in_created_ms", 'r', 1.15, "≤ 1.15 × floor"},
    {"in_painted_server_ms", 'r', 1.15, "≤ 1.15 × floor"},
    {"out_open_ms", 'r', 1.5, "≤ 1.50 × floor"},
    {"in_open_server_ms", 'r', 1.5, "≤ 1.50 × floor"},
    {"out_menu_VmRSS_kb", 'd', 4096, "≤ floor + 4096 KiB"},
    {"out_menu_VmHWM_kb", 'd', 4096, "≤ floor + 4096 KiB"},
    {"mem_growth_kb", 'p', 64, "≤ 64 KiB, a few pages"},
    {"idle_menu_timer_events", 'w', 0, "0 in every run"},
    {"idle_evaluation_timer_events", 'w', 0, "0 in every run"},
    {"lat_p99_ms", 'p', 1.999, "< 2 ms"},
    {"countdown_idle_worst_ms", 'p', 5, "≤ 5 ms"},
    {"countdown_idle_last_ms", 'a', 5, "within 5 ms"},
    {"countdown_busy_worst_ms", 'p', 5, "≤ 5 ms"},
    {"countdown_busy_last_ms", 'a', 5, "within 5 ms"},
};

std::string Tables(const Options& o, const std::string& loadBefore, const std::string& loadAfter) {
    std::ostringstream r;
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    utsname system{};
    uname(&system);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    bool loaded = false;
    for (std::istringstream in(loadBefore + " " + loadAfter); in.good();) {
        double load = 0;
        loaded |= in >> load && load > double(cores);
    }
    r << "Written by `scripts/bench.sh` on " << date << ": " << o.runs
      << " runs, program and floor by turns; " << o.idleMs / 1000.0 << " s idle stretches, " << o.answers
      << " answers, " << o.drills << " drills" << (o.countdown ? "" : ", no countdowns") << ". "
      << "The machine: " << cores << " cores ("
      << ReadCommand("sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo") << "), " << system.sysname
      << " " << system.release << "; load averages " << loadBefore << " at the start and " << loadAfter
      << " at the end, "
      << (loaded
              ? "above the number of cores: other work was waiting for the processor, and the times are noisy"
              : "below the number of cores: on average no task had to wait for a processor")
      << ". Qt " << ReadCommand("dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null") << ".\n\n";

    // The start beside both floors, the figures of the design goals first.
    r << "| start-up, median | bare floor | design floor | Tafelflink | Tafelflink / bare floor | "
         "Tafelflink / design floor |\n|---|---:|---:|---:|---:|---:|\n";
    for (const auto& [name, text] :
         {std::pair{"out_painted_ms", "first paint done, ms from the start of the process"},
          {"out_mapped_cpu_ms", "processor time until the window is mapped, ms"},
          {"out_menu_VmRSS_kb", "resident memory at the idle menu, KiB"},
          {"in_painted_server_ms", "first paint handed to the X server, inside, ms"},
          {"callgrind_startup_instructions_M", "instructions to the first paint, millions"},
          {"callgrind_startup_QFontconfigDatabase::setupFontEngine", "font engines set up"}}) {
        const Series& s = figures[name];
        r << "| " << text << " (`" << name << "`) | " << Number(Median(s.floor)) << " | "
          << Number(Median(s.design)) << " | " << Number(Median(s.program)) << " | " << Against(name, s)
          << " | " << Against(name, s, true) << " |\n";
    }
    r << "\n| goal | Tafelflink (worst run) | floor (or design floor) | against it | goal | "
         "|\n|---|---:|---:|---:|---|---|\n";
    for (const Goal& g : goals) {
        const Series& s = figures[g.figure];
        const double p = Median(s.program);
        const double worst = s.program.empty() ? NAN : *std::max_element(s.program.begin(), s.program.end());
        const double v = g.on == 'r' || g.on == 'd' ? PerRun(s, g.on == 'd', g.design)
                         : g.on == 'a'              ? std::abs(p)
                         : g.on == 'w'              ? worst
                                                    : p;
        r << "| `" << g.figure << "` | " << Number(p) << " (" << Number(worst) << ") | "
          << Number(Median(g.design ? s.design : s.floor)) << " | " << Against(g.figure, s, g.design) << " | "
          << g.text << " | "
          << (std::isnan(v)  ? "not measured"
              : v <= g.limit ? "met"
                             : "**missed**")
          << " |\n";
    }
    r << "\nEvery figure: the median over the runs, the program against the floor as the median of the "
         "per-run ratios (memory: of the differences), and each run's value and ratio.\n\n"
      << "| figure | Tafelflink | floor | against the floor | design floor | against the design floor | "
         "per run: Tafelflink; floor; ratio (; design floor; ratio) |\n|---|---:|---:|---:|---:|---:|---|\n";
    const auto any = [](const std::vector<double>& v) {
        return std::any_of(v.begin(), v.end(), [](double x) { return !std::isnan(x); });
    };
    for (const auto& [name, s] : figures) {
        const bool floor = any(s.floor), design = any(s.design);
        r << "| `" << name << "` | " << Number(Median(s.program)) << " | "
          << (floor ? Number(Median(s.floor)) : "") << " | " << Against(name, s) << " | "
          << (design ? Number(Median(s.design)) : "") << " | " << (design ? Against(name, s, true) : "")
          << " | " << Numbers(s.program) << (floor ? "; " + Numbers(s.floor) + "; " + Numbers(Ratios(s)) : "")
          << (design ? "; " + Numbers(s.design) + "; " + Numbers(Ratios(s, false, true)) : "") << " |\n";
    }
    for (const auto& [name, values] : lists)
        r << "\n`" << name << "`, Tafelflink: " << Numbers(values.first) << "\n\n`" << name
          << "`, floor: " << Numbers(values.second) << "\n";
    if (!comments.empty())
        r << "\nTimer events seen inside:\n\n";
    for (const auto& [text, runs] : comments)
        r << "- " << text << " (in " << runs << " runs)\n";
    r << "\n";
    return r.str();
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    const std::map<std::string, std::string*> texts{
        {"--bin", &o.bin}, {"--program", &o.program}, {"--out", &o.out}};
    const std::map<std::string, int*> numbers{
        {"--runs", &o.runs}, {"--idle-ms", &o.idleMs}, {"--answers", &o.answers}, {"--drills", &o.drills}};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (texts.count(a) || numbers.count(a)) {
            const std::string value = ++i < argc ? argv[i] : "";
            if (texts.count(a))
                *texts.at(a) = value;
            else
                *numbers.at(a) = std::atoi(value.c_str());
        } else if (a == "--no-countdown") {
            o.countdown = false;
        } else {
            std::fprintf(stderr, "usage: bench_run --bin BUILD/bench --program PROGRAM --out FILE [--runs N] "
                                 "[--idle-ms MS] [--answers N] [--drills N] [--no-countdown]\n");
            return 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    xwatch::Watch x;
    std::string error;
    if (o.bin.empty() || o.program.empty() || !x.Connect(&error)) {
        std::fprintf(stderr, "bench_run: %s\n",
                     error.empty() ? "--bin and --program are needed" : error.c_str());
        return 1;
    }
    const std::string loadBefore = LoadAverage();
    Measure(o, x);
    const std::string tables = Tables(o, loadBefore, LoadAverage());

    // The page keeps its own text: only what stands between the markers is written anew.
    const std::string begin = "<!-- figures: written by scripts/bench.sh -->\n",
                      end = "<!-- end of the figures -->\n";
    std::ostringstream page;
    page << std::ifstream(o.out).rdbuf();
    std::string text = page.str();
    const std::size_t from = text.find(begin), to = text.find(end);
    text = from != std::string::npos && to != std::string::npos
               ? text.substr(0, from + begin.size()) + tables + text.substr(to)
               : begin + tables + end;
    std::ofstream out(o.out);
    out << text;
    if (!out) {
        std::fprintf(stderr, "bench_run: cannot write %s\n", o.out.c_str());
        return 1;
    }
    std::fprintf(stderr, "wrote %s\n", o.out.c_str());
    for (const std::string& failure : failures)
        std::fprintf(stderr, "bench_run: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}
