// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

namespace tafel {

// Whole numbers uniformly distributed below a bound. The engines take one by reference, so
// tests can pass a fixed seed or a scripted sequence while the program uses its own.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in 0..bound-1; bound must be at least 1.
    virtual std::int32_t Below(std::int32_t bound) = 0;
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    std::int32_t Below(std::int32_t bound) override;

private:
    std::mt19937_64 generator_;
};

// The program's one generator, seeded once from the clock to the millisecond on first use.
RandomSource& ProgramRandom();

} // namespace tafel
