// Writes small JPEG files into the folder given as argument, one for each way the decoder may
// take: baseline, progressive, greyscale, RGB components, restart markers, arithmetic coding,
// subsampling, CMYK (refused) and a truncated file (refused). Made with libjpeg's compressor.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct Seed {
    const char* name;
    int width;
    int height;
    J_COLOR_SPACE space;
    bool progressive = false;
    bool rgbComponents = false;
    bool arithmetic = false;
    int restartRows = 0;
    bool fullChroma = false;
    bool truncate = false;
};

std::vector<unsigned char> Encode(const Seed& seed) {
    const int components = seed.space == JCS_GRAYSCALE ? 1 : seed.space == JCS_CMYK ? 4 : 3;
    std::vector<unsigned char> pixels(std::size_t(seed.width) * seed.height * components);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3));

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(seed.width);
    info.image_height = JDIMENSION(seed.height);
    info.input_components = components;
    info.in_color_space = seed.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, TRUE);
    if (seed.rgbComponents)
        jpeg_set_colorspace(&info, JCS_RGB);
    if (seed.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = seed.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = seed.restartRows;
    if (seed.fullChroma && components == 3)
        for (int c = 0; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = pixels.data() + std::size_t(info.next_scanline) * seed.width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    if (seed.truncate)
        out.resize(out.size() / 2);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const Seed seeds[] = {
        {.name = "grey-1x1", .width = 1, .height = 1, .space = JCS_GRAYSCALE},
        {.name = "colour-9x7", .width = 9, .height = 7, .space = JCS_RGB},
        {.name = "colour-444-8x8", .width = 8, .height = 8, .space = JCS_RGB, .fullChroma = true},
        {.name = "progressive-17x13", .width = 17, .height = 13, .space = JCS_RGB, .progressive = true},
        {.name = "progressive-grey-16x16",
         .width = 16,
         .height = 16,
         .space = JCS_GRAYSCALE,
         .progressive = true},
        {.name = "rgb-components-8x8", .width = 8, .height = 8, .space = JCS_RGB, .rgbComponents = true},
        {.name = "restarts-32x32", .width = 32, .height = 32, .space = JCS_RGB, .restartRows = 1},
        {.name = "arithmetic-16x8", .width = 16, .height = 8, .space = JCS_RGB, .arithmetic = true},
        {.name = "cmyk-8x8", .width = 8, .height = 8, .space = JCS_CMYK},
        {.name = "truncated-32x32", .width = 32, .height = 32, .space = JCS_RGB, .truncate = true},
    };
    for (const Seed& seed : seeds) {
        const std::vector<unsigned char> bytes = Encode(seed);
        const std::string path = std::string(argv[1]) + "/" + seed.name + ".jpg";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
