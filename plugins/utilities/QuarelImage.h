#pragma once
#include "CQuarelColor.h"
#include "CQuarelMaterial.h"
#include "CQuarelString.h"

#include <QStringList>
#include <map>

#include <QImage>
#include <QPainter>
#include <QRect>

namespace Quarel {

// Image utilities of the plug-ins.
class QuarelImage {
public:
    // createImage: 0 three bytes, 1 four bytes per pixel; getImageAsRawData:
    // 1 32-bit ARGB, 2 24-bit RGB with 4-byte rows.
    enum PixelFormat { PixelFormatRGB = 0, PixelFormatRGBA = 1, PixelFormatRGB24 = 2 };
    enum PixelDataType { PixelDataTypeUnsignedByte = 0 };
    enum ImageBelndMode { BlendOver = 0, BlendBehind = 1, BlendMultiply = 2 };
    enum enumMarkImageLocation { MarkTopLeft = 0, MarkBottomRight = 1, MarkTopRight = 2, MarkCentre = 3 };

    static void RegisterTexturePaths(QStringList& folders);
    static void RegisterTexturePath(QString& folder);
    // Looks for the texture's file on disk and points the texture at it.
    static void FixTexturePath(CQuarelTexture& texture);
    // The file's pixels in a buffer the caller frees with delete[], or null.
    static unsigned char* getImageAsRawData(const CQuarelString& file, PixelFormat format, int& height, int& width);
    static bool ConvertImage(const CQuarelString& source, const CQuarelString& target);
    static bool GetImageSizeAndResolution(const CQuarelString& file, int& width, int& height, int& dpiX, int& dpiY);
    static void ManipulateImage(const CQuarelString& source, const CQuarelString& target, int width, int height,
                                double opacity);
    static void ResizeImage(QImage& image, int width, int height);
    static void ResizeImage(const CQuarelString& source, const CQuarelString& target, int width, int height,
                            bool keepAspect, CQuarelColor background);
    static void ResizeImage(const CQuarelString& source, QImage& result, int width, int height, bool keepAspect,
                            CQuarelColor background);
    static void SetImageAlpha(QImage& image, double opacity);
    static QImage CombineImages(QImage base, QImage overlay, ImageBelndMode mode, bool scaleOverlay);
    static void AddBoarderToImage(QImage& image, int lineWidth, CQuarelColor colour);
    static QImage AddDefaultBorder(QImage image, QImage frame);
    static bool Flip(const CQuarelString& source, const CQuarelString& target, bool vertical);
    static int MaxPtexPolygonImageSize() { return 2048; }
    static void AddMarkToImage(QImage& image, QImage& mark, enumMarkImageLocation location);
    static CQuarelString CreateSingleColorImage(CQuarelColor colour, int width, int height);
    static CQuarelString CreateOpacityMap(const CQuarelString& source, CQuarelColor colour);
    static CQuarelString CreateOpacityMap(const CQuarelString& source, CQuarelColor colour,
                                          const CQuarelString& target);
    static bool HasAlpha(const CQuarelString& file);
    static CQuarelString ConvertHdrToPng(const CQuarelString& source, const CQuarelString& target);
    static CQuarelString GenerateNormalFromTexture(const CQuarelString& texture, CQuarelString& target);
    static bool IsAlphaChannelUsed(const CQuarelString& file);
    static bool SaveQImageWithXMPMetaData(const CQuarelString& file, int width, int height,
                                          const CQuarelString& format);

    // Writes a raw buffer of height x width pixels, rows tightly packed and
    // bottom row first (the toolkit's layout), as an upright image file
    // whose format follows the file's suffix. Nothing is written for a null
    // buffer, an empty size or an unknown pixel format.
    static void createImage(const unsigned char* pixels, int height, int width, const CQuarelString& file,
                            PixelDataType dataType, PixelFormat format);

    // Filters on images in memory. The two-image filters write the target
    // where both images have pixels.
    static void edgify(QImage* image);
    static QImage bloomed(QImage* source, int radius, int amount, int opacity, bool unused);
    static void brightness(QImage* source, QImage* target, int amount);
    static void greyScale(QImage* source, QImage* target);
    static void warm(QImage* source, QImage* target, int amount);
    static void cool(QImage* source, QImage* target, int amount);
    static void saturation(QImage* source, QImage* target, int amount);
    static void sharpen(QImage* source, QImage* target);

private:
    static QStringList texturePaths;
    static std::map<CQuarelString, CQuarelString> opacityMapMap;
};

// Luminance (0..255) of `count` 32-bit pixels.
void calcLuma(unsigned char* target, const QRgb* source, int count);
// An exponential blur of the area (clipped to the image) of a 32-bit image's
// copy; other formats come back unchanged.
QImage blurred(const QImage& image, const QRect& area, int radius);
// Every channel raised by `amount` and held to 0..255, alpha opaque.
QImage brightened(const QImage& image, int amount);
QImage composited(const QImage& base, const QImage& overlay, int opacity, QPainter::CompositionMode mode);

}  // namespace Quarel
