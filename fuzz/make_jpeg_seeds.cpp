// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small JPEG files into the folder given as argument, one for each way the decoder may
// take: baseline, progressive, greyscale, RGB components, restart markers, arithmetic coding,
// subsampling, CMYK (refused) and a truncated file (refused). Made with libjpeg's compressor.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "jpegwriter.h"

namespace {

// One file to write: the name gets ".jpg" appended inside the target folder, width and height are
// in pixels, options go unchanged to jpegwriter::Encode, and truncate keeps only the first half of
// the encoded bytes.
struct Seed {
    const char* name;
    int width;
    int height;
    jpegwriter::Options options;
    bool truncate = false;
};

// Fills width*height*components bytes with a fixed pattern, so every run writes the same files.
// For example, byte 8 is (296 ^ 1) = 297, which is stored as 41.
std::vector<unsigned char> Encode(const Seed& seed) {
    const int components = jpegwriter::Components(seed.options.space);
    // Casting the width to std::size_t first makes the product be computed in size_t rather than
    // int.
    std::vector<unsigned char> pixels(std::size_t(seed.width) * seed.height * components);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3));
    // The row stride is width*components, so the rows are packed with no padding between them.
    std::vector<unsigned char> out =
        jpegwriter::Encode(pixels.data(), seed.width, seed.height, seed.width * components, seed.options);
    // Integer halving: 601 bytes become 300. This drops the end of the stream, including its
    // closing marker.
    if (seed.truncate)
        out.resize(out.size() / 2);
    return out;
}

} // namespace

// Takes exactly one argument, an existing folder, because fopen creates no directories. Exits with
// 2 on a usage error, 1 on the first write failure, and 0 once every seed is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Options fields that are not named keep their defaults. Designators must follow the
    // declaration order of the fields.
    const Seed seeds[] = {
        {.name = "grey-1x1", .width = 1, .height = 1, .options = {.space = JCS_GRAYSCALE, .quality = 75}},
        {.name = "colour-9x7", .width = 9, .height = 7, .options = {.quality = 75}},
        {.name = "colour-444-8x8", .width = 8, .height = 8, .options = {.quality = 75, .fullChroma = true}},
        {.name = "progressive-17x13",
         .width = 17,
         .height = 13,
         .options = {.quality = 75, .progressive = true}},
        {.name = "progressive-grey-16x16",
         .width = 16,
         .height = 16,
         .options = {.space = JCS_GRAYSCALE, .quality = 75, .progressive = true}},
        {.name = "rgb-components-8x8",
         .width = 8,
         .height = 8,
         .options = {.quality = 75, .rgbComponents = true}},
        {.name = "restarts-32x32", .width = 32, .height = 32, .options = {.quality = 75, .restartRows = 1}},
        {.name = "arithmetic-16x8", .width = 16, .height = 8, .options = {.quality = 75, .arithmetic = true}},
        {.name = "cmyk-8x8", .width = 8, .height = 8, .options = {.space = JCS_CMYK, .quality = 75}},
        {.name = "truncated-32x32", .width = 32, .height = 32, .options = {.quality = 75}, .truncate = true},
    };
    // Stops at the first failure. Files already written stay in the folder.
    for (const Seed& seed : seeds) {
        const std::vector<unsigned char> bytes = Encode(seed);
        const std::string path = std::string(argv[1]) + "/" + seed.name + ".jpg";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // A failed open, a short write or a failed close all count as failure. The close is
        // checked because buffered bytes are flushed there.
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
