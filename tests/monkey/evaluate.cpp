// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation the drill logic gives for a mode and two counts, for the monkey's check of what
// the evaluation window shows. Reads "MODE RIGHT WRONG" lines, writes "TASKS|RIGHT|WRONG|RATE|GRADE"
// lines, with "." as the decimal separator.
#include "grading.h"

#include <cstdint>
#include <iostream>
#include <string>

int main() {
    std::int32_t mode = 0;
    std::int32_t right = 0;
    std::int32_t wrong = 0;
    while (std::cin >> mode >> right >> wrong) {
        // The mode comes as its number, as the drill results store it.
        const tafel::DrillEvaluation e =
            tafel::EvaluateDrill(static_cast<tafel::DrillModeId>(mode), right, wrong, ".");
        std::cout << e.TasksText << '|' << e.RightText << '|' << e.WrongText << '|' << e.RateText << '|'
                  << e.GradeText << std::endl;
    }
    return 0;
}
