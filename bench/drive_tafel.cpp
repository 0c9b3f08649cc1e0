// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the program's real windows for the benchmarks and prints what it measured, one
// "name value" line each; bench_run starts it on Xvfb beside the floor's driver.
//   bench_tafel startup | forms | open | idle MS | latency ANSWERS | drills COUNT [ANSWERS] | countdown |
//   jpeg REPEATS
// It starts the way main.cpp does: the application, the five windows, the main menu shown.
#include "probe.h"
#include "windowtest.h"

#include "jpeg.h"
#include "picture.h"

#include <QFile>
#include <QImage>

#include <string>
#include <vector>

#include <malloc.h>

using namespace windowtest;

namespace {

// main.cpp's start, then the wait until the menu has painted and holds the focus.
void StartLikeMain(probe::PaintWatch& watch) {
    CreateForms();
    watch.Watch(Form1);
    Form1->ShowForm();
    probe::RunUntil([&] { return watch.firstExposeNs != 0; }, 10000);
    SettleFocus();
}

// From the menu into a drill, ended by "Time over!" after its countdown ran out by hand, to the
// evaluation.
void RunOutCountdown(TDrillForm* form) {
    while (Tick(form)) {
    }
    SettleFocus();
}

void BackToMenu() {
    CloseEvaluation();
    SettleFocus();
    probe::ProcessPending();
}

// Where the creation of the windows goes: CreateForms()'s order, each window timed.
int Forms() {
    qint64 start = probe::NowNs();
    const auto lap = [&start](const char* name) {
        const qint64 now = probe::NowNs();
        probe::Emit(name, double(now - start) / 1e6);
        start = now;
    };
    Form1 = new TForm1;
    lap("form1_ms");
    Form2 = new TForm2;
    lap("form2_ms");
    Form3 = new TForm3;
    lap("form3_ms");
    Form4 = new TForm4;
    lap("form4_ms");
    Form5 = new TForm5;
    lap("form5_ms");
    probe::PaintWatch watch;
    watch.Watch(Form1);
    Form1->ShowForm();
    lap("show_ms");
    probe::RunUntil([&] { return watch.firstExposeNs != 0; }, 10000);
    lap("paint_ms");
    return 0;
}

int Open() {
    probe::PaintWatch watch;
    StartLikeMain(watch);
    probe::RunFor(500);
    probe::ProcessPending();
    const bool decodedBefore = Form2->Image1->Decoded();
    if (!probe::MeasureOpen(watch, Form2, [] { QTest::mouseClick(Form1->Button3, Qt::LeftButton); }))
        return 1;
    probe::Emit("open_decoded_before", decodedBefore ? 1 : 0);
    probe::Emit("open_decoded_after", Form2->Image1->Decoded() ? 1 : 0);
    return 0;
}

int Idle(int ms) {
    probe::PaintWatch watch;
    StartLikeMain(watch);
    probe::RunFor(1000);
    probe::MeasureIdle("menu", ms);

    BoxAnswerer boxes;
    ClickInto(Form1->Button3);
    Type(Form2, Expected(Form2));
    RunOutCountdown(Form2);
    probe::ProcessPending();
    probe::RunFor(1000);
    if (!Form5->isVisible() || boxes.seen.size() != 1)
        return 1;
    probe::MeasureIdle("evaluation", ms);
    return 0;
}

int Latency(int answers) {
    probe::PaintWatch watch;
    StartLikeMain(watch);
    probe::AnswerTimes times;
    const std::vector<DrillWindow> drills = DrillWindows();
    TDrillForm* form = nullptr;
    for (int i = 0; i < answers; ++i) {
        // A fresh drill, in turn of the three windows, long before its countdown runs out.
        if (i % 100 == 0) {
            if (form) {
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
                BackToMenu();
            }
            const DrillWindow& d = drills[std::size_t(i / 100) % drills.size()];
            form = d.form;
            ClickInto(d.button);
            watch.Watch(form);
            probe::ProcessPending();
        }
        // Right and wrong by turns, so the symbol changes with every answer.
        const int expected = form->Engine().ExpectedAnswer();
        TypeText(form->Edit1, QString::number(i % 2 == 0 ? expected : expected + 1));
        probe::ProcessPending();
        // The symbol, and with it the cleared answer field.
        if (!probe::TimeAnswer(watch, times, form->Label6,
                               [form] { QTest::keyClick(form->Edit1, Qt::Key_Return); }) ||
            !watch.Painted(form->Edit1))
            return 1;
    }
    times.EmitAll();
    return 0;
}

int RunDrills(int count, int answers) {
    probe::PaintWatch watch;
    StartLikeMain(watch);
    probe::RunFor(1000);
    probe::EmitMemory("menu");
    SlowDownTimers(); // only the ticks sent here count down
    BoxAnswerer boxes;
    std::size_t answered = 0;
    const std::vector<DrillWindow> drills = DrillWindows();
    const std::vector<int> checkpoints{1, 10, 25, 50, 100, 150, 200, 300, 500};
    for (int n = 1; n <= count; ++n) {
        const DrillWindow& d = drills[std::size_t(n - 1) % drills.size()];
        ClickInto(d.button);
        for (int answer = 0; answer < answers; ++answer) {
            const int expected = d.form->Engine().ExpectedAnswer();
            Type(d.form, QString::number(answer % 3 == 2 ? expected + 1 : expected));
        }
        RunOutCountdown(d.form);
        if (!Form5->isVisible())
            return 1;
        // Counted, not kept, so the record of the boxes does not grow the memory measured.
        answered += boxes.seen.size();
        boxes.seen.clear();
        BackToMenu();
        if (std::find(checkpoints.begin(), checkpoints.end(), n) != checkpoints.end() || n == count)
            probe::EmitMemory("drill" + std::to_string(n));
    }
    // What the allocator keeps of freed memory, given back: the rest is in use.
    const struct mallinfo2 heap = mallinfo2();
    probe::Emit("end_arena_kb", double(heap.arena + heap.hblkhd) / 1024);
    const qint64 trimStart = probe::NowNs();
    malloc_trim(0); // what a trim at each drill's end would cost and give back
    probe::Emit("trim_ms", double(probe::NowNs() - trimStart) / 1e6);
    probe::EmitMemory("trimmed");
    probe::Emit("drills", count);
    probe::Emit("boxes_answered", double(answered));
    return answered == std::size_t(count) ? 0 : 1;
}

// A real drill at its real one-second interval; each tick against the monotonic clock.
int Countdown() {
    probe::PaintWatch watch;
    StartLikeMain(watch);
    probe::RunFor(500);
    BoxAnswerer boxes;
    probe::TickClock clock(Form2->Timer1);

    // The drill's timer starts in its activation handler; this slot runs right after it.
    qint64 startedNs = 0;
    QObject::connect(Form2, &tk::Form::Activated, Form2, [&] {
        if (startedNs == 0)
            startedNs = probe::NowNs();
    });
    const qint64 clickNs = probe::NowNs();
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    if (startedNs == 0 || !Form2->Timer1->isActive())
        return 1;
    probe::RunUntil([&] { return boxes.seen.size() == 1 && Form5->isVisible(); }, 75000);
    if (clock.ticks.size() != 61)
        return 1;
    probe::Emit("start_bound_ms", double(startedNs - clickNs) / 1e6);
    probe::EmitTicks(clock.ticks, startedNs);
    return 0;
}

int Jpeg(int repeats) {
    for (const char* name : {"small", "big", "squares"}) {
        QFile file(QStringLiteral(":/photos/%1.jpg").arg(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray data = file.readAll();
        const std::string p = std::string("jpeg_") + name;
        qint64 start = probe::NowNs();
        const QImage first = tk::DecodeJpeg(data);
        probe::Emit(p + "_first_ms", double(probe::NowNs() - start) / 1e6);
        if (first.isNull())
            return 1;
        std::vector<double> ours, qt;
        for (int i = 0; i < repeats; ++i) {
            start = probe::NowNs();
            const QImage image = tk::DecodeJpeg(data);
            ours.push_back(double(probe::NowNs() - start) / 1e6);
            start = probe::NowNs();
            const QImage reference = QImage::fromData(data, "JPG");
            qt.push_back(double(probe::NowNs() - start) / 1e6);
            if (image.isNull() || reference.isNull())
                return 1;
        }
        probe::Emit(p + "_ms", probe::Percentile(ours, 50));
        probe::Emit(p + "_qt_ms", probe::Percentile(qt, 50));
        probe::Emit(p + "_bytes", double(data.size()));
        probe::Emit(p + "_pixels", double(first.width()) * first.height());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const qint64 mainNs = probe::NowNs();
    int fakeArgc = 1;
    tk::Application app(fakeArgc, argv);
    const int status = probe::RunMode(
        argc, argv,
        {{"startup",
          [mainNs](int, int) {
              probe::Emit("main_ms", probe::SinceSpawnMs(mainNs));
              return probe::MeasureStartup(
                  [] {
                      CreateForms();
                      return Form1;
                  },
                  [] { Form1->ShowForm(); });
          }},
         {"forms", [](int, int) { return Forms(); }},
         {"open", [](int, int) { return Open(); }},
         {"idle", [](int ms, int) { return Idle(ms); }},
         {"latency", [](int answers, int) { return Latency(answers); }},
         {"drills", [](int count, int answers) { return RunDrills(count, answers ? answers : 10); }},
         {"countdown", [](int, int) { return Countdown(); }},
         {"jpeg", [](int repeats, int) { return Jpeg(repeats); }}});
    DestroyForms();
    return status;
}
