// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Checks ConvertAnswer against a second implementation of the same rules, written as plainly as
// possible and in another way: leading zeros are dropped and the remaining digits compared with
// the limits as text, so no arithmetic can overflow. Any disagreement aborts.

#include "answerconversion.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}

bool IsHex(char c) {
    return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view DropLeadingZeros(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// Digit strings without leading zeros: the longer one is larger, equal lengths compare as text.
bool NotAbove(std::string_view digits, std::string_view limit) {
    return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

std::optional<std::int32_t> ReferenceDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (!IsDecimal(c))
            return std::nullopt;
    const std::string_view digits = DropLeadingZeros(text);
    if (!NotAbove(digits, negative ? "2147483648" : "2147483647"))
        return std::nullopt;
    const long long magnitude = std::stoll(std::string(digits));
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::int32_t> ReferenceHex(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (!IsHex(c))
            return std::nullopt;
    const std::string_view digits = DropLeadingZeros(text);
    if (digits.size() > 8)
        return std::nullopt;
    const unsigned long bits = std::stoul(std::string(digits), nullptr, 16);
    // The upper half of the 32-bit range reads as negative.
    const long long value =
        bits >= 0x80000000UL ? static_cast<long long>(bits) - 0x100000000LL : static_cast<long long>(bits);
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> Reference(std::string_view text) {
    std::size_t spaces = 0;
    while (spaces < text.size() && text[spaces] == ' ')
        ++spaces;
    text.remove_prefix(spaces);
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"})
        if (text.substr(0, prefix.size()) == prefix)
            return ReferenceHex(text.substr(prefix.size()));
    return ReferenceDecimal(text);
}

[[noreturn]] void Disagree(std::string_view input, const char* what) {
    std::fprintf(stderr, "ConvertAnswer disagrees with the reference (%s) on %zu bytes\n", what,
                 input.size());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = Reference(input);
    std::optional<std::int32_t> actual;
    try {
        actual = tafel::ConvertAnswer(input);
    } catch (const tafel::ConversionError& error) {
        if (error.Text() != input)
            Disagree(input, "error text");
        const std::string message = "'" + std::string(input) + "' is not a valid integer value";
        if (error.Message() != message)
            Disagree(input, "error message");
        // what() is a C string: the same message with each NUL shown as U+2400.
        std::string shown;
        for (char c : message)
            shown += c == '\0' ? std::string("\xE2\x90\x80") : std::string(1, c);
        if (shown != error.what())
            Disagree(input, "what()");
    }
    if (actual != expected)
        Disagree(input, actual && expected ? "another value"
                        : actual           ? "accepted a text the reference refuses"
                                           : "refused a text the reference accepts");
    // Every accepted value comes back unchanged through its own decimal text.
    if (actual && tafel::ConvertAnswer(tafel::DecimalText(*actual)) != *actual)
        Disagree(input, "decimal text round trip");
    return 0;
}
