// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the in-process drivers measure with, the same for the program and for the floor: a
// monotonic clock, the process's memory and processor figures, a watcher that sees when a window
// has painted (first expose, or an update that repainted a given widget), a counter of timer
// events, the measurements that both drivers take alike, and the figures printed as "name value"
// lines for the benchmark runner.

#include "proc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

namespace probe {

using bench::NowNs;

// The runner's clock reading just before it started this process.
inline qint64 SpawnNs() {
    const char* value = std::getenv("BENCH_T0_NS");
    return value ? std::atoll(value) : 0;
}

inline double SinceSpawnMs(qint64 ns) {
    return double(ns - SpawnNs()) / 1e6;
}

inline void Emit(const char* name, double value) {
    std::printf("%s %.6f\n", name, value);
    std::fflush(stdout);
}

inline void Emit(const std::string& name, double value) {
    Emit(name.c_str(), value);
}

// The process's memory: resident, its peak and its kinds from /proc/self/status; the heap in use,
// which tells live objects from pages the allocator keeps; the widgets alive.
inline void EmitMemory(const std::string& prefix) {
    for (const char* field : {"VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem"})
        Emit(prefix + "_" + field + "_kb", bench::StatusKb("self", field));
    Emit(prefix + "_heap_kb", double(mallinfo2().uordblks) / 1024);
    Emit(prefix + "_widgets", double(QApplication::allWidgets().size()));
}

// Processor time of all threads.
inline qint64 CpuNs() {
    return bench::ClockNs(CLOCK_PROCESS_CPUTIME_ID);
}

// Context switches of all threads: every wake-up from a wait is a voluntary one.
inline long ContextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// Processor time of the calling thread, and the times it was taken off the processor.
inline qint64 ThreadCpuNs() {
    return bench::ClockNs(CLOCK_THREAD_CPUTIME_ID);
}

struct ThreadSwitches {
    long waits = 0;       // the thread slept, waiting for something (the X server)
    long preemptions = 0; // another process took the processor
};

inline ThreadSwitches ThreadSwitchCounts() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// The figures of many answers: wall time to the paint handed over and after the server's round
// trip, the thread's own processor time, and whether it slept or was preempted before the paint.
struct AnswerTimes {
    std::vector<double> handed, drawn, cpu;
    long waited = 0;
    long preempted = 0;

    struct Start {
        qint64 wall = NowNs();
        qint64 cpu = ThreadCpuNs();
        ThreadSwitches switches = ThreadSwitchCounts();
    };

    // Call right after the paint was handed over, before the round trip.
    void Handed(const Start& start, qint64 handedNs) {
        handed.push_back(double(handedNs - start.wall) / 1e6);
        cpu.push_back(double(ThreadCpuNs() - start.cpu) / 1e6);
        const ThreadSwitches now = ThreadSwitchCounts();
        const bool waits = now.waits != start.switches.waits;
        const bool preemptions = now.preemptions != start.switches.preemptions;
        waited += waits;
        preempted += preemptions;
    }
    void Drawn(const Start& start, qint64 drawnNs) { drawn.push_back(double(drawnNs - start.wall) / 1e6); }

    void EmitAll() const;
};

// One round trip to the X server: everything sent before it has been drawn when it returns.
inline void ServerRoundTrip() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Delivers what is pending, and what the X server sends back after a round trip.
inline void ProcessPending() {
    QCoreApplication::processEvents();
    ServerRoundTrip();
    QCoreApplication::processEvents();
}

// Runs the event loop for a while, with one timer of its own that the counters leave out.
inline void RunFor(int ms, QObject** ownTimer = nullptr) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (ownTimer)
        *ownTimer = &timer;
    timer.start(ms);
    loop.exec();
    if (ownTimer)
        *ownTimer = nullptr;
}

// Runs the event loop until the predicate holds, woken by the events that can make it hold.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    if (!done())
        loop.exec();
    return done();
}

// Sees every event of the application. It takes over the one event that paints a watched window
// (its first expose, or an update request), lets the window handle it, and notes the time after:
// at that moment the window's new picture has been handed to the window system.
class PaintWatch final : public QObject {
public:
    PaintWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    void Watch(QWidget* window) {
        window_ = window;
        painted_.clear();
        firstExposeNs = 0;
        lastSyncNs = 0;
    }
    // Forgets what has been painted so far; the next update that paints `widget` sets lastSyncNs.
    void Arm(QWidget* widget) {
        painted_.clear();
        wanted_ = widget;
        lastSyncNs = 0;
    }
    bool Painted(QWidget* widget) const { return painted_.contains(widget); }

    // Run the event loop, asleep, until the armed widget has been painted, or until the watched
    // window's first expose has been.
    bool WaitForSync(int timeoutMs) { return WaitFor(lastSyncNs, timeoutMs); }
    bool WaitForFirstExpose(int timeoutMs) { return WaitFor(firstExposeNs, timeoutMs); }

    qint64 firstExposeNs = 0;
    qint64 lastSyncNs = 0;
    std::function<void()> onFirstExpose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!window_)
            return false;
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            painted_.insert(static_cast<QWidget*>(watched));
            return false;
        }
        const bool expose = event->type() == QEvent::Expose && firstExposeNs == 0 &&
                            watched == window_->windowHandle() && window_->windowHandle()->isExposed();
        const bool update = event->type() == QEvent::UpdateRequest && watched == window_;
        if (!expose && !update)
            return false;
        static_cast<QObject*>(watched)->event(event);
        const qint64 now = NowNs();
        if (expose) {
            firstExposeNs = now;
            if (onFirstExpose)
                onFirstExpose();
            if (waiting_)
                waiting_->quit();
        }
        if (wanted_ && lastSyncNs == 0 && painted_.contains(wanted_)) {
            lastSyncNs = now;
            if (waiting_)
                waiting_->quit();
        }
        return true;
    }

private:
    bool WaitFor(const qint64& mark, int timeoutMs) {
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(timeoutMs);
        while (mark == 0 && deadline.isActive()) {
            QEventLoop loop;
            QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
            waiting_ = &loop;
            loop.exec();
            waiting_ = nullptr;
        }
        return mark != 0;
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> wanted_;
    QSet<QWidget*> painted_;
    QEventLoop* waiting_ = nullptr;
};

// Counts the timer events the application delivers, by receiver, while counting.
class TimerCount final : public QObject {
public:
    TimerCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerCount() override { QCoreApplication::instance()->removeEventFilter(this); }

    void Start(const QObject* ignored) {
        ignored_ = ignored;
        counts.clear();
        events = 0;
        counting_ = true;
    }
    void Stop() { counting_ = false; }

    QHash<QString, int> counts; // "Class objectName" -> timer events
    long events = 0;            // every event delivered, timers included

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!counting_ || watched == ignored_)
            return false;
        ++events;
        if (event->type() == QEvent::Timer) {
            QString name = QString::fromLatin1(watched->metaObject()->className());
            if (!watched->objectName().isEmpty())
                name += u' ' + watched->objectName();
            if (const QObject* parent = watched->parent(); parent && !parent->objectName().isEmpty())
                name += QStringLiteral(" in ") + parent->objectName();
            ++counts[name];
        }
        return false;
    }

private:
    const QObject* ignored_ = nullptr;
    bool counting_ = false;
};

// Idle figures over a stretch of the event loop: processor time, context switches, timer events.
inline void MeasureIdle(const char* prefix, int ms) {
    TimerCount timers;
    QObject* own = nullptr;
    QTimer::singleShot(0, [&] { timers.Start(own); });
    const qint64 cpu0 = CpuNs();
    const long switches0 = ContextSwitches();
    RunFor(ms, &own);
    timers.Stop();
    const std::string p = prefix;
    Emit(p + "_cpu_ms", double(CpuNs() - cpu0) / 1e6);
    Emit(p + "_switches", double(ContextSwitches() - switches0));
    int total = 0;
    for (auto it = timers.counts.cbegin(); it != timers.counts.cend(); ++it) {
        total += it.value();
        std::printf("# %s timer events of %s: %d\n", prefix, qPrintable(it.key()), it.value());
    }
    Emit(p + "_timer_events", total);
    Emit(p + "_events", double(timers.events));
}

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::max(1.0, double(values.size()) * p / 100.0 + 0.999999));
    return values[std::min(rank, values.size()) - 1];
}

inline void AnswerTimes::EmitAll() const {
    Emit("answers", double(handed.size()));
    Emit("first_ms", handed.front());
    Emit("median_ms", Percentile(handed, 50));
    Emit("p99_ms", Percentile(handed, 99));
    Emit("max_ms", Percentile(handed, 100));
    Emit("server_median_ms", Percentile(drawn, 50));
    Emit("server_p99_ms", Percentile(drawn, 99));
    Emit("cpu_median_ms", Percentile(cpu, 50));
    Emit("cpu_p99_ms", Percentile(cpu, 99));
    Emit("waited", double(waited));
    Emit("preempted", double(preempted));
}

// One answer timed: from the key press to the update that repainted `shown` handed to the X
// server, and after the round trip. False when no such update came.
inline bool TimeAnswer(PaintWatch& watch, AnswerTimes& times, QWidget* shown,
                       const std::function<void()>& press) {
    watch.Arm(shown);
    const AnswerTimes::Start start;
    press();
    if (!watch.WaitForSync(5000))
        return false;
    times.Handed(start, watch.lastSyncNs);
    ServerRoundTrip();
    times.Drawn(start, NowNs());
    return true;
}

// Start-up as main() does it: the windows made, the main window shown and the event loop run until
// its first expose has been painted; every time from the moment the runner started the process.
inline int MeasureStartup(const std::function<QWidget*()>& create, const std::function<void()>& show) {
    const qint64 appNs = NowNs();
    QWidget* window = create();
    const qint64 createdNs = NowNs();
    PaintWatch watch;
    watch.Watch(window);
    watch.onFirstExpose = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };
    show();
    const qint64 shownNs = NowNs();
    QCoreApplication::exec();
    ServerRoundTrip();
    const qint64 serverNs = NowNs();
    Emit("app_ms", SinceSpawnMs(appNs));
    Emit("created_ms", SinceSpawnMs(createdNs));
    Emit("shown_ms", SinceSpawnMs(shownNs));
    Emit("painted_ms", SinceSpawnMs(watch.firstExposeNs));
    Emit("painted_server_ms", SinceSpawnMs(serverNs));
    Emit("create_forms_ms", double(createdNs - appNs) / 1e6);
    return 0;
}

// From the click that opens a second window to its first paint. Its own function, so that
// callgrind can count the instructions of this stretch alone.
[[gnu::noinline]] inline void OpenFirstWindow(PaintWatch& watch, QWidget* window,
                                              const std::function<void()>& click, qint64& clickNs,
                                              qint64& serverNs) {
    watch.Watch(window);
    clickNs = NowNs();
    click();
    watch.WaitForFirstExpose(10000);
    ServerRoundTrip();
    serverNs = NowNs();
}

// The figures of opening a second window: from the click to its first paint handed to the server,
// and after the round trip; the GUI thread's processor time over the same stretch.
inline bool MeasureOpen(PaintWatch& watch, QWidget* window, const std::function<void()>& click) {
    const qint64 cpu0 = ThreadCpuNs();
    qint64 clickNs = 0, serverNs = 0;
    OpenFirstWindow(watch, window, click, clickNs, serverNs);
    const qint64 cpu1 = ThreadCpuNs();
    if (watch.firstExposeNs == 0)
        return false;
    Emit("open_ms", double(watch.firstExposeNs - clickNs) / 1e6);
    Emit("open_server_ms", double(serverNs - clickNs) / 1e6);
    Emit("open_cpu_ms", double(cpu1 - cpu0) / 1e6);
    return true;
}

// Notes the moment each timer event reaches one object, as it is delivered.
class TickClock final : public QObject {
public:
    explicit TickClock(QObject* timer) : timer_(timer) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TickClock() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::vector<qint64> ticks;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == timer_ && event->type() == QEvent::Timer)
            ticks.push_back(NowNs());
        return false;
    }

private:
    QObject* timer_;
};

// Every tick of a countdown against its start plus k seconds (positive: late), the worst of them,
// and the last one against the whole time.
inline void EmitTicks(const std::vector<qint64>& ticks, qint64 startedNs) {
    double worst = 0;
    for (std::size_t k = 1; k <= ticks.size(); ++k) {
        const double error = double(ticks[k - 1] - startedNs - qint64(k) * 1000000000) / 1e6;
        Emit("tick" + std::to_string(k) + "_ms", error);
        worst = std::max(worst, std::abs(error));
    }
    Emit("worst_ms", worst);
    Emit("last_ms", double(ticks.back() - startedNs) / 1e6 - double(ticks.size()) * 1000.0);
}

// The drivers' command line, MODE [N [M]]: the mode's function is given N and M (0 when absent).
using Mode = std::function<int(int n, int m)>;

inline int RunMode(int argc, char** argv, const std::map<std::string, Mode>& modes) {
    const auto mode = argc >= 2 ? modes.find(argv[1]) : modes.end();
    if (mode == modes.end())
        return 2;
    return mode->second(argc > 2 ? std::atoi(argv[2]) : 0, argc > 3 ? std::atoi(argv[3]) : 0);
}

} // namespace probe
