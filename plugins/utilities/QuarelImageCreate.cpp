#include "CQuarelConvert.h"
#include "QuarelImage.h"

#include <QImage>

namespace Quarel {

void QuarelImage::createImage(const unsigned char* pixels, int height, int width, const CQuarelString& file,
                              PixelDataType, PixelFormat format) {
    if (!pixels || height <= 0 || width <= 0) return;
    const QString path = CQuarelConvert::CQuarelStringToQString(file);
    // Rows are tightly packed: the stride is given, as Qt's default of
    // 4-byte rows would read past the end of a three-byte buffer.
    if (format == PixelFormatRGBA) {
        QImage view(pixels, width, height, width * 4, QImage::Format_ARGB32);
        view.rgbSwapped().mirrored(false, true).save(path);
    } else if (format == PixelFormatRGB) {
        QImage view(pixels, width, height, width * 3, QImage::Format_RGB888);
        view.mirrored(false, true).save(path);
    }
}

}  // namespace Quarel
