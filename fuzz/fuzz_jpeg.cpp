// Feeds arbitrary bytes to the JPEG decoding layer. Damaged, truncated and hostile input must
// give a null image; the sanitizers catch crashes, leaks and reads out of bounds.

#include "jpeg.h"

#include <QByteArrayView>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QImage image = tk::DecodeJpeg(QByteArrayView(data, qsizetype(size)));
    if (image.isNull())
        return 0;
    // Whatever is accepted has the promised form and size.
    if (image.format() != QImage::Format_RGB32 || image.width() < 1 || image.height() < 1 ||
        image.width() > 8192 || image.height() > 8192) {
        std::fprintf(stderr, "DecodeJpeg returned a %dx%d image of format %d\n", image.width(),
                     image.height(), int(image.format()));
        std::abort();
    }
    return 0;
}
