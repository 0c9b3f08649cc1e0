// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace tafel {

// Raised for an answer text that is not a whole number. The message holds the text as typed.
class ConversionError : public std::exception {
public:
    explicit ConversionError(std::string_view text);
    // The message as a C string, which cannot hold a NUL character: each one shows as the
    // symbol for it, U+2400, instead of ending the message early.
    const char* what() const noexcept override { return shown_.c_str(); }
    // The whole message, also when the typed text holds a NUL character.
    const std::string& Message() const { return message_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::string message_;
    std::string shown_;
};

// Leading spaces, then either an optional sign and decimal digits in the 32-bit range, or a
// hexadecimal number behind "$", "x", "X", "0x" or "0X" that fits in 32 bits (the upper half
// read as negative). Nothing may follow. Throws ConversionError otherwise.
std::int32_t ConvertAnswer(std::string_view text);

// Plain decimal text of a whole number, independent of the C library's locale.
std::string DecimalText(std::int64_t value);

} // namespace tafel
