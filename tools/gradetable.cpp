// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the table of docs/guide.md that tells which number of right answers gives which grade in
// each drill, from the grading itself, so the guide cannot drift from the program:
//   tafel_gradetable                    prints the table
//   tafel_gradetable --write FILE       puts it into FILE between the two markers
//   tafel_gradetable --check FILE       exits 1 when FILE holds another table
#include "drillengine.h"
#include "grading.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string Begin = "<!-- grade table: begin (written by tools/gradetable.cpp; do not edit) -->\n";
const std::string End = "<!-- grade table: end -->\n";

struct Drill {
    tafel::DrillModeId mode;
    const char* name;
};
constexpr Drill Drills[] = {{tafel::DrillModeId::SmallTable, "kleines Einmaleins"},
                            {tafel::DrillModeId::BigTable, "großes Einmaleins"},
                            {tafel::DrillModeId::Squares, "Quadratzahlen"}};

// Far beyond what a child answers in a minute: the best grade's band starts well below it.
constexpr std::int32_t Enough = 1000;

std::string Grade(tafel::DrillModeId mode, std::int32_t right) {
    return tafel::GradeForScore(tafel::ComputeScore(mode, right));
}

// The right answers that give the grade in the drill: "34 bis 36", "16", "37 und mehr".
std::string Band(tafel::DrillModeId mode, const std::string& grade) {
    std::int32_t low = -1;
    std::int32_t high = -1;
    for (std::int32_t right = 0; right <= Enough; ++right) {
        if (Grade(mode, right) == grade) {
            if (low < 0)
                low = right;
            high = right;
        }
    }
    if (low < 0)
        return "–";
    if (high == Enough)
        return std::to_string(low) + " und mehr";
    if (low == high)
        return std::to_string(low);
    return std::to_string(low) + " bis " + std::to_string(high);
}

std::string Table() {
    // The grades best first, as they come when the right answers fall.
    std::vector<std::string> grades;
    for (const Drill& drill : Drills)
        for (std::int32_t right = Enough; right >= 0; --right) {
            const std::string grade = Grade(drill.mode, right);
            bool known = false;
            for (const std::string& g : grades)
                known = known || g == grade;
            if (!known)
                grades.push_back(grade);
        }
    std::string table = "| Note |";
    for (const Drill& drill : Drills)
        table += std::string(" ") + drill.name + " |";
    table += "\n|---|";
    for (std::size_t i = 0; i < std::size(Drills); ++i)
        table += "---|";
    table += "\n";
    for (const std::string& grade : grades) {
        table += "| " + grade + " |";
        for (const Drill& drill : Drills)
            table += " " + Band(drill.mode, grade) + " |";
        table += "\n";
    }
    return table;
}

bool Read(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return bool(in);
}

// Where the table stands in the text: from after the begin marker to the end marker.
bool Find(const std::string& text, std::size_t& from, std::size_t& to) {
    const std::size_t begin = text.find(Begin);
    if (begin == std::string::npos)
        return false;
    from = begin + Begin.size();
    to = text.find(End, from);
    return to != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    const std::string table = Table();
    if (argc == 1) {
        std::fputs(table.c_str(), stdout);
        return 0;
    }
    const std::string_view action = argv[1];
    if (argc != 3 || (action != "--check" && action != "--write")) {
        std::fputs("usage: tafel_gradetable [--check FILE | --write FILE]\n", stderr);
        return 2;
    }
    const char* path = argv[2];
    std::string text;
    std::size_t from = 0;
    std::size_t to = 0;
    if (!Read(path, text) || !Find(text, from, to)) {
        std::fprintf(stderr, "%s: no grade table between the markers\n%s%s", path, Begin.c_str(),
                     End.c_str());
        return 1;
    }
    if (action == "--check") {
        if (text.compare(from, to - from, table) == 0) {
            std::printf("%s: the grade table agrees with the grading\n", path);
            return 0;
        }
        std::fprintf(stderr,
                     "%s holds:\n%s\nThe grading gives:\n%s\nWrite it anew: tafel_gradetable --write %s\n",
                     path, text.substr(from, to - from).c_str(), table.c_str(), path);
        return 1;
    }
    text.replace(from, to - from, table);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", path);
        return 1;
    }
    return 0;
}
