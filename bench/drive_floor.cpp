// SPDX-License-Identifier: GPL-3.0-or-later
// The floor's driver: the same measurements as bench_tafel's, on the floor window.
//   bench_floor startup | open | idle MS | latency ANSWERS | memory | countdown
#include "floorwindow.h"
#include "probe.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<FloorWindow> ShowAndWait(probe::PaintWatch& watch) {
    auto window = std::make_unique<FloorWindow>();
    watch.Watch(window.get());
    window->show();
    probe::RunUntil([&] { return watch.firstExposeNs != 0; }, 10000);
    if (!QTest::qWaitForWindowActive(window.get()))
        std::fputs("# the floor window never became active\n", stderr);
    return window;
}

int Open() {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::RunFor(500);
    probe::ProcessPending();
    FloorWindow* first = window.get();
    const bool opened = probe::MeasureOpen(watch, window->second.get(), [first] {
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(172, 100));
    });
    return opened ? 0 : 1;
}

int Idle(int ms) {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::RunFor(1000);
    probe::MeasureIdle("menu", ms);
    return 0;
}

// The floor's "answer": a key press on its button, whose handler shows a new number in its label.
int Latency(int answers) {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::AnswerTimes times;
    for (int i = 0; i < answers; ++i) {
        probe::ProcessPending();
        if (!probe::TimeAnswer(watch, times, window->label,
                               [&] { QTest::keyClick(window->button, Qt::Key_Space); }))
            return 1;
    }
    times.EmitAll();
    return 0;
}

int Memory() {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::RunFor(1000);
    probe::EmitMemory("menu");
    return 0;
}

// The floor's countdown: a precise one-second timer that shows the seconds left, 61 times.
int Countdown() {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::RunFor(500);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    probe::TickClock clock(&timer);
    QObject::connect(&timer, &QTimer::timeout, window.get(), [&] {
        window->label->setNum(61 - int(clock.ticks.size()));
        if (clock.ticks.size() == 61)
            timer.stop();
    });
    timer.start();
    const qint64 startedNs = probe::NowNs();
    probe::RunUntil([&] { return clock.ticks.size() == 61; }, 75000);
    if (clock.ticks.size() != 61)
        return 1;
    probe::Emit("start_bound_ms", 0);
    probe::EmitTicks(clock.ticks, startedNs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const qint64 mainNs = probe::NowNs();
    int fakeArgc = 1;
    QApplication app(fakeArgc, argv);
    std::unique_ptr<FloorWindow> window;
    return probe::RunMode(argc, argv,
                          {{"startup",
                            [mainNs, &window](int, int) {
                                probe::Emit("main_ms", probe::SinceSpawnMs(mainNs));
                                return probe::MeasureStartup(
                                    [&window] {
                                        window = std::make_unique<FloorWindow>();
                                        return window.get();
                                    },
                                    [&window] { window->show(); });
                            }},
                           {"open", [](int, int) { return Open(); }},
                           {"idle", [](int ms, int) { return Idle(ms); }},
                           {"latency", [](int answers, int) { return Latency(answers); }},
                           {"memory", [](int, int) { return Memory(); }},
                           {"countdown", [](int, int) { return Countdown(); }}});
}
