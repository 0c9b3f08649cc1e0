// SPDX-License-Identifier: GPL-3.0-or-later
// The floor's driver: the same measurements as bench_tafel's, on the floor window.
//   bench_floor startup | open | idle MS | latency ANSWERS | memory | countdown
#include "floorwindow.h"
#include "probe.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

void ProcessPending() {
    QCoreApplication::processEvents();
    probe::ServerRoundTrip();
    QCoreApplication::processEvents();
}

int Startup(QApplication& app) {
    const qint64 appNs = probe::NowNs();
    FloorWindow window;
    const qint64 createdNs = probe::NowNs();
    probe::PaintWatch watch;
    watch.Watch(&window);
    watch.onFirstExpose = [&app] { QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); }); };
    window.show();
    const qint64 shownNs = probe::NowNs();
    app.exec();
    probe::ServerRoundTrip();
    const qint64 serverNs = probe::NowNs();
    probe::Emit("app_ms", probe::SinceSpawnMs(appNs));
    probe::Emit("created_ms", probe::SinceSpawnMs(createdNs));
    probe::Emit("shown_ms", probe::SinceSpawnMs(shownNs));
    probe::Emit("painted_ms", probe::SinceSpawnMs(watch.firstExposeNs));
    probe::Emit("painted_server_ms", probe::SinceSpawnMs(serverNs));
    probe::Emit("create_forms_ms", double(createdNs - appNs) / 1e6);
    return 0;
}

// From a click into the floor window to its second window's first paint, as bench_tafel's.
[[gnu::noinline]] void OpenFirstWindow(FloorWindow& window, probe::PaintWatch& watch, qint64& clickNs,
                                       qint64& serverNs) {
    watch.Watch(window.second.get());
    clickNs = probe::NowNs();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(172, 100));
    watch.WaitForFirstExpose(10000);
    probe::ServerRoundTrip();
    serverNs = probe::NowNs();
}

int Open() {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::RunFor(500);
    ProcessPending();
    const qint64 cpu0 = probe::ThreadCpuNs();
    qint64 clickNs = 0, serverNs = 0;
    OpenFirstWindow(*window, watch, clickNs, serverNs);
    const qint64 cpu1 = probe::ThreadCpuNs();
    if (watch.firstExposeNs == 0)
        return 1;
    probe::EmitOpened(clickNs, watch.firstExposeNs, serverNs, cpu1 - cpu0);
    return 0;
}

int Idle(int ms) {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::RunFor(1000);
    probe::MeasureIdle("menu", ms);
    return 0;
}

int Latency(int answers) {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::AnswerTimes times;
    for (int i = 0; i < answers; ++i) {
        ProcessPending();
        watch.Arm(window->label);
        const probe::AnswerTimes::Start start;
        QTest::keyClick(window->button, Qt::Key_Space);
        if (!watch.WaitForSync(5000))
            return 1;
        times.Handed(start, watch.lastSyncNs);
        probe::ServerRoundTrip();
        const qint64 server = probe::NowNs();
        times.Drawn(start, server);
    }
    times.EmitAll();
    return 0;
}

int Memory() {
    probe::PaintWatch watch;
    auto window = ShowAndWait(watch);
    probe::RunFor(1000);
    for (const char* field : {"VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem"})
        probe::Emit(std::string("menu_") + field + "_kb", double(probe::StatusKb(field)));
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
    std::vector<qint64> ticks;
    QObject::connect(&timer, &QTimer::timeout, window.get(), [&] {
        ticks.push_back(probe::NowNs());
        window->label->setNum(61 - int(ticks.size()));
        if (ticks.size() == 61)
            timer.stop();
    });
    timer.start();
    const qint64 startedNs = probe::NowNs();
    probe::RunUntil([&] { return ticks.size() == 61; }, 75000);
    if (ticks.size() != 61)
        return 1;
    probe::Emit("start_bound_ms", 0);
    double worst = 0;
    for (std::size_t k = 1; k <= ticks.size(); ++k) {
        const double error = double(ticks[k - 1] - startedNs - qint64(k) * 1000000000) / 1e6;
        probe::Emit("tick" + std::to_string(k) + "_ms", error);
        worst = std::max(worst, std::abs(error));
    }
    probe::Emit("worst_ms", worst);
    probe::Emit("last_ms", double(ticks.back() - startedNs) / 1e6 - 61000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const qint64 mainNs = probe::NowNs();
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    const int arg = argc > 2 ? std::atoi(argv[2]) : 0;
    int fakeArgc = 1;
    QApplication app(fakeArgc, argv);
    if (mode == "startup") {
        probe::Emit("main_ms", probe::SinceSpawnMs(mainNs));
        return Startup(app);
    }
    if (mode == "open")
        return Open();
    if (mode == "idle")
        return Idle(arg);
    if (mode == "latency")
        return Latency(arg);
    if (mode == "memory")
        return Memory();
    if (mode == "countdown")
        return Countdown();
    return 2;
}
