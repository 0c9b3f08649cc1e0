// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg.h"

#include <QtGlobal>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tk {

namespace {

// 8192 × 8192 is 64 megapixels, 256 MB as RGB32: anything larger is hostile, not a photograph.
constexpr JDIMENSION kMaxSide = 8192;
// Progressive files keep all coefficients in memory; without a cap a small hostile file could
// ask for gigabytes.
constexpr long kMaxMemory = 512L * 1024 * 1024;
// A progressive file can repeat scans endlessly, each one costing a pass over the picture.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub; // first, so libjpeg's pointer to it is also a pointer to us
    std::jmp_buf jump;
};

// Everything libjpeg needs lives here, in the caller's frame, so that a longjmp out of libjpeg
// only ever unwinds the plain functions below and libjpeg's own frames.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg only warns about a truncated or corrupt stream and fills in grey; we refuse it.
void EmitMessage(j_common_ptr info, int level) {
    if (level < 0)
        ErrorExit(info);
}

void OutputMessage(j_common_ptr) {}

void CheckProgress(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        ErrorExit(info);
}

bool Supported(const jpeg_decompress_struct& info) {
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
        info.image_height > kMaxSide)
        return false;
    if (info.data_precision != 8)
        return false;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        return info.num_components == 1;
    case JCS_YCbCr:
    case JCS_RGB:
        return info.num_components == 3;
    default:
        return false;
    }
}

// The two functions that call setjmp own no objects with destructors: longjmp would skip them.

bool ReadHeader(Decoder* d, const unsigned char* data, unsigned long size) {
    if (setjmp(d->errors.jump))
        return false;
    jpeg_create_decompress(&d->info);
    d->info.mem->max_memory_to_use = kMaxMemory;
    d->info.progress = &d->progress;
    jpeg_mem_src(&d->info, data, size);
    if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!Supported(d->info))
        return false;
    // Bytes in memory as RGB32 stores them: 0xffRRGGBB in native order.
    d->info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    return true;
}

bool ReadPixels(Decoder* d, unsigned char* bits, qsizetype bytesPerLine) {
    if (setjmp(d->errors.jump))
        return false;
    jpeg_start_decompress(&d->info);
    // The image was made from the header's size; anything else would write outside it.
    if (d->info.output_components != 4 || d->info.output_width != d->info.image_width ||
        d->info.output_height != d->info.image_height)
        return false;
    while (d->info.output_scanline < d->info.output_height) {
        JSAMPROW row = bits + qsizetype(d->info.output_scanline) * bytesPerLine;
        if (jpeg_read_scanlines(&d->info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&d->info);
    return true;
}

// Reads the header and, when it is sound, hands the decoder to `then`; the decoder is destroyed
// after, whatever happened.
template <typename Result, typename Then> Result WithHeader(QByteArrayView data, Then then) {
    if (data.isEmpty())
        return {};
    Decoder d;
    d.info.err = jpeg_std_error(&d.errors.pub);
    d.errors.pub.error_exit = ErrorExit;
    d.errors.pub.emit_message = EmitMessage;
    d.errors.pub.output_message = OutputMessage;
    d.progress.progress_monitor = CheckProgress;
    Result result{};
    if (ReadHeader(&d, reinterpret_cast<const unsigned char*>(data.data()),
                   static_cast<unsigned long>(data.size())))
        result = then(d);
    jpeg_destroy_decompress(&d.info);
    return result;
}

} // namespace

QImage DecodeJpeg(QByteArrayView data) {
    return WithHeader<QImage>(data, [](Decoder& d) {
        QImage image(int(d.info.image_width), int(d.info.image_height), QImage::Format_RGB32);
        if (image.isNull() || !ReadPixels(&d, image.bits(), image.bytesPerLine()))
            return QImage();
        return image;
    });
}

QSize JpegSize(QByteArrayView data) {
    return WithHeader<QSize>(
        data, [](Decoder& d) { return QSize(int(d.info.image_width), int(d.info.image_height)); });
}

} // namespace tk
