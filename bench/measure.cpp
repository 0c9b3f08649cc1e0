// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring: the program, the floor and their drivers started in turn on the X server, run after
// run with the order of program and floor swapped each time; from outside through the X server
// and /proc, from inside through what the drivers print, and under strace and callgrind.
#include "runner.h"
#include "xwatch.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

void Log(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// What did not work in this run; the report is written all the same, and bench_run says so.
std::vector<std::string> failures;

void Fail(const std::string& text) {
    Log("  " + text);
    failures.push_back(text);
}

// A child process with its standard output in a file.
struct Child {
    pid_t pid = -1;
    std::int64_t startNs = 0;
};

Child Spawn(const std::vector<std::string>& args, const std::string& outPath) {
    Child child;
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
    child.startNs = NowNs();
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

// A child that never started has no status; and kill(-1) would signal every process of the user.
int Wait(const Child& child) {
    int status = 0;
    if (child.pid <= 0 || waitpid(child.pid, &status, 0) != child.pid)
        return 127;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Stop(const Child& child, int signal = SIGTERM) {
    if (child.pid <= 0)
        return;
    kill(child.pid, signal);
    Wait(child);
}

// A driver's output: "name value" lines, and "# " lines of comment.
Values ReadValues(const std::string& path, std::vector<std::string>* comments) {
    Values values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0 && comments)
            comments->push_back(line.substr(2));
        std::istringstream fields(line);
        std::string name;
        double value = 0;
        if (line[0] != '#' && fields >> name >> value)
            values[name] = value;
    }
    return values;
}

// Runs a driver to its end; its figures, or none when it failed.
std::optional<Values> Drive(const Options& o, const std::string& driver, const std::vector<std::string>& args,
                            std::vector<std::string>* comments = nullptr) {
    std::vector<std::string> argv{o.bin + "/" + driver};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out = "/tmp/bench-" + std::to_string(getpid()) + "-" + driver + ".out";
    const Child child = Spawn(argv, out);
    if (child.pid < 0 || Wait(child) != 0) {
        Fail(driver + " " + (args.empty() ? "" : args[0]) + " failed");
        return std::nullopt;
    }
    Values values = ReadValues(out, comments);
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

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Pumps the X server's events until the started process's N-th window (in the order of mapping)
// has been painted, or for a while without a goal.
bool Painted(xwatch::Watch& x, std::size_t n, std::int64_t deadlineNs) {
    return x.PumpUntil(
        [&x, n] {
            const auto mapped = x.MappedClients();
            return mapped.size() >= n && mapped[n - 1]->paintedNs != 0;
        },
        deadlineNs);
}

void Settle(xwatch::Watch& x) {
    x.PumpUntil([] { return false; }, NowNs() + 2'000'000'000);
}

// Where a mouse clicks (XTEST): the menu's first drill button, the small times table (the floor:
// a click on its window opens its second window), and the drill's "Zurück".
void ClickFirstDrill(xwatch::Watch& x) {
    x.Click(x.MappedClients()[0]->window, 24 + 148, 64 + 36);
}

void ClickBack(xwatch::Watch& x) {
    x.Click(x.MappedClients()[1]->window, 24 + 148, 448 + 32);
}

// Processor time and context switches of all threads over an idle stretch.
void IdleFigures(const Options& o, pid_t pid, const std::string& prefix, Values& v) {
    const ProcessFigures before = ReadProcess(pid);
    Sleep(o.idleMs);
    const ProcessFigures after = ReadProcess(pid);
    v[prefix + "_cpu_ms"] = after.cpuMs - before.cpuMs;
    v[prefix + "_switches"] = after.switches - before.switches;
}

// The real program or the floor, watched from outside: start-up to the window mapped and painted,
// then memory and idle figures at the main window and the opening of the first drill; for the
// program also the idle figures with an evaluation open.
std::optional<Values> Outside(const Options& o, xwatch::Watch& x, const std::string& path, bool program,
                              bool idle) {
    x.Reset();
    const Child child = Spawn({path}, "/dev/null");
    if (child.pid < 0 || !Painted(x, 1, child.startNs + 20'000'000'000)) {
        Fail(path + ": no window painted within 20 s");
        Stop(child);
        return std::nullopt;
    }
    const xwatch::Client main = *x.MappedClients().front();
    const std::string pid = std::to_string(child.pid);
    Values v;
    v["mapped_ms"] = double(std::max(main.mappedNs, main.frameMappedNs) - child.startNs) / 1e6;
    v["painted_ms"] = double(main.paintedNs - child.startNs) / 1e6;
    v["pid_matches"] = x.Pid(main.window) == std::uint32_t(child.pid) ? 1 : 0;
    if (idle) {
        Settle(x);
        v["menu_VmRSS_kb"] = StatusKb(pid, "VmRSS");
        v["menu_VmHWM_kb"] = StatusKb(pid, "VmHWM");
        IdleFigures(o, child.pid, "menu", v);
        const std::int64_t clickNs = NowNs();
        ClickFirstDrill(x);
        if (!Painted(x, 2, NowNs() + 5'000'000'000)) {
            Fail(path + ": the second window did not open from outside");
        } else {
            const xwatch::Client& second = *x.MappedClients()[1];
            v["open_mapped_ms"] = double(std::max(second.mappedNs, second.frameMappedNs) - clickNs) / 1e6;
            v["open_ms"] = double(second.paintedNs - clickNs) / 1e6;
            // Back at once: the evaluation opens.
            if (program) {
                ClickBack(x);
                if (Painted(x, 3, NowNs() + 5'000'000'000)) {
                    Settle(x);
                    IdleFigures(o, child.pid, "evaluation", v);
                    v["evaluation_VmRSS_kb"] = StatusKb(pid, "VmRSS");
                } else {
                    Fail("the evaluation did not open from outside");
                }
            }
        }
    }
    Stop(child);
    return v;
}

// Counts the system calls of all threads of a process over a while with strace.
Values Syscalls(pid_t pid, int ms) {
    const std::string out = "/tmp/bench-" + std::to_string(getpid()) + "-strace.txt";
    const Child strace =
        Spawn({"/usr/bin/strace", "-q", "-f", "-c", "-o", out, "-p", std::to_string(pid)}, "/dev/null");
    Sleep(ms);
    Stop(strace, SIGINT);
    Values calls;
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

// The system calls of the program at its main menu, or with the evaluation open; of the floor.
Values StraceOutside(const Options& o, xwatch::Watch& x, const std::string& path, bool evaluation) {
    x.Reset();
    const Child child = Spawn({path}, "/dev/null");
    if (child.pid < 0 || !Painted(x, 1, child.startNs + 20'000'000'000)) {
        Fail(path + ": no window painted within 20 s, no system calls counted");
        Stop(child);
        return {};
    }
    if (evaluation) {
        ClickFirstDrill(x);
        if (Painted(x, 2, NowNs() + 5'000'000'000))
            ClickBack(x);
        Painted(x, 3, NowNs() + 5'000'000'000);
    }
    Settle(x);
    const Values calls = Syscalls(child.pid, o.idleMs);
    Stop(child);
    return calls;
}

// A busy loop on the other processor core, for the countdown under load.
Child BusyCore() {
    return Spawn({"/bin/sh", "-c", "while :; do :; done"}, "/dev/null");
}

// What callgrind counted in one run of a driver: the instructions, and the calls of a few
// functions that tell what was done (a font engine set up, a photograph decoded).
const char* const ProfiledCalls[] = {"QFontconfigDatabase::setupFontEngine", "tk::DecodeJpeg"};

std::optional<Values> Callgrind(const Options& o, const std::string& driver, const std::string& mode,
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
    std::optional<Values> profile;
    if (child.pid >= 0 && Wait(child) == 0) {
        profile.emplace();
        for (const char* name : ProfiledCalls)
            (*profile)[name] = 0;
        // Function names are compressed: "cfn=(id) name" the first time, "cfn=(id)" after.
        std::map<std::string, std::string> names;
        std::string callee;
        std::ifstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
                (*profile)["instructions"] = std::atof(line.c_str() + line.find(':') + 1);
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
                        (*profile)[name] += std::atof(line.c_str() + 6);
                callee.clear();
            }
        }
    }
    std::remove(out.c_str());
    if (!profile)
        Fail(driver + " " + mode + " failed under callgrind");
    return profile;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

Measurements Measure(const Options& o, xwatch::Watch& x) {
    Measurements m;
    m.loadBefore = LoadAverage();
    Figures& figures = m.figures;
    const std::string floorPath = o.bin + "/tafel_floor";
    const auto driver = [](bool program) { return program ? "bench_tafel" : "bench_floor"; };

    // Once each before measuring: the file system cache and the font cache are warm.
    Outside(o, x, floorPath, false, false);
    Outside(o, x, o.program, true, false);
    Drive(o, "bench_floor", {"startup"});
    Drive(o, "bench_tafel", {"startup"});

    for (int run = 0; run < o.runs; ++run) {
        Log("run " + std::to_string(run + 1) + " of " + std::to_string(o.runs));
        // Program and floor by turns, the one that goes first swapped each run.
        const auto both = [&, floorFirst = run % 2 == 0](const std::string& prefix, auto measure) {
            std::optional<Values> v[2]; // the floor's, the program's
            for (const bool program : {!floorFirst, floorFirst})
                v[program] = measure(program);
            figures.Add(prefix, v[1], v[0]);
        };
        const auto drive = [&](const std::vector<std::string>& args) {
            return [&o, &driver, args](bool program) { return Drive(o, driver(program), args); };
        };
        both("out_",
             [&](bool program) { return Outside(o, x, program ? o.program : floorPath, program, true); });
        both("in_", drive({"startup"}));
        both("in_", drive({"open"}));
        both("idle_", [&](bool program) {
            std::vector<std::string> comments;
            auto v = Drive(o, driver(program), {"idle", std::to_string(o.idleMs)}, &comments);
            for (const std::string& c : comments)
                m.idleComments.push_back((program ? "program: " : "floor: ") + c);
            return v;
        });
        both("lat_", drive({"latency", std::to_string(o.answers)}));
        both("mem_", [&](bool program) {
            return program ? Drive(o, "bench_tafel", {"drills", std::to_string(o.drills)})
                           : Drive(o, "bench_floor", {"memory"});
        });
        figures.Add("forms_", Drive(o, "bench_tafel", {"forms"}));
        figures.Add("", Drive(o, "bench_tafel", {"jpeg", "200"}));
    }

    if (o.countdown) {
        for (const bool busy : {false, true}) {
            const std::string load = busy ? "busy" : "idle";
            std::optional<Values> v[2]; // the floor's, the program's
            for (const bool program : {true, false}) {
                Log(std::string("countdown of the ") + (program ? "program" : "floor") +
                    (busy ? ", other core busy" : ", idle"));
                Child spinner;
                if (busy)
                    spinner = BusyCore();
                v[program] = Drive(o, driver(program), {"countdown"});
                if (busy)
                    Stop(spinner);
            }
            figures.Add("countdown_program_" + load + "_", v[1]);
            figures.Add("countdown_floor_" + load + "_", v[0]);
        }
    }

    Log("system calls over the idle stretch (strace)");
    m.syscalls["menu"] = StraceOutside(o, x, o.program, false);
    m.syscalls["evaluation"] = StraceOutside(o, x, o.program, true);
    m.syscalls["floor"] = StraceOutside(o, x, floorPath, false);

    // Instructions are not disturbed by other work on the machine as times are: to the first paint
    // (the whole start), and from the click on the first drill button to its window's first paint.
    if (access("/usr/bin/valgrind", X_OK) == 0) {
        Log("instructions to the first paint and to the first drill window painted (callgrind)");
        figures.Add("callgrind_startup_", Callgrind(o, "bench_tafel", "startup", ""),
                    Callgrind(o, "bench_floor", "startup", ""));
        figures.Add("callgrind_open_", Callgrind(o, "bench_tafel", "open", "*OpenFirstWindow*"),
                    Callgrind(o, "bench_floor", "open", "*OpenFirstWindow*"));
    }
    m.loadAfter = LoadAverage();
    m.failures = failures;
    return m;
}

} // namespace bench
