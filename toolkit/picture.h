#pragma once

// The picture control: shows one image stretched to fill the whole control, or nothing at all,
// so that the parent's background shows through.

#include <QByteArrayView>
#include <QImage>
#include <QWidget>

namespace tk {

class Picture : public QWidget {
    Q_OBJECT

public:
    explicit Picture(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }

    // Decodes a JPEG photograph; on failure clears the picture and returns false.
    bool LoadJpeg(QByteArrayView data);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace tk
