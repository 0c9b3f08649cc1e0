// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegwriter.h"

#include <cstdlib>

namespace jpegwriter {

// Grayscale gives 1, CMYK 4 and every other space 3; Encode uses this both as input_components and
// to decide whether fullChroma applies.
int Components(J_COLOR_SPACE space) {
    return space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
}

std::vector<unsigned char> Encode(const unsigned char* pixels, int width, int height, int stride,
                                  const Options& options) {
    const int components = Components(options.space);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = options.space;
    // jpeg_set_defaults picks the stored colour space and sampling from in_color_space, so it must
    // come after that field is set; the option lines after it then override those defaults.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    info.optimize_coding = options.optimizeCoding ? TRUE : FALSE;
    if (options.rgbComponents)
        jpeg_set_colorspace(&info, JCS_RGB);
    if (options.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = options.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = options.restartRows;
    // Setting every factor to 1 stores Cb and Cr at full resolution instead of the default 2x2
    // luma sampling; only three-component input is touched.
    if (options.fullChroma && components == 3)
        for (int c = 0; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are taken stride bytes apart, so padded rows work; the cast is needed only because
        // JSAMPROW is a non-const pointer.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + std::size_t(info.next_scanline) * std::size_t(stride));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated buffer with malloc during compression, so it is copied out and
    // released with free.
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace jpegwriter
