// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one JPEG writer of the tree, on libjpeg's compressor: the photographs, the fuzz seeds and
// the decoder's test fixtures are all made with it. Only for tools and tests: libjpeg's default
// error handler, which prints and exits, is all they need.

#include <cstdio>

#include <jpeglib.h>

#include <vector>

namespace jpegwriter {

struct Options {
    J_COLOR_SPACE space = JCS_RGB; // of the pixels given: JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
    int quality = 85;
    bool optimizeCoding = false;
    bool progressive = false;
    bool rgbComponents = false; // store R, G, B instead of the usual YCbCr
    bool arithmetic = false;
    int restartRows = 0;
    bool fullChroma = false; // no chroma subsampling
};

int Components(J_COLOR_SPACE space);

// pixels: height rows of `stride` bytes, each row width * Components(options.space) bytes long.
std::vector<unsigned char> Encode(const unsigned char* pixels, int width, int height, int stride,
                                  const Options& options);

} // namespace jpegwriter
