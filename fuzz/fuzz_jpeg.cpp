// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the JPEG decoding layer. Damaged, truncated and hostile input must
// give a null image; the sanitizers catch crashes, leaks and reads out of bounds.
//
// Debian's libjpeg carries no coverage instrumentation, so libFuzzer would see only our own thin
// layer and keep just the shortest inputs. Extra counters stand in: which markers an input holds,
// which marker follows which, and what came out of it (nothing, or a picture of which size), so
// inputs of new structure are kept and mutated further.

#include "jpeg.h"

#include <QByteArrayView>
#include <QImage>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t MarkerCounters = 256;
constexpr std::size_t PairCounters = 2048;
constexpr std::size_t ResultCounters = 1 + 14 * 14;

__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t
    extraCounters[MarkerCounters + PairCounters + ResultCounters];

void CountStructure(const std::uint8_t* data, std::size_t size) {
    unsigned previous = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (data[i] != 0xFF || data[i + 1] == 0x00 || data[i + 1] == 0xFF)
            continue;
        const unsigned marker = data[i + 1];
        extraCounters[marker] = 1;
        extraCounters[MarkerCounters + (previous * 251 + marker) % PairCounters] = 1;
        previous = marker;
        ++i;
    }
}

int SizeClass(int extent) {
    return std::min(13, int(std::bit_width(unsigned(extent))) - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CountStructure(data, size);
    const QImage image = tk::DecodeJpeg(QByteArrayView(data, qsizetype(size)));
    std::uint8_t* result = extraCounters + MarkerCounters + PairCounters;
    if (image.isNull()) {
        result[0] = 1;
        return 0;
    }
    // Whatever is accepted has the promised form and size.
    if (image.format() != QImage::Format_RGB32 || image.width() < 1 || image.height() < 1 ||
        image.width() > 8192 || image.height() > 8192) {
        std::fprintf(stderr, "DecodeJpeg returned a %dx%d image of format %d\n", image.width(),
                     image.height(), int(image.format()));
        std::abort();
    }
    result[1 + SizeClass(image.width()) * 14 + SizeClass(image.height())] = 1;
    return 0;
}
