// SPDX-License-Identifier: GPL-3.0-or-later
// The report: docs/performance.md, every figure beside the floor's, with the goals and whether the
// run met them, then per-run lists for a reader who wants to see the noise.
#include "runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

namespace {

// A figure to a fixed number of decimals; a dash for one that was not measured.
std::string Fixed(double value, int decimals) {
    // NaN is how a figure that was not measured arrives here. It has to be caught before
    // formatting, because snprintf would print it as "nan" in the table.
    if (std::isnan(value))
        return "–";
    char buffer[64];
    // The precision comes from the argument through "%.*f", and the value is rounded rather than
    // cut: Fixed(12.3456, 2) gives "12.35", and Fixed(412.3, 0) gives "412".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// A difference in KiB, with its sign.
std::string Kb(double difference) {
    // An unmeasured difference gets a dash, like Fixed, so a missing floor or program figure shows
    // up as an empty-looking cell rather than a number.
    if (std::isnan(difference))
        return "–";
    char buffer[64];
    // The "+" flag forces a sign even for growth and zero, and ".0f" rounds to whole KiB: 1536.4
    // gives "+1536 KiB", -20.6 gives "-21 KiB" and 0 gives "+0 KiB".
    std::snprintf(buffer, sizeof buffer, "%+.0f KiB", difference);
    return buffer;
}

// Joins per-run figures with ", " for the per-run lines under each table. An empty vector gives an
// empty string, and an unmeasured entry becomes a dash in its place. The empty-string test works
// as a first-item check because Fixed never returns an empty string.
std::string List(const std::vector<double>& values, int decimals) {
    std::string s;
    for (double v : values)
        s += (s.empty() ? "" : ", ") + Fixed(v, decimals);
    return s;
}

// A missed goal is set in bold so that it stands out in the rendered table; a met one is left
// plain.
std::string Verdict(bool met) {
    return met ? "met" : "**missed**";
}

// Runs the command through the shell with popen and gathers all of its output. Reading in 256-byte
// pieces is fine because fgets stops at the buffer size, and the pieces are simply concatenated.
// If popen fails, the result is an empty string. The command's exit status is not looked at.
std::string ReadCommand(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    // Trailing newlines and spaces are dropped so the output can sit inline in a sentence, for
    // example "uname -sr" inside the machine paragraph.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A system call count as "total (name count, ...)".
std::string CallsText(const Values& calls) {
    // Sums the counts while listing each system call with its own count, in the order Values
    // yields them. For example, read 12 and poll 30 give "42 (read 12, poll 30)".
    std::string text;
    double total = 0;
    for (const auto& [name, count] : calls) {
        total += count;
        text += (text.empty() ? "" : ", ") + name + " " + Fixed(count, 0);
    }
    // With no calls at all, the result is just "0", without empty parentheses.
    return Fixed(total, 0) + (text.empty() ? "" : " (" + text + ")");
}

// Builds the whole report in one string stream. It holds references to the options and the
// measurements, so it must not outlive them; Report uses it only as a temporary.
class Writer {
public:
    // f_ is bound to m.figures. Members are initialised in declaration order (o_, m_, f_), so m_
    // is already set when f_ is made.
    Writer(const Options& o, const Measurements& m) : o_(o), m_(m), f_(m.figures) {}

    // The calls run in the order the sections appear in the report; each one appends to r_. A
    // reordering here reorders the document, and the section numbers in the headings would no
    // longer run in sequence.
    std::string Write() {
        Header();
        Summary();
        Startup();
        Opening();
        Memory();
        Idle();
        Latency();
        Countdown();
        Photographs();
        // An optional notes file is copied verbatim at the end, after a blank line, with no
        // placeholder filling.
        if (!o_.notes.empty()) {
            std::ifstream notes(o_.notes);
            r_ << "\n" << notes.rdbuf();
        }
        return r_.str();
    }

private:
    // Prose with {name} placeholders filled in.
    void Text(std::string text, const std::map<std::string, std::string>& values = {}) {
        // Each placeholder is replaced at every place it occurs, one name at a time in the map's
        // key order. For example, "{runs} runs" with runs = "5" becomes "5 runs".
        for (const auto& [name, value] : values) {
            const std::string key = "{" + name + "}";
            // The search resumes just past the inserted value, not at its start. A value that
            // happens to contain its own "{name}" is therefore not expanded again, which would
            // otherwise loop forever.
            for (std::size_t at = text.find(key); at != std::string::npos;
                 at = text.find(key, at + value.size()))
                text.replace(at, key.size(), value);
        }
        r_ << text;
    }

    // Six columns, the three numeric ones right-aligned. The last column, with an empty header,
    // holds the verdict. Every table built with Row must start with this header.
    void Head() { r_ << "| figure | Tafelflink | floor | ratio | goal | |\n|---|---:|---:|---:|---|---|\n"; }

    // Empty strings leave cells blank, which is how rows without a floor, ratio or goal are
    // written.
    void Row(const std::string& figure, const std::string& program, const std::string& floor,
             const std::string& ratio, const std::string& goal, const std::string& verdict) {
        r_ << "| " << figure << " | " << program << " | " << floor << " | " << ratio << " | " << goal << " | "
           << verdict << " |\n";
    }

    // Program, floor and the median of their per-run ratio, with a goal on the ratio if there is one.
    void RatioRow(const std::string& figure, const std::string& name, int decimals, double goalRatio = 0) {
        // A ratio that is NaN or infinite, for instance from a floor of zero or a figure not
        // measured, shows as a dash. A goal of 0 means "no goal" and leaves the goal and verdict
        // cells empty. With a NaN ratio the comparison is false, so a goal row reads "missed".
        // Example: goal 1.15 and ratio 1.12 give "≤ 1.15 × floor" and "met".
        const Series& s = f_[name];
        const double ratio = s.Ratio();
        Row(figure, Fixed(s.P(), decimals), Fixed(s.F(), decimals),
            std::isfinite(ratio) ? Fixed(ratio, 2) + " ×" : "–",
            goalRatio > 0 ? "≤ " + Fixed(goalRatio, 2) + " × floor" : "",
            goalRatio > 0 ? Verdict(ratio <= goalRatio) : "");
    }

    // A figure of the program alone.
    void ProgramRow(const std::string& figure, const std::string& name, int decimals) {
        Row(figure, Fixed(f_[name].P(), decimals), "", "", "", "");
    }

    // Program and floor in KiB, and the median of their per-run difference, with a goal on it if any.
    void KbRow(const std::string& figure, const std::string& name, double goalKb = 0) {
        // The goal is on the difference, not a ratio. With goal 4096, a difference of 3000 KiB is
        // "met" and 5000 KiB is "missed"; a NaN difference reads "missed".
        const Series& s = f_[name];
        Row(figure, Fixed(s.P(), 0), Fixed(s.F(), 0), Kb(s.Difference()),
            goalKb > 0 ? "≤ floor + " + Fixed(goalKb, 0) + " KiB" : "",
            goalKb > 0 ? Verdict(s.Difference() <= goalKb) : "");
    }

    // A callgrind figure of program and floor: the instructions (millions), or the calls of one function.
    void ProfileRow(const std::string& figure, const std::string& mode, const std::string& calls) {
        // The key is built from the mode and either "instructions" or a function name, for example
        // "callgrind_startup_instructions" or "callgrind_open_tk::DecodeJpeg". The row is left out
        // entirely when either side lacks the figure, as when callgrind was not run.
        const Series& s = f_["callgrind_" + mode + "_" + (calls.empty() ? "instructions" : calls)];
        if (std::isnan(s.P()) || std::isnan(s.F()))
            return;
        // Instruction counts are shown in millions with one decimal, so 412,300,000 becomes
        // "412.3"; call counts stay whole. The ratio is a dash when the floor's count is 0, as for
        // a function the floor never calls.
        const double scale = calls.empty() ? 1e6 : 1;
        const double p = s.P() / scale, fl = s.F() / scale;
        const int decimals = calls.empty() ? 1 : 0;
        Row(figure, Fixed(p, decimals), Fixed(fl, decimals), fl > 0 ? Fixed(p / fl, 2) + " ×" : "–", "", "");
    }

    // The raw per-run lists of program and floor, in run order, for the "Per run" lines.
    std::string Program(const std::string& name, int decimals) const {
        return List(f_[name].program, decimals);
    }
    std::string Floor(const std::string& name, int decimals) const { return List(f_[name].floor, decimals); }
    // Milliseconds as whole seconds for prose, so 30000 becomes "30".
    std::string Seconds(int ms) const { return Fixed(ms / 1000.0, 0); }
    // The key part of the last drill's memory figures: with 100 drills this is "drill100", used in
    // names such as "mem_drill100_VmRSS_kb".
    std::string LastDrill() const { return "drill" + std::to_string(o_.drills); }

    void Header() {
        // The core count is read once because it serves twice: as text in the machine paragraph,
        // and parsed with atof as the threshold for LoadVerdict.
        const std::string cores = ReadCommand("nproc");
        Text(R"(# Performance

Figures written by `scripts/bench.sh` on {date}. Every figure stands beside the same figure of the
floor: a bare Qt 6 Widgets program built in the same tree (`bench/floor.cpp`: one window of
580 × 550 with a label and a button, shown, and the event loop; a second window with a label and a
picture, created hidden, for the opening of the first drill), which no Qt program can beat.
Program and floor were measured by turns in the same run, {runs} runs with their order swapped
each run; a figure is the median over the runs, and the ratio is the median of the ratios of each
run.

The machine: a virtual machine with {cores} cores ({cpu}), {kernel}; its load averages over 1, 5
and 15 minutes were {loadBefore} when the run started and {loadAfter} when it ended, {load}. Qt
{qt}, X server Xvfb with the window manager openbox, Qt's xcb platform. Release build (`-O3`).

)",
             {{"date", ReadCommand("date -u '+%Y-%m-%d %H:%M UTC'")},
              {"load", LoadVerdict(std::atof(cores.c_str()))},
              {"runs", std::to_string(o_.runs)},
              {"cores", cores},
              {"cpu", ReadCommand("sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1")},
              {"kernel", ReadCommand("uname -sr")},
              {"loadBefore", m_.loadBefore},
              {"loadAfter", m_.loadAfter},
              {"qt", ReadCommand("dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null")}});
    }

    // Whether other work competed for the processor: a load above the number of cores means it did.
    std::string LoadVerdict(double cores) const {
        // Each load string is read as whitespace-separated numbers, the three load averages. Any
        // one of them above the core count, in either the start or the end reading, gives the
        // noisy verdict. Example: with 4 cores, "0.52 3.10 4.25" trips on 4.25.
        for (const std::string& load : {m_.loadBefore, m_.loadAfter}) {
            for (std::istringstream in(load); in.good();) {
                double value = 0;
                // A token that is not a number fails the extraction, which clears good() and ends
                // that string's loop.
                if (in >> value && value > cores)
                    return "above the number of cores: other work was waiting for the processor, and the "
                           "times are noisy";
            }
        }
        return "below the number of cores: on average no task had to wait for a processor";
    }

    void Summary() {
        // The headline table gathers one row per goal from sections 1 to 6, with the same keys as
        // those sections, so a figure renamed elsewhere must be renamed here too.
        r_ << "## Summary\n\n";
        Head();
        RatioRow("start-up to the main menu mapped, outside (ms)", "out_mapped_ms", 1);
        RatioRow("start-up to the main menu painted, outside (ms)", "out_painted_ms", 1, 1.15);
        RatioRow("start-up to all windows created, inside (ms)", "in_created_ms", 1, 1.15);
        RatioRow("start-up to the main menu painted, inside (ms)", "in_painted_server_ms", 1, 1.15);
        RatioRow("menu click to the first drill window painted, outside (ms)", "out_open_ms", 1, 1.5);
        RatioRow("menu click to the first drill window painted, inside (ms)", "in_open_server_ms", 1, 1.5);
        ProfileRow("instructions to the main menu painted, millions (callgrind)", "startup", "");
        ProfileRow("instructions from the menu click to the first drill window painted, millions (callgrind)",
                   "open", "");
        KbRow("resident memory at the main menu, idle (KiB)", "out_menu_VmRSS_kb", 4096);
        KbRow("resident memory at the main menu, peak (KiB)", "out_menu_VmHWM_kb", 4096);
        {
            // Growth is taken per run from the program's lists paired by index, over as many runs
            // as both lists hold, and then the median of those differences is taken. Example:
            // drill-10 values [50000, 50100] and end values [50040, 50300] give growth [40, 200].
            // The goal allows 64 KiB, a few pages.
            const Series& at10 = f_["mem_drill10_VmRSS_kb"];
            const Series& atEnd = f_["mem_" + LastDrill() + "_VmRSS_kb"];
            std::vector<double> growth;
            for (std::size_t i = 0; i < std::min(at10.program.size(), atEnd.program.size()); ++i)
                growth.push_back(atEnd.program[i] - at10.program[i]);
            const double g = Median(growth);
            Row("resident memory growth from drill 10 to drill " + std::to_string(o_.drills) + " (KiB)",
                Fixed(g, 0), "", "", "none (≤ 64 KiB, a few pages)", Verdict(g <= 64));
        }
        const std::string idle = Seconds(o_.idleMs);
        // where is a char pointer, so it is compared through std::string. Only the menu has a
        // floor counterpart; the evaluation row leaves the floor cell blank. The verdict uses the
        // largest count in any run, so a single run with one timer event misses the goal even when
        // the median is 0.
        for (const char* where : {"menu", "evaluation"}) {
            const Series& timers = f_[std::string("idle_") + where + "_timer_events"];
            const bool menu = where == std::string("menu");
            Row("timer events in " + idle + " s " + (menu ? "at the main menu" : "with the evaluation open") +
                    " (most in a run)",
                Fixed(timers.P(), 0) + " (" + Fixed(timers.MostP(), 0) + ")",
                menu ? Fixed(timers.F(), 0) : "", "", "0", Verdict(timers.MostP() == 0));
        }
        RatioRow("processor time in " + idle + " s at the main menu, outside (ms)", "out_menu_cpu_ms", 2);
        RatioRow("answer latency, median (ms)", "lat_median_ms", 3);
        {
            // This goal is absolute, under 2 ms on the program's median 99th percentile, not a
            // ratio to the floor. The worst run's figure is shown in parentheses beside it.
            const Series& p99 = f_["lat_p99_ms"];
            Row("answer latency, 99th percentile (ms; worst run)",
                Fixed(p99.P(), 3) + " (" + Fixed(p99.MostP(), 3) + ")", Fixed(p99.F(), 3),
                Fixed(p99.Ratio(), 2) + " ×", "< 2 ms", Verdict(p99.P() < 2));
        }
        // Countdown rows appear only when the countdown was run. The keys combine who and load,
        // for example "countdown_program_busy_worst_ms". The last tick's goal uses the absolute
        // value, because a tick can come early (negative) as well as late.
        if (o_.countdown) {
            for (const std::string load : {"idle", "busy"}) {
                const auto figure = [&](const char* who, const char* name) {
                    return f_[std::string("countdown_") + who + "_" + load + "_" + name].P();
                };
                const std::string how = load == "idle" ? "idle" : "other core busy";
                const double worst = figure("program", "worst_ms"), last = figure("program", "last_ms");
                Row("countdown, worst tick error, " + how + " (ms)", Fixed(worst, 2),
                    Fixed(figure("floor", "worst_ms"), 2), "", "≤ 5 ms", Verdict(worst <= 5));
                Row("countdown, last tick against 61 s, " + how + " (ms)", Fixed(last, 2),
                    Fixed(figure("floor", "last_ms"), 2), "", "within 5 ms", Verdict(std::abs(last) <= 5));
            }
        }
        // The three medians are summed. If any photograph was not measured, the sum is NaN and
        // shows as a dash. No verdict is given: the goal only places the sum beside the start-up
        // time for the reader.
        double decoding = 0;
        for (const char* name : {"small", "big", "squares"})
            decoding += f_[std::string("jpeg_") + name + "_ms"].P();
        Row("decoding the three photographs (ms)", Fixed(decoding, 2), "", "",
            "small beside start-up (" + Fixed(f_["in_created_ms"].P(), 1) + " ms)", "");
    }

    // Section 1 explains both ways of measuring, then gives one table with the outside and inside
    // times from process start, the creation time alone and the callgrind counts.
    void Startup() {
        Text(R"(
## 1. Start-up

*Outside*: `bench_run` reads the monotonic clock, starts the unchanged program (`tafelflink`, or
the floor `tafel_floor`) and watches the X server: **mapped** is the moment the window manager has
mapped the main window and its frame; **painted** the moment the DAMAGE extension has reported
drawing over 90 % of the window's area after that. The program carries no hook for this.

*Inside*: the drivers `bench_tafel` and `bench_floor` start as `main.cpp` does (the application
object, `CreateForms()`, `Form1->ShowForm()`; for the floor its window) and note the time when the
first expose of the main window has been painted and handed to the X server, and after one round
trip to the server. All times are from the moment the runner started the process.

)");
        Head();
        RatioRow("main window mapped, outside", "out_mapped_ms", 1);
        RatioRow("main window painted, outside", "out_painted_ms", 1, 1.15);
        RatioRow("`main()` entered (dynamic loading)", "in_main_ms", 1);
        RatioRow("application object made", "in_app_ms", 1);
        RatioRow("all windows created", "in_created_ms", 1, 1.15);
        RatioRow("main window shown", "in_shown_ms", 1);
        RatioRow("main window painted, handed to X", "in_painted_ms", 1);
        RatioRow("main window painted, after a round trip", "in_painted_server_ms", 1, 1.15);
        RatioRow("creating the windows alone (`CreateForms()` / the floor's window)", "in_create_forms_ms",
                 2);
        ProfileRow("instructions from process start to the first paint, millions (callgrind, one run)",
                   "startup", "");
        // With a function name, ProfileRow reports how many times callgrind saw that function
        // called, not instructions.
        ProfileRow("font engines set up to the first paint (callgrind)", "startup",
                   "QFontconfigDatabase::setupFontEngine");
        ProfileRow("photographs decoded to the first paint (callgrind)", "startup", "tk::DecodeJpeg");
        Text(R"(
Where the program's start goes (`bench_tafel forms`: `CreateForms()`'s order, each window timed;
ms, median):

| TForm1 | TForm2 | TForm3 | TForm4 | TForm5 | ShowForm | to the first paint |
|---:|---:|---:|---:|---:|---:|---:|
| )");
        // The cells follow the header's column order, each from a key such as "forms_form1_ms".
        // The trailing "| " after each value closes the cell, so the row matches the seven-column
        // header.
        for (const char* key :
             {"form1_ms", "form2_ms", "form3_ms", "form4_ms", "form5_ms", "show_ms", "paint_ms"})
            r_ << Fixed(f_[std::string("forms_") + key].P(), 2) << " | ";
        // Per-run lists give the noise behind the medians. out_pid_matches is printed whole, one
        // entry per run.
        r_ << "\n\nPer run (program; floor):\n\n"
           << "- painted, outside: " << Program("out_painted_ms", 1) << "; " << Floor("out_painted_ms", 1)
           << "\n- ratio per run: " << List(f_["out_painted_ms"].Ratios(), 2)
           << "\n- all windows created, inside: " << Program("in_created_ms", 1) << "; "
           << Floor("in_created_ms", 1) << "\n- ratio per run: " << List(f_["in_created_ms"].Ratios(), 2)
           << "\n- the watched window was the started process's own (by `_NET_WM_PID`): "
           << Program("out_pid_matches", 0) << "; " << Floor("out_pid_matches", 0) << "\n";
    }

    // Section 2: the same outside/inside split, measured from the click on the first drill button
    // instead of from process start.
    void Opening() {
        Text(R"(
## 2. Opening the first drill

Work kept out of the start must not make the first drill slow to open. *Outside*, after the idle
stretch at the menu, `bench_run` clicks (XTEST) on the menu's first drill button and notes when
the window manager has mapped the drill window and when DAMAGE has reported it drawn over 90 % of
its area. *Inside*, `bench_tafel open` clicks the button half a second after the menu painted and
notes when the drill window's first expose has been painted and handed to the X server, and after
one round trip. The floor does the same with its second window, created hidden at its start like
the program's drill windows: a window of the drill window's size with a label and a picture of the
size of the largest photograph (made when first painted), shown by a click into the floor's
window. Under callgrind only the stretch from the click to the painted window is counted.

)");
        Head();
        RatioRow("click to the drill window mapped, outside", "out_open_mapped_ms", 1);
        RatioRow("click to the drill window painted, outside", "out_open_ms", 1, 1.5);
        RatioRow("click to the drill window painted, handed to X, inside", "in_open_ms", 1);
        RatioRow("click to the drill window painted, after a round trip, inside", "in_open_server_ms", 1,
                 1.5);
        RatioRow("processor time of the GUI thread from the click to the paint, inside (ms)",
                 "in_open_cpu_ms", 2);
        ProfileRow("instructions from the click to the painted window, millions (callgrind)", "open", "");
        ProfileRow("font engines set up from the click to the painted window (callgrind)", "open",
                   "QFontconfigDatabase::setupFontEngine");
        ProfileRow("photographs decoded from the click to the painted window (callgrind)", "open",
                   "tk::DecodeJpeg");
        // The two decoded flags are program-only figures, printed whole, one entry per run.
        r_ << "\nPer run (program; floor):\n\n"
           << "- painted, outside: " << Program("out_open_ms", 1) << "; " << Floor("out_open_ms", 1)
           << "\n- painted after a round trip, inside: " << Program("in_open_server_ms", 1) << "; "
           << Floor("in_open_server_ms", 1)
           << "\n- the drill window's photograph decoded before the click, and after the paint (1: yes): "
           << Program("in_open_decoded_before", 0) << "; " << Program("in_open_decoded_after", 0) << "\n";
    }

    // The drill count goes into the prose through the placeholder and into the per-run lines
    // directly, so both always name the same number.
    void Memory() {
        const std::string drills = std::to_string(o_.drills);
        Text(R"(
## 3. Memory

Resident memory (`VmRSS`) and its peak (`VmHWM`) from `/proc/PID/status`, outside: 2 s after the
main window painted, of the unchanged program and the floor. Inside: `bench_tafel drills {drills}`
runs {drills} drills back to back through the real windows, in turn of the three drill windows (a
click on the menu button, ten answers, the countdown run out by its timer's events, "Time over!"
answered, the evaluation closed), and notes the resident memory after each of a few drills.

)",
             {{"drills", drills}});
        Head();
        KbRow("resident at the main menu, outside (KiB)", "out_menu_VmRSS_kb");
        KbRow("peak at the main menu, outside (KiB)", "out_menu_VmHWM_kb");
        KbRow("resident at the main menu, inside the driver (KiB)", "mem_menu_VmRSS_kb");
        KbRow("peak at the main menu, inside the driver (KiB)", "mem_menu_VmHWM_kb");
        // Prefix for the last drill's figures, shared by the resident, peak, anonymous and heap
        // lines below.
        const std::string last = "mem_" + LastDrill();
        r_ << "\nInside the driver, program only (KiB, per run):\n\n"
           << "- after drill 1: " << Program("mem_drill1_VmRSS_kb", 0) << "\n"
           << "- after drill 10: " << Program("mem_drill10_VmRSS_kb", 0) << "\n"
           << "- after drill " << drills << ": " << Program(last + "_VmRSS_kb", 0) << "\n"
           << "- peak at the end: " << Program(last + "_VmHWM_kb", 0) << "\n"
           << "- anonymous memory after drill 10 and after drill " << drills << ": "
           << Program("mem_drill10_RssAnon_kb", 0) << "; " << Program(last + "_RssAnon_kb", 0)
           << "\n- heap in use (malloc) after drill 10 and after drill " << drills << ": "
           << Program("mem_drill10_heap_kb", 0) << "; " << Program(last + "_heap_kb", 0)
           << "\n- the allocator's arena at the end, and the resident memory after `malloc_trim`: "
           << Program("mem_end_arena_kb", 0) << "; " << Program("mem_trimmed_VmRSS_kb", 0)
           << "\n- the time that `malloc_trim(0)` takes there (ms): " << Program("mem_trim_ms", 3)
           << "\n- resident with the evaluation open, outside: " << Program("out_evaluation_VmRSS_kb", 0)
           << "\n";
    }

    // Section 4: the inside and outside idle figures. Rows without a floor counterpart use
    // ProgramRow, leaving the floor, ratio and goal cells empty.
    void Idle() {
        const std::string seconds = Seconds(o_.idleMs);
        Text(R"(
## 4. Idle cost

Over {seconds} s without input, 1 s (inside) or 2 s (outside) after the window came up. Inside,
the drivers count every timer event the application delivers (their own one timer that ends the
stretch left out) and read the processor time and context switches of the process; outside,
`bench_run` reads `/proc/PID/task/*/schedstat` and the context switches of every thread of the
unchanged program. The evaluation is reached inside by a drill whose countdown ran out, outside by
clicks (XTEST) on the menu's first drill button and the drill's "Zurück".

)",
             {{"seconds", seconds}});
        Head();
        RatioRow("timer events at the main menu, inside", "idle_menu_timer_events", 0);
        ProgramRow("timer events with the evaluation open, inside", "idle_evaluation_timer_events", 0);
        RatioRow("events of any kind at the main menu, inside", "idle_menu_events", 0);
        RatioRow("processor time at the main menu, inside (ms)", "idle_menu_cpu_ms", 3);
        ProgramRow("processor time with the evaluation open, inside (ms)", "idle_evaluation_cpu_ms", 3);
        RatioRow("processor time at the main menu, outside (ms)", "out_menu_cpu_ms", 3);
        ProgramRow("processor time with the evaluation open, outside (ms)", "out_evaluation_cpu_ms", 3);
        RatioRow("context switches at the main menu, outside", "out_menu_switches", 0);
        ProgramRow("context switches with the evaluation open, outside", "out_evaluation_switches", 0);
        // A place with no strace figures gets an empty Values, which CallsText prints as "0".
        const auto calls = [this](const char* where) {
            const auto it = m_.syscalls.find(where);
            return CallsText(it == m_.syscalls.end() ? Values() : it->second);
        };
        r_ << "\nSystem calls of all threads over " << seconds << " s (`strace -f -c`, one run): "
           << "program at the main menu " << calls("menu") << "; with the evaluation open "
           << calls("evaluation") << "; floor " << calls("floor") << ".\n";
        // Identical comment lines collected over the runs are counted, and each is printed once
        // with its count. std::map keeps them sorted by text, so the list's order does not depend
        // on the run order.
        if (!m_.idleComments.empty()) {
            r_ << "\nTimer events seen inside:\n\n";
            std::map<std::string, int> seen;
            for (const std::string& c : m_.idleComments)
                ++seen[c];
            for (const auto& [text, times] : seen)
                r_ << "- " << text << " (in " << times << " runs)\n";
        }
    }

    // Section 5: the per-answer figures of MeasureAnswers, including how often the GUI thread
    // slept or was preempted.
    void Latency() {
        Text(R"(
## 5. Answer latency

Inside, {answers} answers per run: the driver types an answer into the drill window (right and
wrong by turns, so the tick and the cross change places every time; a fresh drill every 100
answers, in turn of the three windows), lets every pending paint finish, reads the clock, sends
the Enter key event, and reads the clock again once the update that repainted the symbol, the
cleared answer field and the next task has been handed to the X server, and after one round trip
to it. The floor's "answer" is a key press on its button, whose handler shows a new number in its
label.

)",
             {{"answers", std::to_string(o_.answers)}});
        Head();
        RatioRow("first answer (ms)", "lat_first_ms", 3);
        RatioRow("median (ms)", "lat_median_ms", 3);
        RatioRow("99th percentile (ms)", "lat_p99_ms", 3);
        RatioRow("slowest (ms)", "lat_max_ms", 3);
        RatioRow("median, after the round trip (ms)", "lat_server_median_ms", 3);
        RatioRow("99th percentile, after the round trip (ms)", "lat_server_p99_ms", 3);
        RatioRow("processor time of the GUI thread per answer, median (ms)", "lat_cpu_median_ms", 3);
        RatioRow("processor time of the GUI thread per answer, 99th percentile (ms)", "lat_cpu_p99_ms", 3);
        RatioRow("answers during which the GUI thread slept (waited for the X server)", "lat_waited", 0);
        RatioRow("answers during which the GUI thread was preempted", "lat_preempted", 0);
        r_ << "\nPer run, 99th percentile (program; floor): " << Program("lat_p99_ms", 3) << "; "
           << Floor("lat_p99_ms", 3) << "\n";
    }

    // The heading is always written, so the section numbering stays fixed when the countdown was
    // skipped.
    void Countdown() {
        r_ << "\n## 6. Countdown accuracy\n\n";
        if (!o_.countdown) {
            r_ << "Not measured in this run.\n";
            return;
        }
        Text(
            R"(A real drill at its real interval: the driver clicks the menu's first drill button and notes the
time right after the window's activation handler has started the one-second timer; each of the 61
ticks is timed when its timer event is delivered, against that start plus k × 1000 ms (positive:
late). The floor runs a precise one-second QTimer the same way. Idle, and with a busy loop on the
other core (one run each; 61 s each).

| | worst tick error (ms) | last tick against 61 s (ms) | click to timer start (ms) |
|---|---:|---:|---:|
)");
        // Each countdown ran once, its figures filed as the program's.
        const char* const runs[] = {"program_idle", "floor_idle", "program_busy", "floor_busy"};
        // Each countdown ran once, so the median of its single value is that run's figure.
        const auto value = [this](const std::string& run, const std::string& name) {
            return f_["countdown_" + run + "_" + name].P();
        };
        for (const char* run : runs) {
            // A run whose worst-tick figure is missing (NaN) is listed as failed, with its other
            // cells left blank, and is skipped in the tick lists below.
            if (std::isnan(value(run, "worst_ms"))) {
                r_ << "| " << run << " | failed | | |\n";
                continue;
            }
            r_ << "| " << run << " | " << Fixed(value(run, "worst_ms"), 3) << " | "
               << Fixed(value(run, "last_ms"), 3) << " | " << Fixed(value(run, "start_bound_ms"), 3)
               << " |\n";
        }
        r_ << "\nEvery tick's error (ms):\n\n";
        for (const char* run : runs) {
            if (std::isnan(value(run, "worst_ms")))
                continue;
            // The keys tick1_ms to tick61_ms hold one error per tick. 61 matches the tick count
            // that MeasureCountdown requires before it emits anything.
            std::vector<double> ticks;
            for (int k = 1; k <= 61; ++k)
                ticks.push_back(value(run, "tick" + std::to_string(k) + "_ms"));
            r_ << "- " << run << ": " << List(ticks, 2) << "\n";
        }
    }

    // Section 7: per photograph, its size, the first decode and the median decode beside Qt's
    // reader, all from the "jpeg_" figures.
    void Photographs() {
        Text(R"(
## 7. Photographs

The three JPEG photographs are decoded with libjpeg (`tk::DecodeJpeg`) when each drill window is
first painted; at start only their headers are read. Median of 200 decodes each, run after run;
beside it, Qt's own JPEG reader on the same bytes.

| photograph | bytes | pixels | first decode (ms) | decode (ms) | Qt's reader (ms) |
|---|---:|---:|---:|---:|---:|
)");
        // The keys are built as "jpeg_<name>" plus a suffix. The file name in the first cell is
        // the same name with ".jpg" added.
        for (const char* name : {"small", "big", "squares"}) {
            const std::string p = std::string("jpeg_") + name;
            r_ << "| " << name << ".jpg | " << Fixed(f_[p + "_bytes"].P(), 0) << " | "
               << Fixed(f_[p + "_pixels"].P(), 0) << " | " << Fixed(f_[p + "_first_ms"].P(), 3) << " | "
               << Fixed(f_[p + "_ms"].P(), 3) << " | " << Fixed(f_[p + "_qt_ms"].P(), 3) << " |\n";
        }
    }

    // References, not copies: the options and the measurements must outlive the Writer.
    const Options& o_;
    const Measurements& m_;
    const Figures& f_;
    std::ostringstream r_;
};

} // namespace

// The only entry point. It builds a Writer as a temporary and returns the finished Markdown text.
std::string Report(const Options& o, const Measurements& m) {
    return Writer(o, m).Write();
}

} // namespace bench
