// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures that tst_jpeg and tst_picture decode, made with libjpeg's own compressor, so the
// tests need no image files of their own.

#include "jpegwriter.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdlib>
#include <vector>

namespace jpegfixture {

enum class Layout { Baseline, Progressive, RgbComponents };

inline QByteArray Encode(const QImage& source, J_COLOR_SPACE space, Layout layout = Layout::Baseline) {
    QImage pixels;
    switch (space) {
    case JCS_GRAYSCALE:
        pixels = source.convertToFormat(QImage::Format_Grayscale8);
        break;
    case JCS_CMYK: // the RGBA bytes serve as C, M, Y, K
        pixels = source.convertToFormat(QImage::Format_RGBA8888);
        break;
    default:
        pixels = source.convertToFormat(QImage::Format_RGB888);
        break;
    }
    const std::vector<unsigned char> jpeg =
        jpegwriter::Encode(pixels.constBits(), pixels.width(), pixels.height(), int(pixels.bytesPerLine()),
                           {.space = space,
                            .quality = 90,
                            .progressive = layout == Layout::Progressive,
                            .rgbComponents = layout == Layout::RgbComponents});
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size()));
}

// Left half one colour, right half another: shows both that pixels land and where they land.
inline QImage TwoColours(QSize size, QColor left, QColor right) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, left);
    return image;
}

const QColor kRed(220, 30, 40);
const QColor kBlue(30, 60, 200);

inline QByteArray Fixture() {
    return Encode(TwoColours({32, 16}, kRed, kBlue), JCS_RGB);
}

inline bool Near(QColor actual, QColor expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace jpegfixture
