// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the program's real windows for the benchmarks, started the way main.cpp starts them.
//   bench_tafel startup | open | evaluation | idle MS | latency ANSWERS | memory DRILLS | countdown | jpeg
//   REPEATS
#include "probe.h"
#include "windowtest.h"

#include "focusmark.h"
#include "jpeg.h"
#include "picture.h"

#include <QFile>
#include <QImage>

using namespace windowtest;

namespace {

// main.cpp's start, until the menu has painted and holds the focus, and `ms` more.
void StartLikeMain(probe::PaintWatch& watch, int ms) {
    CreateForms();
    const auto show = [] { Form1->ShowForm(); };
    probe::Start(watch, Form1, show, SettleFocus, ms);
}

// The start as main.cpp's, CreateForms()'s work done in its order with each window timed, for
// where the start goes; the times printed after the first paint.
int Startup(qint64 mainNs) {
    qint64 laps[6] = {};
    const auto create = [&laps] {
        int lap = 0;
        tk::InstallFocusMark();
        laps[0] = probe::NowNs();
        const auto make = [&](auto*& form) {
            form = new std::remove_reference_t<decltype(*form)>;
            laps[++lap] = probe::NowNs();
        };
        make(Form1), make(Form2), make(Form3), make(Form4), make(Form5);
        return Form1;
    };
    return probe::MeasureStartup(
        mainNs, create, [] { Form1->ShowForm(); },
        [&laps] {
            for (int i = 1; i <= 5; ++i)
                probe::Emit("form" + std::to_string(i) + "_ms", probe::Ms(laps[i] - laps[i - 1]));
        });
}

void BackToMenu() {
    CloseEvaluation();
    SettleFocus();
    QGuiApplication::sync();
}

// A drill from the menu to its evaluation, its countdown run out by hand.
void RunOutDrill(TDrillForm* form) {
    while (Tick(form)) {
    }
    SettleFocus();
}

int Open() {
    probe::PaintWatch watch;
    StartLikeMain(watch, 500);
    QGuiApplication::sync();
    // A window never shown has no photograph yet; asking for it would build the window.
    const bool before = Form2->Built() && Form2->Image1->Decoded();
    if (!probe::MeasureOpen(watch, Form2, [] { QTest::mouseClick(Form1->Button3, Qt::LeftButton); }))
        return 1;
    probe::Emit("open_decoded_before", before);
    probe::Emit("open_decoded_after", Form2->Image1->Decoded());
    return 0;
}

// The evaluation's first showing: from the click on the first drill's "Zurück" to the evaluation's
// first paint, measured as the drill window's opening is.
int Evaluation() {
    probe::PaintWatch watch;
    StartLikeMain(watch, 500);
    ClickInto(Form1->Button3);
    probe::RunFor(500);
    QGuiApplication::sync();
    return probe::MeasureOpen(watch, Form5, [] { QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton); }) ? 0
                                                                                                       : 1;
}

int Idle(int ms) {
    probe::PaintWatch watch;
    StartLikeMain(watch, 1000);
    probe::MeasureIdle("menu", ms);
    BoxAnswerer boxes;
    ClickInto(Form1->Button3);
    Type(Form2, Expected(Form2));
    RunOutDrill(Form2);
    QGuiApplication::sync();
    probe::RunFor(1000);
    if (!Form5->isVisible() || boxes.seen.size() != 1)
        return 1;
    probe::MeasureIdle("evaluation", ms);
    return 0;
}

// Right and wrong answers by turns, so the symbol changes every time; a fresh drill every 100
// answers, in turn of the three windows.
int Latency(int answers) {
    probe::PaintWatch watch;
    StartLikeMain(watch, 0);
    TDrillForm* form = nullptr;
    const auto ready = [&](int i) {
        if (i % 100 == 0) {
            if (form) {
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
                BackToMenu();
            }
            const DrillWindow d = DrillWindows()[std::size_t(i / 100) % 3];
            form = d.form;
            ClickInto(d.button);
            watch.Watch(form);
            QGuiApplication::sync();
        }
        const int expected = form->Engine().ExpectedAnswer();
        TypeText(form->Edit1, QString::number(i % 2 == 0 ? expected : expected + 1));
        // The symbol, and with it the cleared answer field.
        return std::vector<QWidget*>{form->Label6, form->Edit1};
    };
    const auto answer = [&] { QTest::keyClick(form->Edit1, Qt::Key_Return); };
    return probe::MeasureAnswers(watch, answers, ready, answer) ? 0 : 1;
}

// Drills back to back, ten answers each, in turn of the three windows; the memory after a few.
int Memory(int count) {
    probe::PaintWatch watch;
    StartLikeMain(watch, 1000);
    probe::EmitMemory("menu");
    SlowDownTimers(); // only the ticks sent here count down
    BoxAnswerer boxes;
    std::size_t answered = 0;
    double at10 = 0;
    for (int n = 1; n <= count; ++n) {
        const DrillWindow d = DrillWindows()[std::size_t(n - 1) % 3];
        ClickInto(d.button);
        for (int answer = 0; answer < 10; ++answer) {
            const int expected = d.form->Engine().ExpectedAnswer();
            Type(d.form, QString::number(answer % 3 == 2 ? expected + 1 : expected));
        }
        RunOutDrill(d.form);
        if (!Form5->isVisible())
            return 1;
        // Counted, not kept, so the record of the boxes does not grow the memory measured.
        answered += boxes.seen.size();
        boxes.seen.clear();
        BackToMenu();
        if (n == 10)
            at10 = probe::StatusKb("VmRSS");
        if (n == 1 || n == 10 || n == count)
            probe::EmitMemory(n == count ? "end" : "drill" + std::to_string(n));
    }
    probe::Emit("growth_kb", probe::StatusKb("VmRSS") - at10);
    // What the allocator keeps of freed memory, given back: the rest is in use.
    const struct mallinfo2 heap = mallinfo2();
    probe::Emit("end_arena_kb", double(heap.arena + heap.hblkhd) / 1024);
    const qint64 trimStart = probe::NowNs();
    malloc_trim(0);
    probe::Emit("trim_ms", probe::Ms(probe::NowNs() - trimStart));
    probe::EmitMemory("trimmed");
    probe::Emit("drills", count);
    return answered == std::size_t(count) ? 0 : 1;
}

// A real drill at its real one-second interval.
int RunCountdown() {
    probe::PaintWatch watch;
    StartLikeMain(watch, 500);
    BoxAnswerer boxes;
    // The drill's timer starts in its activation handler; this slot runs right after it.
    qint64 startedNs = 0;
    QObject::connect(Form2, &tk::Form::Activated, Form2, [&] {
        if (startedNs == 0)
            startedNs = probe::NowNs();
    });
    const bool counted = probe::MeasureCountdown(Form2->Timer1, [&] {
        const qint64 clickNs = probe::NowNs();
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
        probe::Emit("start_bound_ms", probe::Ms(startedNs - clickNs));
        return Form2->Timer1->isActive() ? startedNs : 0;
    });
    // The drill runs out to its evaluation.
    const auto evaluated = [&] { return boxes.seen.size() == 1 && Form5->isVisible(); };
    return counted && probe::RunFor(5000, nullptr, evaluated) ? 0 : 1;
}

// Each photograph decoded once cold, then REPEATS times by turns with Qt's own reader.
int Jpeg(int repeats) {
    double all = 0;
    for (const char* name : {"small", "big", "squares"}) {
        QFile file(QStringLiteral(":/photos/%1.jpg").arg(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray data = file.readAll();
        const std::string p = std::string("jpeg_") + name;
        qint64 start = probe::NowNs();
        const QImage first = tk::DecodeJpeg(data);
        probe::Emit(p + "_first_ms", probe::Ms(probe::NowNs() - start));
        if (first.isNull())
            return 1;
        std::vector<double> ours, qt;
        for (int i = 0; i < repeats; ++i) {
            start = probe::NowNs();
            const bool decoded = !tk::DecodeJpeg(data).isNull();
            ours.push_back(probe::Ms(probe::NowNs() - start));
            start = probe::NowNs();
            const bool read = !QImage::fromData(data, "JPG").isNull();
            qt.push_back(probe::Ms(probe::NowNs() - start));
            if (!decoded || !read)
                return 1;
        }
        probe::Emit(p + "_ms", probe::Percentile(ours, 50));
        probe::Emit(p + "_qt_ms", probe::Percentile(qt, 50));
        probe::Emit(p + "_bytes", double(data.size()));
        probe::Emit(p + "_pixels", double(first.width()) * first.height());
        all += probe::Percentile(ours, 50);
    }
    probe::Emit("jpeg_all_ms", all);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const qint64 mainNs = probe::NowNs();
    int fakeArgc = 1;
    tk::Application app(fakeArgc, argv);
    const int status = probe::RunMode(argc, argv,
                                      {{"startup", [mainNs](int) { return Startup(mainNs); }},
                                       {"open", [](int) { return Open(); }},
                                       {"evaluation", [](int) { return Evaluation(); }},
                                       {"idle", Idle},
                                       {"latency", Latency},
                                       {"memory", Memory},
                                       {"countdown", [](int) { return RunCountdown(); }},
                                       {"jpeg", Jpeg}});
    DestroyForms();
    return status;
}
