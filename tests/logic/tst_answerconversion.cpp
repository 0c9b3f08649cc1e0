// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answerconversion.h"

#include <gtest/gtest.h>

#include <string>

using tafel::ConversionError;
using tafel::ConvertAnswer;

// One accepted text and the value ConvertAnswer must return for it.
struct Valid {
    std::string text;
    std::int32_t value;
};

class ValidAnswer : public testing::TestWithParam<Valid> {};

// Runs once for each Valid entry below, each reported as its own test.
TEST_P(ValidAnswer, Converts) {
    EXPECT_EQ(ConvertAnswer(GetParam().text), GetParam().value);
}

// Covers each hex prefix, leading spaces, signs, and leading zeros beyond eight hex digits. It
// also covers both ends of the range, with "$80000000" and "$FFFFFFFF" showing the upper half read
// as negative.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ValidAnswer,
    testing::Values(Valid{"7", 7}, Valid{"   7", 7}, Valid{"+7", 7}, Valid{"-7", -7}, Valid{"0", 0},
                    Valid{"-0", 0}, Valid{"007", 7}, Valid{"$1C", 28}, Valid{"0x1C", 28}, Valid{"0X1c", 28},
                    Valid{"x1c", 28}, Valid{"X1C", 28}, Valid{"  $ff", 255}, Valid{"2147483647", 2147483647},
                    Valid{"-2147483648", INT32_MIN}, Valid{"+2147483647", 2147483647},
                    Valid{"000000000000000000000042", 42}, Valid{"$7FFFFFFF", 2147483647},
                    Valid{"$80000000", INT32_MIN}, Valid{"$FFFFFFFF", -1}, Valid{"0x00000000FFFFFFFE", -2}));

class InvalidAnswer : public testing::TestWithParam<std::string> {};

// FAIL returns from the test when nothing is thrown. An exception of another type leaves the catch
// and is reported by the framework.
TEST_P(InvalidAnswer, RaisesWithTheTextAsTyped) {
    const std::string& text = GetParam();
    try {
        ConvertAnswer(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.Message(), "'" + text + "' is not a valid integer value");
        EXPECT_EQ(error.Text(), text);
    }
}

// std::string("7\0", 2) keeps the NUL, which a plain literal would end at. The cases refuse
// trailing, inner and tab whitespace, signs combined with hex prefixes, and the fullwidth digit.
INSTANTIATE_TEST_SUITE_P(Syntax, InvalidAnswer,
                         testing::Values("7 ", "7a", "-", "+", "$", "0x", "x", " ", "   ", "7 7", "$-1",
                                         "$+1", "0x-1", "-$1", "+0x1", "--7", "+-7", "1e3", "1.5", "1,5",
                                         "\t7", "７", "2147483648", "-2147483649", "99999999999999999999",
                                         "$100000000", "0x1FFFFFFFF", "$G", "<b>7</b>", std::string("7\0", 2),
                                         "\xff\xfe"));

// The nines fail at the tenth digit without reading further. Zeros keep the decimal value at 0,
// and spaces are skipped one at a time, so both long inputs still give 5.
TEST(AnswerConversion, HugeTextRaisesWithoutCrashing) {
    const std::string digits(100000, '9');
    EXPECT_THROW(ConvertAnswer(digits), ConversionError);
    const std::string zeros = std::string(100000, '0') + "5";
    EXPECT_EQ(ConvertAnswer(zeros), 5);
    const std::string spaces = std::string(100000, ' ') + "5";
    EXPECT_EQ(ConvertAnswer(spaces), 5);
}
