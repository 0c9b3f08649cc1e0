// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the in-process drivers (drive_tafel.cpp, drive_floor.cpp) measure with, the same for the
// program and the floors; they print "name value" lines, lists "name v1 v2 ..." and "# " comments.

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

namespace probe {

// In nanoseconds: the monotonic clock (the runner's too), or the processor time of the process or
// the thread.
inline qint64 NowNs(clockid_t clock = CLOCK_MONOTONIC) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A field of /proc/self/status in KiB (VmRSS, VmHWM, RssAnon, ...).
inline double StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1);
    return NAN;
}

inline void Emit(const std::string& name, const std::vector<double>& values) {
    std::printf("%s", name.c_str());
    for (double v : values)
        std::printf(" %.6f", v);
    std::printf("\n");
    std::fflush(stdout);
}

inline void Emit(const std::string& name, double value) {
    Emit(name, std::vector{value});
}

inline double Ms(qint64 ns) {
    return double(ns) / 1e6;
}

// From the moment the runner started this process (it passes its clock reading).
inline double SinceSpawnMs(qint64 ns) {
    const char* t0 = std::getenv("BENCH_T0_NS");
    return Ms(ns - (t0 ? std::atoll(t0) : 0));
}

// Resident memory, its peak and its kinds; the heap in use, which tells live objects from pages
// the allocator keeps; the widgets alive.
inline void EmitMemory(const std::string& prefix) {
    for (const char* field : {"VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem"})
        Emit(prefix + "_" + field + "_kb", StatusKb(field));
    Emit(prefix + "_heap_kb", double(mallinfo2().uordblks) / 1024);
    Emit(prefix + "_widgets", double(QApplication::allWidgets().size()));
}

// The context switches of the process or the thread: voluntary (it slept) and involuntary.
inline std::pair<long, long> Switches(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// One round trip to the X server: everything sent before it has been drawn when it returns.
inline void ServerRoundTrip() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Runs the event loop for a while, with one timer of its own (`ownTimer`), or until done() holds,
// looked at whenever the loop is idle.
inline bool RunFor(int ms, QObject** ownTimer = nullptr, const std::function<bool()>& done = {}) {
    QEventLoop loop;
    QTimer deadline, check;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    if (ownTimer)
        *ownTimer = &deadline;
    deadline.start(ms);
    if (done)
        check.start(0);
    if (!done || !done())
        loop.exec();
    return done && done();
}

// An event filter on the whole application while it lives; see() returns true for an event it took.
class Filter final : public QObject {
public:
    explicit Filter(std::function<bool(QObject*, QEvent*)> see) : see_(std::move(see)) {
        qApp->installEventFilter(this);
    }
    ~Filter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return see_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> see_;
};

// Takes over the event that paints a watched window (its first expose, or an update request),
// lets the window handle it and notes the time after: the new picture handed to the window system.
class PaintWatch {
public:
    void Watch(QWidget* window) {
        window_ = window;
        painted_.clear();
        firstExposeNs = lastSyncNs = 0;
    }
    // The next update that paints `widget` sets lastSyncNs.
    void Arm(QWidget* widget) {
        painted_.clear();
        wanted_ = widget;
        lastSyncNs = 0;
    }
    bool Painted(QWidget* widget) const { return painted_.contains(widget); }
    // Asleep in the event loop until `mark` (firstExposeNs or lastSyncNs) has been set.
    bool WaitFor(const qint64& mark, int timeoutMs) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        waiting_ = {&loop, &mark};
        if (mark == 0)
            loop.exec();
        waiting_ = {};
        return mark != 0;
    }

    qint64 firstExposeNs = 0;
    qint64 lastSyncNs = 0;
    std::function<void()> onFirstExpose; // called as soon as the first expose has been painted

private:
    bool See(QObject* watched, QEvent* event) {
        if (!window_)
            return false;
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            painted_.insert(static_cast<QWidget*>(watched));
            return false;
        }
        const bool expose = event->type() == QEvent::Expose && firstExposeNs == 0 &&
                            watched == window_->windowHandle() && window_->windowHandle()->isExposed();
        if (!expose && !(event->type() == QEvent::UpdateRequest && watched == window_))
            return false;
        watched->event(event);
        const qint64 now = NowNs();
        if (expose) {
            firstExposeNs = now;
            if (onFirstExpose)
                onFirstExpose();
        }
        if (wanted_ && lastSyncNs == 0 && painted_.contains(wanted_))
            lastSyncNs = now;
        if (waiting_.first && *waiting_.second)
            waiting_.first->quit();
        return true;
    }

    QPointer<QWidget> window_, wanted_;
    QSet<QWidget*> painted_;
    std::pair<QEventLoop*, const qint64*> waiting_; // the loop asleep, until this is set
    Filter filter_{[this](QObject* watched, QEvent* event) { return See(watched, event); }};
};

// A driver's main window shown as main() shows it, until painted and holding the focus (settle()),
// and the event loop run for `ms` more.
inline void Start(PaintWatch& watch, QWidget* window, const std::function<void()>& show,
                  const std::function<bool()>& settle, int ms) {
    watch.Watch(window);
    show();
    watch.WaitFor(watch.firstExposeNs, 10000);
    settle();
    if (ms)
        RunFor(ms);
}

// Processor time, context switches and the events delivered (but to its own timer) over a stretch
// of the event loop without input; the timer events by receiver, as comments.
inline void MeasureIdle(const std::string& prefix, int ms) {
    QObject* own = nullptr;
    bool counting = false;
    long events = 0;
    std::map<QString, int> timers; // "Class objectName in parent" -> timer events
    Filter count([&](QObject* watched, QEvent* event) {
        if (!counting || watched == own)
            return false;
        ++events;
        if (event->type() == QEvent::Timer) {
            QString name = QString::fromLatin1(watched->metaObject()->className());
            if (!watched->objectName().isEmpty())
                name += u' ' + watched->objectName();
            if (const QObject* parent = watched->parent(); parent && !parent->objectName().isEmpty())
                name += QStringLiteral(" in ") + parent->objectName();
            ++timers[name];
        }
        return false;
    });
    QTimer::singleShot(0, [&] { counting = true; });
    const qint64 cpu = NowNs(CLOCK_PROCESS_CPUTIME_ID);
    const auto before = Switches(RUSAGE_SELF);
    RunFor(ms, &own);
    counting = false;
    const auto after = Switches(RUSAGE_SELF);
    Emit(prefix + "_cpu_ms", Ms(NowNs(CLOCK_PROCESS_CPUTIME_ID) - cpu));
    Emit(prefix + "_switches", double(after.first + after.second - before.first - before.second));
    int total = 0;
    for (const auto& [name, n] : timers) {
        total += n;
        std::printf("# %s timer events of %s: %d\n", prefix.c_str(), qPrintable(name), n);
    }
    Emit(prefix + "_timer_events", total);
    Emit(prefix + "_events", double(events));
}

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::max(1.0, double(values.size()) * p / 100.0 + 0.999999));
    return values[std::min(rank, values.size()) - 1];
}

// Answers readied by ready(i), which names the widgets their update repaints (all must be, the
// first is waited for), and given by answer(): the time to that update handed to the X server and
// after a round trip, the GUI thread's processor time, and whether it slept or was preempted.
inline bool MeasureAnswers(PaintWatch& watch, int count,
                           const std::function<std::vector<QWidget*>(int)>& ready,
                           const std::function<void()>& answer) {
    std::vector<double> handed, drawn, cpu;
    long waited = 0, preempted = 0;
    for (int i = 0; i < count; ++i) {
        const std::vector<QWidget*> shown = ready(i);
        QGuiApplication::sync(); // every paint still pending done first
        watch.Arm(shown[0]);
        const qint64 wall = NowNs(), cpu0 = NowNs(CLOCK_THREAD_CPUTIME_ID);
        const auto before = Switches(RUSAGE_THREAD);
        answer();
        if (!watch.WaitFor(watch.lastSyncNs, 5000))
            return false;
        handed.push_back(Ms(watch.lastSyncNs - wall));
        cpu.push_back(Ms(NowNs(CLOCK_THREAD_CPUTIME_ID) - cpu0));
        const auto after = Switches(RUSAGE_THREAD);
        waited += after.first != before.first;
        preempted += after.second != before.second;
        ServerRoundTrip();
        drawn.push_back(Ms(NowNs() - wall));
        if (!std::all_of(shown.begin(), shown.end(), [&](QWidget* w) { return watch.Painted(w); }))
            return false;
    }
    Emit("answers", double(handed.size()));
    Emit("first_ms", handed.front());
    for (const auto& [name, p] : {std::pair{"median", 50.0}, {"p99", 99.0}, {"max", 100.0}})
        Emit(std::string(name) + "_ms", Percentile(handed, p));
    for (const auto& [name, p] : {std::pair{"median", 50.0}, {"p99", 99.0}}) {
        Emit(std::string("server_") + name + "_ms", Percentile(drawn, p));
        Emit(std::string("cpu_") + name + "_ms", Percentile(cpu, p));
    }
    Emit("waited", double(waited));
    Emit("preempted", double(preempted));
    return true;
}

// Start-up as main() does it, to the main window's first expose painted. The process ends right
// there, in the paint watch, after a round trip and the figures (and `more`, the driver's own), so
// that callgrind counts the start and nothing after it: work posted for later, and the window
// manager's activation (which repaints the buttons), come sooner or later from run to run.
inline int MeasureStartup(qint64 mainNs, const std::function<QWidget*()>& create,
                          const std::function<void()>& show, const std::function<void()>& more = {}) {
    Emit("main_ms", SinceSpawnMs(mainNs));
    const qint64 appNs = NowNs();
    QWidget* window = create();
    const qint64 createdNs = NowNs();
    PaintWatch watch;
    watch.Watch(window);
    qint64 shownNs = 0;
    watch.onFirstExpose = [&] {
        ServerRoundTrip();
        const qint64 paintedNs = watch.firstExposeNs, serverNs = NowNs();
        for (const auto& [name, ns] : {std::pair{"app_ms", appNs},
                                       {"created_ms", createdNs},
                                       {"shown_ms", shownNs},
                                       {"painted_ms", paintedNs},
                                       {"painted_server_ms", serverNs}})
            Emit(name, SinceSpawnMs(ns));
        Emit("create_forms_ms", Ms(createdNs - appNs));
        Emit("show_ms", Ms(shownNs - createdNs));
        Emit("first_paint_ms", Ms(paintedNs - shownNs));
        if (more)
            more();
        std::_Exit(0);
    };
    show();
    shownNs = NowNs();
    QCoreApplication::exec();
    return 1; // the event loop ended before the first paint
}

// From the click that opens a second window to its first paint, and after the round trip; its
// own function, so that callgrind counts the instructions of this stretch alone (--toggle-collect).
[[gnu::noinline]] inline qint64 OpenFirstWindow(PaintWatch& watch, QWidget* window,
                                                const std::function<void()>& click) {
    watch.Watch(window);
    const qint64 clickNs = NowNs();
    click();
    watch.WaitFor(watch.firstExposeNs, 10000);
    ServerRoundTrip();
    return clickNs;
}

inline bool MeasureOpen(PaintWatch& watch, QWidget* window, const std::function<void()>& click) {
    const qint64 cpu = NowNs(CLOCK_THREAD_CPUTIME_ID), clickNs = OpenFirstWindow(watch, window, click),
                 serverNs = NowNs();
    Emit("open_cpu_ms", Ms(NowNs(CLOCK_THREAD_CPUTIME_ID) - cpu));
    Emit("open_ms", Ms(watch.firstExposeNs - clickNs));
    Emit("open_server_ms", Ms(serverNs - clickNs));
    return watch.firstExposeNs != 0;
}

// A countdown started by start(), which says when (0: it did not): each of its 61 ticks timed as
// its timer event is delivered, against the start plus k seconds (positive: late), the worst, and
// the last against 61 s.
inline bool MeasureCountdown(QObject* timer, const std::function<qint64()>& start) {
    std::vector<qint64> ticks;
    Filter filter([&](QObject* watched, QEvent* event) {
        if (watched == timer && event->type() == QEvent::Timer)
            ticks.push_back(NowNs());
        return false;
    });
    const qint64 startedNs = start();
    if (!startedNs || !RunFor(75000, nullptr, [&] { return ticks.size() >= 61; }) || ticks.size() != 61)
        return false;
    std::vector<double> errors;
    for (std::size_t k = 1; k <= ticks.size(); ++k)
        errors.push_back(Ms(ticks[k - 1] - startedNs - qint64(k) * 1000000000));
    Emit("ticks_ms", errors);
    Emit("worst_ms", std::abs(std::ranges::max(errors, {}, [](double e) { return std::abs(e); })));
    Emit("last_ms", Ms(ticks.back() - startedNs) - 61000.0);
    return true;
}

// The drivers' command line, MODE [N]: the mode's function is given N (0 when absent).
inline int RunMode(int argc, char** argv, const std::map<std::string, std::function<int(int)>>& modes) {
    const auto mode = argc >= 2 ? modes.find(argv[1]) : modes.end();
    return mode == modes.end() ? 2 : mode->second(argc > 2 ? std::atoi(argv[2]) : 0);
}

} // namespace probe
