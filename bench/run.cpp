// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark runner: starts the program, the floor and their drivers on the X server named by
// DISPLAY (Xvfb with a window manager, set up by scripts/bench.sh), run after run with the order
// of program and floor swapped each time, and writes the figures with the floor beside them.
//   bench_run --bin BUILD/bench --program BUILD/windows/tafelflink --out docs/performance.md
//             [--runs 7] [--idle-ms 10000] [--answers 1000] [--drills 500] [--no-countdown]
//             [--notes bench/findings.md]
#include "xwatch.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Values = std::map<std::string, double>;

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

void Log(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A child process with its standard output in a file.
struct Child {
    pid_t pid = -1;
    std::int64_t startNs = 0;
    std::string outPath;
};

Child Spawn(const std::vector<std::string>& args, const std::string& outPath) {
    Child child;
    child.outPath = outPath;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "BENCH_T0_NS=", 12) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    }
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The clock is read last, just before the process is made.
    child.startNs = xwatch::NowNs();
    env.push_back("BENCH_T0_NS=" + std::to_string(child.startNs));
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

int Wait(const Child& child) {
    int status = 0;
    waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Stop(const Child& child) {
    kill(child.pid, SIGTERM);
    Wait(child);
}

Values ReadValues(const std::string& path) {
    Values values;
    std::ifstream in(path);
    std::string name;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        double value = 0;
        if (fields >> name >> value)
            values[name] = value;
    }
    return values;
}

std::vector<std::string> CommentLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0)
            lines.push_back(line.substr(2));
    }
    return lines;
}

// Runs a driver to its end; its figures, or none when it failed.
std::optional<Values> Drive(const Options& o, const std::string& driver, const std::vector<std::string>& args,
                            std::vector<std::string>* comments = nullptr) {
    std::vector<std::string> argv{o.bin + "/" + driver};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out = "/tmp/bench-" + std::to_string(getpid()) + "-" + driver + ".out";
    const Child child = Spawn(argv, out);
    if (child.pid < 0 || Wait(child) != 0) {
        Log("  " + driver + " " + (args.empty() ? "" : args[0]) + " failed");
        return std::nullopt;
    }
    if (comments)
        *comments = CommentLines(out);
    Values values = ReadValues(out);
    std::remove(out.c_str());
    return values;
}

// The per-thread figures of /proc/PID/task/*: processor time from schedstat, context switches.
struct ProcessFigures {
    double cpuMs = 0;
    double switches = 0;
};

ProcessFigures ReadProcess(pid_t pid) {
    ProcessFigures figures;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return figures;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = base + "/" + entry->d_name;
        std::ifstream schedstat(task + "/schedstat");
        double ns = 0;
        if (schedstat >> ns)
            figures.cpuMs += ns / 1e6;
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                figures.switches += std::atof(line.c_str() + line.find(':') + 1);
        }
    }
    closedir(dir);
    return figures;
}

double StatusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1);
    }
    return NAN;
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The real program or the floor, watched from outside: start-up to the window mapped and painted,
// then memory and idle figures at the main window; for the program also with an evaluation open.
std::optional<Values> Outside(const Options& o, xwatch::Watch& x, const std::string& path, bool program,
                              bool idle) {
    x.Reset();
    const Child child = Spawn({path}, "/dev/null");
    if (child.pid < 0)
        return std::nullopt;
    const auto painted = [&x] {
        const auto mapped = x.MappedClients();
        return !mapped.empty() && mapped.front()->paintedNs != 0;
    };
    if (!x.PumpUntil(painted, child.startNs + 20'000'000'000)) {
        Log("  " + path + ": no window painted within 20 s");
        Stop(child);
        return std::nullopt;
    }
    const xwatch::Client main = *x.MappedClients().front();
    Values v;
    v["mapped_ms"] = double(std::max(main.mappedNs, main.frameMappedNs) - child.startNs) / 1e6;
    v["painted_ms"] = double(main.paintedNs - child.startNs) / 1e6;
    v["pid_matches"] = x.Pid(main.window) == std::uint32_t(child.pid) ? 1 : 0;
    if (idle) {
        x.PumpUntil([] { return false; }, xwatch::NowNs() + 2'000'000'000);
        v["menu_VmRSS_kb"] = StatusKb(child.pid, "VmRSS");
        v["menu_VmHWM_kb"] = StatusKb(child.pid, "VmHWM");
        const ProcessFigures before = ReadProcess(child.pid);
        Sleep(o.idleMs);
        const ProcessFigures after = ReadProcess(child.pid);
        v["menu_cpu_ms"] = after.cpuMs - before.cpuMs;
        v["menu_switches"] = after.switches - before.switches;
        // Into the small times table (the floor: a click on its window opens its second window).
        const std::int64_t clickNs = xwatch::NowNs();
        x.Click(main.window, 24 + 148, 64 + 36);
        const auto drillShown = [&x] {
            return x.MappedClients().size() >= 2 && x.MappedClients()[1]->paintedNs;
        };
        const bool opened = x.PumpUntil(drillShown, xwatch::NowNs() + 5'000'000'000);
        if (opened) {
            const xwatch::Client& second = *x.MappedClients()[1];
            v["open_mapped_ms"] = double(std::max(second.mappedNs, second.frameMappedNs) - clickNs) / 1e6;
            v["open_ms"] = double(second.paintedNs - clickNs) / 1e6;
        } else {
            Log("  " + path + ": the second window did not open from outside");
        }
        if (program) {
            // Back at once: the evaluation opens.
            if (opened) {
                x.Click(x.MappedClients()[1]->window, 24 + 148, 448 + 32);
                const auto evaluationShown = [&x] {
                    return x.MappedClients().size() >= 3 && x.MappedClients()[2]->paintedNs;
                };
                if (x.PumpUntil(evaluationShown, xwatch::NowNs() + 5'000'000'000)) {
                    x.PumpUntil([] { return false; }, xwatch::NowNs() + 2'000'000'000);
                    const ProcessFigures start = ReadProcess(child.pid);
                    Sleep(o.idleMs);
                    const ProcessFigures end = ReadProcess(child.pid);
                    v["evaluation_cpu_ms"] = end.cpuMs - start.cpuMs;
                    v["evaluation_switches"] = end.switches - start.switches;
                    v["evaluation_VmRSS_kb"] = StatusKb(child.pid, "VmRSS");
                }
            }
            if (!v.count("evaluation_cpu_ms"))
                Log("  the evaluation did not open from outside");
        }
    }
    Stop(child);
    return v;
}

// Counts the system calls of all threads of a process over a while with strace.
std::map<std::string, double> Syscalls(pid_t pid, int ms) {
    const std::string out = "/tmp/bench-" + std::to_string(getpid()) + "-strace.txt";
    const Child strace =
        Spawn({"/usr/bin/strace", "-f", "-c", "-o", out, "-p", std::to_string(pid)}, "/dev/null");
    Sleep(ms);
    kill(strace.pid, SIGINT);
    Wait(strace);
    std::map<std::string, double> calls;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string s; fields >> s;)
            f.push_back(s);
        if (f.size() >= 5 && std::isdigit(static_cast<unsigned char>(f[0][0])) && f.back() != "total")
            calls[f.back()] = std::atof(f[3].c_str());
    }
    std::remove(out.c_str());
    return calls;
}

std::map<std::string, double> StraceOutside(const Options& o, xwatch::Watch& x, const std::string& path,
                                            bool evaluation) {
    x.Reset();
    const Child child = Spawn({path}, "/dev/null");
    const auto painted = [&x](std::size_t n) {
        return [&x, n] { return x.MappedClients().size() >= n && x.MappedClients()[n - 1]->paintedNs; };
    };
    std::map<std::string, double> calls;
    if (x.PumpUntil(painted(1), child.startNs + 20'000'000'000)) {
        if (evaluation) {
            x.Click(x.MappedClients()[0]->window, 24 + 148, 64 + 36);
            x.PumpUntil(painted(2), xwatch::NowNs() + 5'000'000'000);
            if (x.MappedClients().size() >= 2)
                x.Click(x.MappedClients()[1]->window, 24 + 148, 448 + 32);
            x.PumpUntil(painted(3), xwatch::NowNs() + 5'000'000'000);
        }
        x.PumpUntil([] { return false; }, xwatch::NowNs() + 2'000'000'000);
        calls = Syscalls(child.pid, o.idleMs);
    }
    Stop(child);
    return calls;
}

// One figure measured run after run for the program and the floor.
struct Series {
    std::vector<double> program;
    std::vector<double> floor;
    void Add(const std::optional<Values>& p, const std::optional<Values>& f, const std::string& key) {
        program.push_back(p && p->count(key) ? p->at(key) : NAN);
        floor.push_back(f && f->count(key) ? f->at(key) : NAN);
    }
    static std::vector<double> Clean(const std::vector<double>& v) {
        std::vector<double> out;
        for (double d : v)
            if (!std::isnan(d))
                out.push_back(d);
        return out;
    }
    double P() const { return Median(Clean(program)); }
    double F() const { return Median(Clean(floor)); }
    std::vector<double> Ratios() const {
        std::vector<double> r;
        for (std::size_t i = 0; i < std::min(program.size(), floor.size()); ++i)
            r.push_back(program[i] / floor[i]);
        return r;
    }
    std::vector<double> Differences() const {
        std::vector<double> d;
        for (std::size_t i = 0; i < std::min(program.size(), floor.size()); ++i)
            d.push_back(program[i] - floor[i]);
        return d;
    }
    double Ratio() const { return Median(Clean(Ratios())); }
    double Difference() const { return Median(Clean(Differences())); }
};

std::string List(const std::vector<double>& values, int decimals) {
    std::string s;
    for (double v : values)
        s += (s.empty() ? "" : ", ") + (std::isnan(v) ? std::string("–") : Fixed(v, decimals));
    return s;
}

std::string Verdict(bool met) {
    return met ? "met" : "**missed**";
}

std::string ReadCommand(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A busy loop on the other processor core, for the countdown under load.
Child BusyCore() {
    return Spawn({"/bin/sh", "-c", "while :; do :; done"}, "/dev/null");
}

// What callgrind counted in one run of a driver: the instructions, and the calls of a few
// functions that tell what was done (a font engine set up, a photograph decoded).
struct Profile {
    double instructions = NAN;
    std::map<std::string, double> calls;
};

const char* const ProfiledCalls[] = {"QFontconfigDatabase::setupFontEngine", "tk::DecodeJpeg"};

std::optional<Profile> Callgrind(const Options& o, const std::string& driver, const std::string& mode,
                                 const std::string& toggle) {
    // Qt forks a helper under valgrind; each process writes its own file, ours has our pid.
    const std::string stem = "/tmp/bench-" + std::to_string(getpid()) + "-callgrind.";
    std::vector<std::string> args{"/usr/bin/valgrind", "-q", "--tool=callgrind",
                                  "--callgrind-out-file=" + stem + "%p"};
    if (!toggle.empty())
        args.push_back("--toggle-collect=" + toggle);
    args.push_back(o.bin + "/" + driver);
    args.push_back(mode);
    const Child child = Spawn(args, "/dev/null");
    const std::string out = stem + std::to_string(child.pid);
    std::optional<Profile> profile;
    if (child.pid >= 0 && Wait(child) == 0) {
        profile.emplace();
        for (const char* name : ProfiledCalls)
            profile->calls[name] = 0;
        // Function names are compressed: "cfn=(id) name" the first time, "cfn=(id)" after.
        std::map<std::string, std::string> names;
        std::string callee;
        std::ifstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
                profile->instructions = std::atof(line.c_str() + line.find(':') + 1);
            } else if (line.rfind("fn=(", 0) == 0 || line.rfind("cfn=(", 0) == 0) {
                const std::size_t open = line.find('('), close = line.find(')');
                const std::string id = line.substr(open, close - open + 1);
                if (close + 2 <= line.size())
                    names[id] = line.substr(close + 2);
                callee = line[0] == 'c' ? names[id] : "";
            } else if (line.rfind("calls=", 0) == 0 && !callee.empty()) {
                // The function itself, not a lambda defined inside it.
                for (const char* name : ProfiledCalls)
                    if (callee.rfind(name, 0) == 0 && callee.find("::{lambda") == std::string::npos)
                        profile->calls[name] += std::atof(line.c_str() + 6);
                callee.clear();
            }
        }
    }
    std::remove(out.c_str());
    return profile;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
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
            Log("unknown argument " + a);
            return 2;
        }
    }
    if (o.bin.empty() || o.program.empty()) {
        Log("usage: bench_run --bin BUILD/bench --program BUILD/windows/tafelflink --out FILE");
        return 2;
    }
    xwatch::Watch x;
    std::string error;
    if (!x.Connect(&error)) {
        Log("bench_run: " + error);
        return 1;
    }
    if (!x.WindowManagerRunning()) {
        Log("bench_run: no window manager runs on this display");
        return 1;
    }
    const std::string floorPath = o.bin + "/tafel_floor";
    const std::string idle = std::to_string(o.idleMs);

    // Once each before measuring: the file system cache and the font cache are warm.
    Outside(o, x, floorPath, false, false);
    Outside(o, x, o.program, true, false);
    Drive(o, "bench_floor", {"startup"});
    Drive(o, "bench_tafel", {"startup"});

    std::map<std::string, Series> s;
    std::vector<std::string> idleComments;
    for (int run = 0; run < o.runs; ++run) {
        Log("run " + std::to_string(run + 1) + " of " + std::to_string(o.runs));
        const bool floorFirst = run % 2 == 0;
        const auto pair = [&](auto measure) {
            std::optional<Values> p, f;
            if (floorFirst) {
                f = measure(false);
                p = measure(true);
            } else {
                p = measure(true);
                f = measure(false);
            }
            return std::make_pair(p, f);
        };
        const auto outside =
            pair([&](bool program) { return Outside(o, x, program ? o.program : floorPath, program, true); });
        for (const char* key : {"mapped_ms", "painted_ms", "menu_VmRSS_kb", "menu_VmHWM_kb", "menu_cpu_ms",
                                "menu_switches", "pid_matches", "open_mapped_ms", "open_ms"})
            s[std::string("out_") + key].Add(outside.first, outside.second, key);
        for (const char* key : {"evaluation_cpu_ms", "evaluation_switches", "evaluation_VmRSS_kb"})
            s[std::string("out_") + key].Add(outside.first, outside.first, key);

        const auto startup = pair(
            [&](bool program) { return Drive(o, program ? "bench_tafel" : "bench_floor", {"startup"}); });
        for (const char* key : {"main_ms", "app_ms", "created_ms", "shown_ms", "painted_ms",
                                "painted_server_ms", "create_forms_ms"})
            s[std::string("in_") + key].Add(startup.first, startup.second, key);

        const auto open =
            pair([&](bool program) { return Drive(o, program ? "bench_tafel" : "bench_floor", {"open"}); });
        for (const char* key : {"open_ms", "open_server_ms", "open_cpu_ms"})
            s[std::string("in_") + key].Add(open.first, open.second, key);
        for (const char* key : {"open_decoded_before", "open_decoded_after"})
            s[std::string("in_") + key].Add(open.first, open.first, key);

        const auto idleRun = pair([&](bool program) {
            std::vector<std::string> comments;
            auto v = Drive(o, program ? "bench_tafel" : "bench_floor", {"idle", idle}, &comments);
            for (const std::string& c : comments)
                idleComments.push_back((program ? "program: " : "floor: ") + c);
            return v;
        });
        for (const char* key : {"menu_cpu_ms", "menu_switches", "menu_timer_events", "menu_events"})
            s[std::string("idle_") + key].Add(idleRun.first, idleRun.second, key);
        for (const char* key :
             {"evaluation_cpu_ms", "evaluation_switches", "evaluation_timer_events", "evaluation_events"})
            s[std::string("idle_") + key].Add(idleRun.first, idleRun.first, key);

        const std::string answers = std::to_string(o.answers);
        const auto latency = pair([&](bool program) {
            return Drive(o, program ? "bench_tafel" : "bench_floor", {"latency", answers});
        });
        for (const char* key : {"first_ms", "median_ms", "p99_ms", "max_ms", "server_median_ms",
                                "server_p99_ms", "cpu_median_ms", "cpu_p99_ms", "waited", "preempted"})
            s[std::string("lat_") + key].Add(latency.first, latency.second, key);

        const auto memory = pair([&](bool program) {
            return program ? Drive(o, "bench_tafel", {"drills", std::to_string(o.drills)})
                           : Drive(o, "bench_floor", {"memory"});
        });
        for (const char* key : {"menu_VmRSS_kb", "menu_VmHWM_kb"})
            s[std::string("mem_") + key].Add(memory.first, memory.second, key);
        const std::string last = "drill" + std::to_string(o.drills);
        for (const std::string& key :
             {std::string("drill10_VmRSS_kb"), last + "_VmRSS_kb", last + "_VmHWM_kb",
              std::string("drill1_VmRSS_kb"), std::string("drill10_RssAnon_kb"), last + "_RssAnon_kb",
              std::string("drill10_heap_kb"), last + "_heap_kb", std::string("end_arena_kb"),
              std::string("trimmed_VmRSS_kb"), std::string("trim_ms")})
            s["mem_" + key].Add(memory.first, memory.first, key);

        const auto forms = Drive(o, "bench_tafel", {"forms"});
        for (const char* key :
             {"form1_ms", "form2_ms", "form3_ms", "form4_ms", "form5_ms", "show_ms", "paint_ms"})
            s[std::string("forms_") + key].Add(forms, forms, key);

        const auto jpeg = Drive(o, "bench_tafel", {"jpeg", "200"});
        for (const char* name : {"small", "big", "squares"}) {
            for (const char* what : {"_first_ms", "_ms", "_qt_ms", "_bytes", "_pixels"}) {
                const std::string key = std::string("jpeg_") + name + what;
                s[key].Add(jpeg, jpeg, key);
            }
        }
    }

    std::map<std::string, std::optional<Values>> countdown;
    if (o.countdown) {
        for (const bool busy : {false, true}) {
            for (const bool program : {true, false}) {
                Log(std::string("countdown of the ") + (program ? "program" : "floor") +
                    (busy ? ", other core busy" : ", idle"));
                Child spinner;
                if (busy)
                    spinner = BusyCore();
                countdown[std::string(program ? "program" : "floor") + (busy ? "_busy" : "_idle")] =
                    Drive(o, program ? "bench_tafel" : "bench_floor", {"countdown"});
                if (busy)
                    Stop(spinner);
            }
        }
    }

    Log("system calls over the idle stretch (strace)");
    const auto menuCalls = StraceOutside(o, x, o.program, false);
    const auto evaluationCalls = StraceOutside(o, x, o.program, true);
    const auto floorCalls = StraceOutside(o, x, floorPath, false);

    // Instructions are not disturbed by other work on the machine as times are: to the first paint
    // (the whole start), and from the click on the first drill button to its window's first paint.
    std::map<std::string, Profile> profiles;
    if (access("/usr/bin/valgrind", X_OK) == 0) {
        Log("instructions to the first paint and to the first drill window painted (callgrind)");
        for (const char* driver : {"bench_tafel", "bench_floor"}) {
            if (auto p = Callgrind(o, driver, "startup", ""))
                profiles[std::string(driver) + " startup"] = *p;
            if (auto p = Callgrind(o, driver, "open", "*OpenFirstWindow*"))
                profiles[std::string(driver) + " open"] = *p;
        }
    }

    // The report.
    std::ostringstream r;
    const auto row = [&r](const std::string& figure, const std::string& program, const std::string& floor,
                          const std::string& ratio, const std::string& goal, const std::string& verdict) {
        r << "| " << figure << " | " << program << " | " << floor << " | " << ratio << " | " << goal << " | "
          << verdict << " |\n";
    };
    const auto ratioRow = [&](const std::string& figure, const Series& series, int decimals,
                              double goalRatio) {
        const double ratio = series.Ratio();
        row(figure, Fixed(series.P(), decimals), Fixed(series.F(), decimals),
            std::isfinite(ratio) ? Fixed(ratio, 2) + " ×" : "–",
            goalRatio > 0 ? "≤ " + Fixed(goalRatio, 2) + " × floor" : "",
            goalRatio > 0 ? Verdict(ratio <= goalRatio) : "");
    };
    const auto head = [&r] {
        r << "| figure | Tafelflink | floor | ratio | goal | |\n|---|---:|---:|---:|---|---|\n";
    };
    // A callgrind figure of program and floor: the instructions (millions), or the calls of one function.
    const auto profileRow = [&](const std::string& figure, const std::string& mode,
                                const std::string& calls) {
        const auto p = profiles.find("bench_tafel " + mode), f = profiles.find("bench_floor " + mode);
        if (p == profiles.end() || f == profiles.end())
            return;
        const double pv = calls.empty() ? p->second.instructions / 1e6 : p->second.calls[calls];
        const double fv = calls.empty() ? f->second.instructions / 1e6 : f->second.calls[calls];
        row(figure, Fixed(pv, calls.empty() ? 1 : 0), Fixed(fv, calls.empty() ? 1 : 0),
            fv > 0 ? Fixed(pv / fv, 2) + " ×" : "–", "", "");
    };

    const std::string cpu = ReadCommand("sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1");
    r << "# Performance\n\n"
      << "Figures written by `scripts/bench.sh` on " << ReadCommand("date -u '+%Y-%m-%d %H:%M UTC'")
      << ". Every figure "
      << "stands beside the same figure of the floor: a bare Qt 6 Widgets program built in the same tree "
      << "(`bench/floor.cpp`: one window of 580 × 550 with a label and a button, shown, and the event loop; "
      << "a second window with a label and a picture, created hidden, for the opening of the first drill), "
      << "which no Qt program can beat. Program and floor were measured by turns in the same run, " << o.runs
      << " runs with their order swapped each run; a figure is the median over the runs, and the "
      << "ratio is the median of the ratios of each run.\n\n"
      << "**The machine was shared:** a virtual machine with " << ReadCommand("nproc") << " cores (" << cpu
      << "), " << ReadCommand("uname -sr") << ", on which other developers were building and testing "
      << "while these figures were taken, so they are noisy. Qt "
      << ReadCommand("dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null")
      << ", X server Xvfb with the window manager openbox, Qt's xcb platform. Release build (`-O3`).\n\n";

    r << "## Summary\n\n";
    head();
    ratioRow("start-up to the main menu mapped, outside (ms)", s["out_mapped_ms"], 1, 0);
    ratioRow("start-up to the main menu painted, outside (ms)", s["out_painted_ms"], 1, 1.15);
    ratioRow("start-up to all windows created, inside (ms)", s["in_created_ms"], 1, 1.15);
    ratioRow("start-up to the main menu painted, inside (ms)", s["in_painted_server_ms"], 1, 1.15);
    ratioRow("menu click to the first drill window painted, outside (ms)", s["out_open_ms"], 1, 1.5);
    ratioRow("menu click to the first drill window painted, inside (ms)", s["in_open_server_ms"], 1, 1.5);
    profileRow("instructions to the main menu painted, millions (callgrind)", "startup", "");
    profileRow("instructions from the menu click to the first drill window painted, millions (callgrind)",
               "open", "");
    {
        const Series& rss = s["out_menu_VmRSS_kb"];
        const Series& hwm = s["out_menu_VmHWM_kb"];
        row("resident memory at the main menu, idle (KiB)", Fixed(rss.P(), 0), Fixed(rss.F(), 0),
            "+" + Fixed(rss.Difference(), 0) + " KiB", "≤ floor + 4096 KiB",
            Verdict(rss.Difference() <= 4096));
        row("resident memory at the main menu, peak (KiB)", Fixed(hwm.P(), 0), Fixed(hwm.F(), 0),
            "+" + Fixed(hwm.Difference(), 0) + " KiB", "≤ floor + 4096 KiB",
            Verdict(hwm.Difference() <= 4096));
        const Series& at10 = s["mem_drill10_VmRSS_kb"];
        const Series& atEnd = s["mem_drill" + std::to_string(o.drills) + "_VmRSS_kb"];
        std::vector<double> growth;
        for (std::size_t i = 0; i < at10.program.size(); ++i)
            growth.push_back(atEnd.program[i] - at10.program[i]);
        const double g = Median(Series::Clean(growth));
        row("resident memory growth from drill 10 to drill " + std::to_string(o.drills) + " (KiB)",
            Fixed(g, 0), "", "", "none (≤ 64 KiB, a few pages)", Verdict(g <= 64));
    }
    {
        const double menuTimers = s["idle_menu_timer_events"].P();
        const double evalTimers = s["idle_evaluation_timer_events"].P();
        double worstMenu = 0, worstEval = 0;
        for (double v : Series::Clean(s["idle_menu_timer_events"].program))
            worstMenu = std::max(worstMenu, v);
        for (double v : Series::Clean(s["idle_evaluation_timer_events"].program))
            worstEval = std::max(worstEval, v);
        row("timer events in " + Fixed(o.idleMs / 1000.0, 0) + " s at the main menu (most in a run)",
            Fixed(menuTimers, 0) + " (" + Fixed(worstMenu, 0) + ")",
            Fixed(s["idle_menu_timer_events"].F(), 0), "", "0", Verdict(worstMenu == 0));
        row("timer events in " + Fixed(o.idleMs / 1000.0, 0) + " s with the evaluation open (most in a run)",
            Fixed(evalTimers, 0) + " (" + Fixed(worstEval, 0) + ")", "", "", "0", Verdict(worstEval == 0));
        ratioRow("processor time in " + Fixed(o.idleMs / 1000.0, 0) + " s at the main menu, outside (ms)",
                 s["out_menu_cpu_ms"], 2, 0);
    }
    {
        const Series& p99 = s["lat_p99_ms"];
        double worst = 0;
        for (double v : Series::Clean(p99.program))
            worst = std::max(worst, v);
        ratioRow("answer latency, median (ms)", s["lat_median_ms"], 3, 0);
        row("answer latency, 99th percentile (ms; worst run)",
            Fixed(p99.P(), 3) + " (" + Fixed(worst, 3) + ")", Fixed(p99.F(), 3), Fixed(p99.Ratio(), 2) + " ×",
            "< 2 ms", Verdict(p99.P() < 2));
    }
    if (o.countdown) {
        for (const char* load : {"idle", "busy"}) {
            const auto& p = countdown["program_" + std::string(load)];
            const auto& f = countdown["floor_" + std::string(load)];
            const double worst = p ? p->at("worst_ms") : NAN;
            const double last = p ? p->at("last_ms") : NAN;
            row(std::string("countdown, worst tick error, ") +
                    (load == std::string("idle") ? "idle" : "other core busy") + " (ms)",
                Fixed(worst, 2), f ? Fixed(f->at("worst_ms"), 2) : "–", "", "≤ 5 ms",
                Verdict(p && worst <= 5));
            row(std::string("countdown, last tick against 61 s, ") +
                    (load == std::string("idle") ? "idle" : "other core busy") + " (ms)",
                Fixed(last, 2), f ? Fixed(f->at("last_ms"), 2) : "–", "", "within 5 ms",
                Verdict(p && std::abs(last) <= 5));
        }
    }
    {
        double sum = 0;
        for (const char* name : {"small", "big", "squares"})
            sum += s[std::string("jpeg_") + name + "_ms"].P();
        row("decoding the three photographs (ms)", Fixed(sum, 2), "", "",
            "small beside start-up (" + Fixed(s["in_created_ms"].P(), 1) + " ms)", "");
    }

    r << "\n## 1. Start-up\n\n"
      << "*Outside*: `bench_run` reads the monotonic clock, starts the unchanged program (`tafelflink`, or "
         "the "
      << "floor `tafel_floor`) and watches the X server: **mapped** is the moment the window manager has "
         "mapped the "
      << "main window and its frame; **painted** the moment the DAMAGE extension has reported drawing over "
         "90 % "
      << "of the window's area after that. The program carries no hook for this.\n\n"
      << "*Inside*: the drivers `bench_tafel` and `bench_floor` start as `main.cpp` does (the application "
         "object, "
      << "`CreateForms()`, `Form1->ShowForm()`; for the floor its window) and note the time when the first "
         "expose of "
      << "the main window has been painted and handed to the X server, and after one round trip to the "
         "server. "
      << "All times are from the moment the runner started the process.\n\n";
    head();
    ratioRow("main window mapped, outside", s["out_mapped_ms"], 1, 0);
    ratioRow("main window painted, outside", s["out_painted_ms"], 1, 1.15);
    ratioRow("`main()` entered (dynamic loading)", s["in_main_ms"], 1, 0);
    ratioRow("application object made", s["in_app_ms"], 1, 0);
    ratioRow("all windows created", s["in_created_ms"], 1, 1.15);
    ratioRow("main window shown", s["in_shown_ms"], 1, 0);
    ratioRow("main window painted, handed to X", s["in_painted_ms"], 1, 0);
    ratioRow("main window painted, after a round trip", s["in_painted_server_ms"], 1, 1.15);
    ratioRow("creating the windows alone (`CreateForms()` / the floor's window)", s["in_create_forms_ms"], 2,
             0);
    profileRow("instructions from process start to the first paint, millions (callgrind, one run)", "startup",
               "");
    profileRow("font engines set up to the first paint (callgrind)", "startup",
               "QFontconfigDatabase::setupFontEngine");
    profileRow("photographs decoded to the first paint (callgrind)", "startup", "tk::DecodeJpeg");
    r << "\nWhere the program's start goes (`bench_tafel forms`: `CreateForms()`'s order, each window timed; "
         "ms, "
         "median):\n\n| TForm1 | TForm2 | TForm3 | TForm4 | TForm5 | ShowForm | to the first paint |\n"
         "|---:|---:|---:|---:|---:|---:|---:|\n| ";
    for (const char* key :
         {"form1_ms", "form2_ms", "form3_ms", "form4_ms", "form5_ms", "show_ms", "paint_ms"})
        r << Fixed(s[std::string("forms_") + key].P(), 2) << " | ";
    r << "\n";
    r << "\nPer run (program; floor):\n\n"
      << "- painted, outside: " << List(s["out_painted_ms"].program, 1) << "; "
      << List(s["out_painted_ms"].floor, 1) << "\n- ratio per run: " << List(s["out_painted_ms"].Ratios(), 2)
      << "\n- all windows created, inside: " << List(s["in_created_ms"].program, 1) << "; "
      << List(s["in_created_ms"].floor, 1) << "\n- ratio per run: " << List(s["in_created_ms"].Ratios(), 2)
      << "\n- the watched window was the started process's own (by `_NET_WM_PID`): "
      << List(s["out_pid_matches"].program, 0) << "; " << List(s["out_pid_matches"].floor, 0) << "\n";

    r << "\n## 2. Opening the first drill\n\n"
      << "Work kept out of the start must not make the first drill slow to open. *Outside*, after the idle "
         "stretch at the menu, `bench_run` clicks (XTEST) on the menu's first drill button and notes when "
         "the "
         "window manager has mapped the drill window and when DAMAGE has reported it drawn over 90 % of its "
         "area. *Inside*, `bench_tafel open` clicks the button half a second after the menu painted and "
         "notes "
         "when the drill window's first expose has been painted and handed to the X server, and after one "
         "round trip. The floor does the same with its second window, created hidden at its start like the "
         "program's drill windows: a window of the drill window's size with a label and a picture of the "
         "size of the largest photograph (made when first painted), shown by a click into the floor's "
         "window. "
         "Under callgrind only the stretch from the click to the painted window is counted.\n\n";
    head();
    ratioRow("click to the drill window mapped, outside", s["out_open_mapped_ms"], 1, 0);
    ratioRow("click to the drill window painted, outside", s["out_open_ms"], 1, 1.5);
    ratioRow("click to the drill window painted, handed to X, inside", s["in_open_ms"], 1, 0);
    ratioRow("click to the drill window painted, after a round trip, inside", s["in_open_server_ms"], 1, 1.5);
    ratioRow("processor time of the GUI thread from the click to the paint, inside (ms)", s["in_open_cpu_ms"],
             2, 0);
    profileRow("instructions from the click to the painted window, millions (callgrind)", "open", "");
    profileRow("font engines set up from the click to the painted window (callgrind)", "open",
               "QFontconfigDatabase::setupFontEngine");
    profileRow("photographs decoded from the click to the painted window (callgrind)", "open",
               "tk::DecodeJpeg");
    r << "\nPer run (program; floor):\n\n"
      << "- painted, outside: " << List(s["out_open_ms"].program, 1) << "; "
      << List(s["out_open_ms"].floor, 1)
      << "\n- painted after a round trip, inside: " << List(s["in_open_server_ms"].program, 1) << "; "
      << List(s["in_open_server_ms"].floor, 1)
      << "\n- the drill window's photograph decoded before the click, and after the paint (1: yes): "
      << List(s["in_open_decoded_before"].program, 0) << "; " << List(s["in_open_decoded_after"].program, 0)
      << "\n";

    r << "\n## 3. Memory\n\n"
      << "Resident memory (`VmRSS`) and its peak (`VmHWM`) from `/proc/PID/status`, outside: 2 s after the "
         "main "
      << "window painted, of the unchanged program and the floor. Inside: `bench_tafel drills " << o.drills
      << "` runs " << o.drills
      << " drills back to back through the real windows, in turn of the three drill windows "
      << "(a click on the menu button, ten answers, the countdown run out by its timer's events, \"Time "
         "over!\" "
      << "answered, the evaluation closed), and notes the resident memory after each of a few drills.\n\n";
    head();
    const auto kbRow = [&](const std::string& figure, const Series& series) {
        row(figure, Fixed(series.P(), 0), Fixed(series.F(), 0), "+" + Fixed(series.Difference(), 0) + " KiB",
            "", "");
    };
    kbRow("resident at the main menu, outside (KiB)", s["out_menu_VmRSS_kb"]);
    kbRow("peak at the main menu, outside (KiB)", s["out_menu_VmHWM_kb"]);
    kbRow("resident at the main menu, inside the driver (KiB)", s["mem_menu_VmRSS_kb"]);
    kbRow("peak at the main menu, inside the driver (KiB)", s["mem_menu_VmHWM_kb"]);
    const std::string last = "drill" + std::to_string(o.drills);
    r << "\nInside the driver, program only (KiB, per run):\n\n"
      << "- after drill 1: " << List(s["mem_drill1_VmRSS_kb"].program, 0) << "\n"
      << "- after drill 10: " << List(s["mem_drill10_VmRSS_kb"].program, 0) << "\n"
      << "- after drill " << o.drills << ": " << List(s["mem_" + last + "_VmRSS_kb"].program, 0) << "\n"
      << "- peak at the end: " << List(s["mem_" + last + "_VmHWM_kb"].program, 0) << "\n"
      << "- anonymous memory after drill 10 and after drill " << o.drills << ": "
      << List(s["mem_drill10_RssAnon_kb"].program, 0) << "; "
      << List(s["mem_" + last + "_RssAnon_kb"].program, 0)
      << "\n- heap in use (malloc) after drill 10 and after drill " << o.drills << ": "
      << List(s["mem_drill10_heap_kb"].program, 0) << "; " << List(s["mem_" + last + "_heap_kb"].program, 0)
      << "\n- the allocator's arena at the end, and the resident memory after `malloc_trim`: "
      << List(s["mem_end_arena_kb"].program, 0) << "; " << List(s["mem_trimmed_VmRSS_kb"].program, 0)
      << "\n- the time that `malloc_trim(0)` takes there (ms): " << List(s["mem_trim_ms"].program, 3)
      << "\n- resident with the evaluation open, outside: " << List(s["out_evaluation_VmRSS_kb"].program, 0)
      << "\n";

    r << "\n## 4. Idle cost\n\n"
      << "Over " << Fixed(o.idleMs / 1000.0, 0)
      << " s without input, 1 s (inside) or 2 s (outside) after the "
      << "window came up. Inside, the drivers count every timer event the application delivers (their own "
         "one "
      << "timer that ends the stretch left out) and read the processor time and context switches of the "
         "process; "
      << "outside, `bench_run` reads `/proc/PID/task/*/schedstat` and the context switches of every thread "
         "of the "
      << "unchanged program. The evaluation is reached inside by a drill whose countdown ran out, outside by "
         "clicks "
      << "(XTEST) on the menu's first drill button and the drill's \"Zurück\".\n\n";
    head();
    ratioRow("timer events at the main menu, inside", s["idle_menu_timer_events"], 0, 0);
    row("timer events with the evaluation open, inside", Fixed(s["idle_evaluation_timer_events"].P(), 0), "",
        "", "", "");
    ratioRow("events of any kind at the main menu, inside", s["idle_menu_events"], 0, 0);
    ratioRow("processor time at the main menu, inside (ms)", s["idle_menu_cpu_ms"], 3, 0);
    row("processor time with the evaluation open, inside (ms)", Fixed(s["idle_evaluation_cpu_ms"].P(), 3), "",
        "", "", "");
    ratioRow("processor time at the main menu, outside (ms)", s["out_menu_cpu_ms"], 3, 0);
    row("processor time with the evaluation open, outside (ms)", Fixed(s["out_evaluation_cpu_ms"].P(), 3), "",
        "", "", "");
    ratioRow("context switches at the main menu, outside", s["out_menu_switches"], 0, 0);
    row("context switches with the evaluation open, outside", Fixed(s["out_evaluation_switches"].P(), 0), "",
        "", "", "");
    const auto callsText = [](const std::map<std::string, double>& calls) {
        std::string text;
        double total = 0;
        for (const auto& [name, count] : calls) {
            total += count;
            text += (text.empty() ? "" : ", ") + name + " " + Fixed(count, 0);
        }
        return Fixed(total, 0) + (text.empty() ? "" : " (" + text + ")");
    };
    r << "\nSystem calls of all threads over " << Fixed(o.idleMs / 1000.0, 0)
      << " s (`strace -f -c`, one run): "
      << "program at the main menu " << callsText(menuCalls) << "; with the evaluation open "
      << callsText(evaluationCalls) << "; floor " << callsText(floorCalls) << ".\n";
    if (!idleComments.empty()) {
        r << "\nTimer events seen inside:\n\n";
        std::map<std::string, int> seen;
        for (const std::string& c : idleComments)
            ++seen[c];
        for (const auto& [text, times] : seen)
            r << "- " << text << " (in " << times << " runs)\n";
    }

    r << "\n## 5. Answer latency\n\n"
      << "Inside, " << o.answers
      << " answers per run: the driver types an answer into the drill window (right and "
      << "wrong by turns, so the tick and the cross change places every time; a fresh drill every 100 "
         "answers, in "
      << "turn of the three windows), lets every pending paint finish, reads the clock, sends the Enter key "
         "event, "
      << "and reads the clock again once the update that repainted the symbol, the cleared answer field and "
         "the "
      << "next task has been handed to the X server, and after one round trip to it. The floor's \"answer\" "
         "is a "
      << "key press on its button, whose handler shows a new number in its label.\n\n";
    head();
    ratioRow("first answer (ms)", s["lat_first_ms"], 3, 0);
    ratioRow("median (ms)", s["lat_median_ms"], 3, 0);
    ratioRow("99th percentile (ms)", s["lat_p99_ms"], 3, 0);
    ratioRow("slowest (ms)", s["lat_max_ms"], 3, 0);
    ratioRow("median, after the round trip (ms)", s["lat_server_median_ms"], 3, 0);
    ratioRow("99th percentile, after the round trip (ms)", s["lat_server_p99_ms"], 3, 0);
    ratioRow("processor time of the GUI thread per answer, median (ms)", s["lat_cpu_median_ms"], 3, 0);
    ratioRow("processor time of the GUI thread per answer, 99th percentile (ms)", s["lat_cpu_p99_ms"], 3, 0);
    ratioRow("answers during which the GUI thread slept (waited for the X server)", s["lat_waited"], 0, 0);
    ratioRow("answers during which the GUI thread was preempted", s["lat_preempted"], 0, 0);
    r << "\nPer run, 99th percentile (program; floor): " << List(s["lat_p99_ms"].program, 3) << "; "
      << List(s["lat_p99_ms"].floor, 3) << "\n";

    r << "\n## 6. Countdown accuracy\n\n";
    if (!o.countdown) {
        r << "Not measured in this run.\n";
    } else {
        r << "A real drill at its real interval: the driver clicks the menu's first drill button and notes "
             "the time "
          << "right after the window's activation handler has started the one-second timer; each of the 61 "
             "ticks "
          << "is timed when its timer event is delivered, against that start plus k × 1000 ms (positive: "
             "late). "
          << "The floor runs a precise one-second QTimer the same way. Idle, and with a busy loop on the "
             "other "
          << "core (one run each; 61 s each).\n\n"
          << "| | worst tick error (ms) | last tick against 61 s (ms) | click to timer start (ms) "
             "|\n|---|---:|---:|---:|\n";
        for (const char* key : {"program_idle", "floor_idle", "program_busy", "floor_busy"}) {
            const auto& v = countdown[key];
            if (!v) {
                r << "| " << key << " | failed | | |\n";
                continue;
            }
            r << "| " << key << " | " << Fixed(v->at("worst_ms"), 3) << " | " << Fixed(v->at("last_ms"), 3)
              << " | " << Fixed(v->at("start_bound_ms"), 3) << " |\n";
        }
        r << "\nEvery tick's error (ms):\n\n";
        for (const char* key : {"program_idle", "floor_idle", "program_busy", "floor_busy"}) {
            const auto& v = countdown[key];
            if (!v)
                continue;
            std::vector<double> ticks;
            for (int k = 1; k <= 61; ++k)
                ticks.push_back(v->at("tick" + std::to_string(k) + "_ms"));
            r << "- " << key << ": " << List(ticks, 2) << "\n";
        }
    }

    r << "\n## 7. Photographs\n\n"
      << "The three JPEG photographs are decoded with libjpeg (`tk::DecodeJpeg`) when each drill window is "
         "first painted; at start only their headers are read. Median of 200 decodes each, run after run; "
         "beside it, Qt's own JPEG reader on the same bytes.\n\n"
      << "| photograph | bytes | pixels | first decode (ms) | decode (ms) | Qt's reader (ms) "
         "|\n|---|---:|---:|---:|---:|---:|\n";
    for (const char* name : {"small", "big", "squares"}) {
        const std::string p = std::string("jpeg_") + name;
        r << "| " << name << ".jpg | " << Fixed(s[p + "_bytes"].P(), 0) << " | "
          << Fixed(s[p + "_pixels"].P(), 0) << " | " << Fixed(s[p + "_first_ms"].P(), 3) << " | "
          << Fixed(s[p + "_ms"].P(), 3) << " | " << Fixed(s[p + "_qt_ms"].P(), 3) << " |\n";
    }

    if (!o.notes.empty()) {
        std::ifstream notes(o.notes);
        r << "\n" << notes.rdbuf();
    }

    std::ofstream out(o.out);
    out << r.str();
    if (!out) {
        Log("bench_run: cannot write " + o.out);
        return 1;
    }
    Log("wrote " + o.out);
    return 0;
}
