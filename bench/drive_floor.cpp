// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The floors' driver: bench_tafel's measurements on the floor window; "design" is the start of
// the design floor's window, measured as "startup" measures the floor's.
//   bench_floor startup | design | open | idle MS | latency ANSWERS | memory | countdown
#include "floors.h"
#include "probe.h"

#include <QTest>

namespace {

// The floor window as the program's menu is when it is measured: painted and active.
std::unique_ptr<FloorWindow> Show(probe::PaintWatch& watch, int ms) {
    auto window = std::make_unique<FloorWindow>();
    FloorWindow* w = window.get();
    const auto show = [w] { w->show(); };
    const auto active = [w] { return QTest::qWaitForWindowActive(w); };
    probe::Start(watch, w, show, active, ms);
    return window;
}

int Open() {
    probe::PaintWatch watch;
    const auto window = Show(watch, 500);
    QGuiApplication::sync();
    const auto click = [&] { QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(172, 100)); };
    return probe::MeasureOpen(watch, window->second.get(), click) ? 0 : 1;
}

int Idle(int ms) {
    probe::PaintWatch watch;
    const auto window = Show(watch, 1000);
    probe::MeasureIdle("menu", ms);
    return 0;
}

// The floor's "answer": a key press on its button, whose handler shows a new number in its label.
int Latency(int answers) {
    probe::PaintWatch watch;
    const auto window = Show(watch, 0);
    const auto ready = [&](int) { return std::vector<QWidget*>{window->label}; };
    const auto answer = [&] { QTest::keyClick(window->button, Qt::Key_Space); };
    return probe::MeasureAnswers(watch, answers, ready, answer) ? 0 : 1;
}

int Memory() {
    probe::PaintWatch watch;
    const auto window = Show(watch, 1000);
    probe::EmitMemory("menu");
    return 0;
}

// A precise one-second timer that shows the seconds left, 61 times.
int RunCountdown() {
    probe::PaintWatch watch;
    const auto window = Show(watch, 500);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    int left = 61;
    QObject::connect(&timer, &QTimer::timeout, window.get(), [&] {
        window->label->setNum(--left);
        if (left == 0)
            timer.stop();
    });
    const auto start = [&] {
        timer.start();
        return probe::NowNs();
    };
    probe::Emit("start_bound_ms", 0);
    return probe::MeasureCountdown(&timer, start) ? 0 : 1;
}

// The start of a floor's window as main() makes and shows it.
template <class Window> int Startup(qint64 mainNs) {
    std::unique_ptr<Window> window;
    const auto create = [&] { return (window = std::make_unique<Window>()).get(); };
    return probe::MeasureStartup(mainNs, create, [&] { window->show(); });
}

} // namespace

int main(int argc, char** argv) {
    const qint64 mainNs = probe::NowNs();
    int fakeArgc = 1;
    QApplication app(fakeArgc, argv);
    return probe::RunMode(argc, argv,
                          {{"startup", [&](int) { return Startup<FloorWindow>(mainNs); }},
                           {"design", [&](int) { return Startup<DesignWindow>(mainNs); }},
                           {"open", [](int) { return Open(); }},
                           {"idle", Idle},
                           {"latency", Latency},
                           {"memory", [](int) { return Memory(); }},
                           {"countdown", [](int) { return RunCountdown(); }}});
}
