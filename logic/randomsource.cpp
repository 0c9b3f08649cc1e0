// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "randomsource.h"

#include <chrono>

namespace tafel {

SeededRandom::SeededRandom(std::uint64_t seed) : generator_(seed) {}

// Any bound of 1 or less returns 0 without drawing. limit is max minus 2^64 mod range, so the
// count of values 0..limit is a multiple of range. For range 8, nothing is rejected.
std::int32_t SeededRandom::Below(std::int32_t bound) {
    if (bound <= 1)
        return 0;
    // Rejection sampling keeps the draw free of modulo bias.
    const std::uint64_t range = static_cast<std::uint64_t>(bound);
    const std::uint64_t limit = generator_.max() - (generator_.max() - range + 1) % range;
    std::uint64_t value = generator_();
    while (value > limit)
        value = generator_();
    return static_cast<std::int32_t>(value % range);
}

// The generator is built once, on the first call, and that initialisation is thread-safe. Two
// program starts in the same millisecond draw the same sequence.
RandomSource& ProgramRandom() {
    static SeededRandom random([] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }());
    return random;
}

} // namespace tafel
