// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answerconversion.h"

#include <charconv>

namespace tafel {

// text_ is declared before message_, so it is already built when message_ uses it. shown_ replaces
// each NUL with the three UTF-8 bytes of U+2400.
ConversionError::ConversionError(std::string_view text)
    : text_(text), message_("'" + text_ + "' is not a valid integer value") {
    // Only a lower bound: each NUL adds two bytes beyond the message size.
    shown_.reserve(message_.size());
    for (char c : message_) {
        if (c == '\0')
            shown_ += "\xE2\x90\x80";
        else
            shown_ += c;
    }
}

namespace {

// Returns 0..15 for a hex digit of either case, and -1 for anything else.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Leading zeros keep value at 0, so any number of them is accepted, as in "00000000FFFFFFFE". The
// final cast wraps the upper half, so 0xFFFFFFFE becomes -2.
bool ReadHex(std::string_view digits, std::int32_t& out) {
    if (digits.empty())
        return false;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        // Checked before the shift: once value exceeds 0x0FFFFFFF, a further digit would push bits
        // out of 32. After "FFFFFFFF", a ninth digit fails.
        if (d < 0 || value > 0x0FFFFFFFu)
            return false;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

// The limit is one larger for a negative sign, so "-2147483648" fits. value never exceeds
// 2147483648 before the next multiply, so 64 bits cannot overflow.
bool ReadDecimal(std::string_view text, std::int32_t& out) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    // Accumulate the magnitude in 64 bits; stop as soon as it leaves the 32-bit range.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > limit)
            return false;
    }
    out = static_cast<std::int32_t>(negative ? -value : value);
    return true;
}

} // namespace

// Only spaces are skipped; a tab is an error. The error carries the original text, including its
// leading spaces.
std::int32_t ConvertAnswer(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);

    std::int32_t value = 0;
    bool ok = false;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        ok = ReadHex(rest.substr(1), value);
    else if (rest.starts_with("0x") || rest.starts_with("0X"))
        ok = ReadHex(rest.substr(2), value);
    else
        ok = ReadDecimal(rest, value);
    if (!ok)
        throw ConversionError(text);
    return value;
}

// 24 chars hold any int64, at most 20 with the sign, so to_chars cannot fail here.
std::string DecimalText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace tafel
