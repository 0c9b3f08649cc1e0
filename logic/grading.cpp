// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading.h"

#include "answerconversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace tafel {

// The sum is taken in 64 bits. With zero tasks the function returns before FormatRate, which needs
// tasks above 0, and Score stays 0.0.
DrillEvaluation EvaluateDrill(DrillModeId drillMode, std::int32_t rightCount, std::int32_t wrongCount,
                              std::string_view decimalSeparator) {
    DrillEvaluation evaluation;
    evaluation.Tasks = std::int64_t{rightCount} + wrongCount;
    if (evaluation.Tasks == 0) {
        // Built char by char: GCC 12 at -O3 warns falsely (-Wrestrict) on assigning short literals.
        for (std::string* text :
             {&evaluation.TasksText, &evaluation.RightText, &evaluation.WrongText, &evaluation.RateText})
            text->assign(1, '0');
        evaluation.GradeText.assign(1, '-');
        return evaluation;
    }
    evaluation.TasksText = DecimalText(evaluation.Tasks);
    evaluation.RightText = DecimalText(rightCount);
    evaluation.WrongText = DecimalText(wrongCount);
    evaluation.RateText = FormatRate(rightCount, evaluation.Tasks, decimalSeparator);
    evaluation.Score = ComputeScore(drillMode, rightCount);
    evaluation.GradeText = GradeForScore(evaluation.Score);
    return evaluation;
}

// Each right answer scores 0.6 in SmallTable and Squares, and 1.2 in BigTable. For example, 30
// right in SmallTable gives 18.0.
double ComputeScore(DrillModeId drillMode, std::int32_t rightCount) {
    switch (drillMode) {
    case DrillModeId::SmallTable:
    case DrillModeId::Squares:
        return static_cast<double>(rightCount) * 36.0 / 60.0;
    case DrillModeId::BigTable:
        return static_cast<double>(rightCount) * 72.0 / 60.0;
    case DrillModeId::None:
        break;
    }
    return 0.0;
}

// Bands run from high to low, and every threshold the score does not exceed overwrites the grade,
// so the lowest such band wins. 18.0 passes 20 ("2") and 18 ("2/3"), then stops changing: "2/3".
// 22.0 gives "1/2", and 3 gives "6".
std::string GradeForScore(double score) {
    static constexpr std::array<std::pair<int, const char*>, 9> Bands{{{20, "2"},
                                                                       {18, "2/3"},
                                                                       {16, "3"},
                                                                       {14, "3/4"},
                                                                       {12, "4"},
                                                                       {10, "4/5"},
                                                                       {8, "5"},
                                                                       {6, "5/6"},
                                                                       {4, "6"}}};
    std::string grade = score > 22 ? "1" : "1/2";
    for (const auto& [threshold, text] : Bands) {
        if (!(score > threshold))
            grade = text;
    }
    return grade;
}

std::string FormatRate(std::int64_t rightCount, std::int64_t tasks, std::string_view decimalSeparator) {
    // rightCount*100 is computed in int64, so 32-bit counts cannot overflow it.
    const double rate = static_cast<double>(rightCount * 100) / static_cast<double>(tasks);

    // The first 18 significant digits, rounded to nearest, and the exponent E with
    // rate = 0.d1d2...d18 * 10^E. std::to_chars ignores the C library's locale.
    std::string digits;
    int exponent = 0;
    // A rate of 0 leaves digits empty, which later prints as "0" + separator + "00 %".
    if (rate != 0.0) {
        char buffer[64];
        // Precision 17 in scientific form gives 18 significant digits, such as
        // "9.87654320987654316e+01". That reads as digits "987654320987654316" with power 1, so
        // exponent 2.
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::scientific, 17);
        const std::string_view text(buffer, result.ptr);
        const auto e = text.find('e');
        for (char c : text.substr(0, e))
            if (c != '.')
                digits += c;
        int power = 0;
        // from_chars accepts no leading '+', so it is skipped; a '-' is parsed with the number.
        std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), power);
        exponent = power + 1;
    }

    // Keep at most three significant digits and at most two decimals, halves rounded up.
    const int kept = std::min(exponent + 2, 3);
    // kept counts the digits before the point plus two decimals, capped at three. exponent 2 keeps
    // 3 digits, and exponent -2 keeps 0. A negative kept means the rate lies below 0.005 and
    // prints as zeros.
    if (kept < 0 || digits.empty()) {
        digits.clear();
    } else {
        // Rounding looks only at the single next digit of the 18-digit expansion.
        const bool roundUp = static_cast<int>(digits.size()) > kept && digits[kept] >= '5';
        digits.resize(kept);
        // A carry through all nines becomes "1" one place higher. For 99.999: "999" becomes "1",
        // exponent 3, giving "100" + separator + "00 %". For 0.005: digits "5", kept 0, giving "1"
        // with exponent -1, which prints "0.01 %".
        if (roundUp) {
            int i = kept - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.assign(1, '1');
                ++exponent;
            }
        }
    }

    // Positions past the kept digits read as '0', so 98.8 prints as "98" + separator + "80 %".
    auto digitAt = [&digits](int index) {
        return index < static_cast<int>(digits.size()) ? digits[index] : '0';
    };
    std::string out;
    int next = 0;
    // Below 1 the integer part is a single "0".
    if (exponent <= 0) {
        out.push_back('0');
    } else {
        for (; next < exponent; ++next)
            out += digitAt(next);
    }
    out += decimalSeparator;
    // With a negative exponent, the first -exponent decimals are zeros before any kept digit.
    // exponent -1 gives "0", then digit 0.
    for (int place = 0; place < 2; ++place) {
        if (exponent < 0 && place < -exponent)
            out += '0';
        else
            out += digitAt(next++);
    }
    out += " %";
    return out;
}

} // namespace tafel
