// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// JPEG decoding with libjpeg, called directly rather than through Qt's image plugins, so the
// program does not depend on which plugins are installed. Anything that is not a complete,
// undamaged 8-bit greyscale or colour picture of reasonable size is refused.

#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace tk {

// Returns an image in QImage::Format_RGB32, or a null image when the data is empty, damaged,
// truncated, larger than 8192 pixels on a side, or of a kind we do not show (CMYK, 12-bit).
QImage DecodeJpeg(QByteArrayView data);

// The picture's size as its header gives it, without decoding the picture itself; an empty size
// when the header alone is refused. A picture with a sound header may still fail to decode.
QSize JpegSize(QByteArrayView data);

} // namespace tk
