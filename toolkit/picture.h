// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The picture control: shows one image stretched to fill the whole control, or nothing at all,
// so that the parent's background shows through. A JPEG photograph is kept as its bytes and
// decoded when it is first painted (or asked for), so windows not opened yet hold no pixels.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QWidget>

namespace tk {

class Picture : public QWidget {
    Q_OBJECT

public:
    explicit Picture(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    // The image shown; a JPEG not decoded yet is decoded here.
    const QImage& Image() const;

    // Takes a JPEG photograph, to be decoded when it is first needed. Returns false, and clears
    // the picture, when its header is refused at once; a photograph whose data turns out damaged
    // when it is decoded shows nothing.
    bool LoadJpeg(QByteArrayView data);

    // For the benchmarks and tests: whether the photograph has been decoded (or an image set).
    bool Decoded() const { return jpeg_.isEmpty(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Decode() const;

    mutable QImage image_;
    mutable QByteArray jpeg_; // the photograph still to decode; empty once decoded
};

} // namespace tk
