// Reading, converting, resizing and combining images with Qt.
#include "CQuarelConvert.h"
#include "CQuarelFile.h"
#include "QuarelImage.h"
#include "QuarelTruncate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace Quarel {

// Locates texture files and reads, converts, resizes, blends and derives images with Qt. Most
// file-based methods load a QImage, draw or compute a new one and save it. FixTexturePath searches
// the folders that the two Register methods store in texturePaths, in list order. The lists and
// maps are static and shared by all callers, without a lock.
QStringList QuarelImage::texturePaths;
// From source path to the path of its opacity map, keyed by the source path alone. The
// CreateOpacityMap without a target fills and reads it.
std::map<CQuarelString, CQuarelString> QuarelImage::opacityMapMap;

namespace {

QString q(const CQuarelString& s) { return CQuarelConvert::CQuarelStringToQString(s); }
CQuarelString h(const QString& s) { return CQuarelConvert::QStringToCQuarelString(s); }

// A colour channel given as a fraction, as a byte.
int byteOf(double fraction) { return TruncateToInt(fraction * 255); }

// A new QImage has undefined pixels, so the canvas must be filled before anything is blended onto
// it.
QImage transparentCanvas(const QSize& size) {
    QImage canvas(size, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The extension is given without its dot: "a/b.tif" with "png" becomes "a/b.png".
CQuarelString withExtension(const CQuarelString& path, const char* extension) {
    return path.RemoveExt() + CQuarelString((std::string(".") + extension).c_str());
}

}  // namespace

// Replaces the whole list, dropping folders registered earlier, whereas RegisterTexturePath
// appends one.
void QuarelImage::RegisterTexturePaths(QStringList& folders) { texturePaths = folders; }

void QuarelImage::RegisterTexturePath(QString& folder) {
    // Folders that differ only in case count as the same, and the first spelling is kept.
    if (!texturePaths.contains(folder, Qt::CaseInsensitive)) texturePaths << folder;
}

// Tries the name as it stands, then the texture's full name, then its folder with the bare file
// name, then the registered folders. The first hit wins; if there is none, the texture is left as
// it was.
void QuarelImage::FixTexturePath(CQuarelTexture& texture) {
    const CQuarelString original = texture.Filename();
    if (original.IsEmpty()) return;
    const CQuarelString name = original.ReplaceSlashWithSystemSlash();
    if (QFile::exists(q(name))) {
        texture.SetFilename(name);
        texture.SetFolder(CQuarelString());
        return;
    }
    const CQuarelString full = texture.FullFilename(false);
    if (QFile::exists(q(full))) {
        texture.SetFilename(name);
        texture.SetFolder(full.Path().ReplaceSlashWithSystemSlash());
        return;
    }
    const CQuarelString beside = texture.Folder().CD(name.RemovePath());
    if (!texture.Folder().IsEmpty() && QFile::exists(q(beside))) {
        // Only the file name changes: the folder already set is the one where the file was found.
        texture.SetFilename(name.RemovePath());
        return;
    }
    // One leading separator is dropped, since the name is appended to a folder that ends in one.
    QString relative = q(name);
    if (relative.startsWith('/') || relative.startsWith('\\')) relative.remove(0, 1);
    // A name that climbs out (a ".." part) is not looked for in the
    // registered folders: it would reach files outside them.
    for (const QString& part : relative.split(QRegExp("[/\\\\]")))
        if (part == "..") return;
    // The folder is a copy, so adding a slash does not alter the registered list. "/tex" with
    // "wood/oak.png" is tested as "/tex/wood/oak.png".
    for (QString folder : texturePaths) {
        if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
        if (!QFile::exists(folder + relative)) continue;
        texture.SetRuntimeFilename(CQuarelString());
        texture.SetFilename(original.ReplaceSlashWithSystemSlash());
        texture.SetFolder(h(folder).ReplaceSlashWithSystemSlash());
        return;
    }
}

unsigned char* QuarelImage::getImageAsRawData(const CQuarelString& file, PixelFormat format, int& height, int& width) {
    QImage image(q(file));
    // Both sizes are set even when null is returned; an unreadable file gives 0 and 0.
    height = image.height();
    width = image.width();
    QImage converted;
    if (format == PixelFormatRGBA)
        converted = image.convertToFormat(QImage::Format_ARGB32);
    else if (format == PixelFormatRGB24)
        converted = image.convertToFormat(QImage::Format_RGB888);
    // Covers an unreadable file and also PixelFormatRGB, for which no conversion is made.
    if (converted.isNull()) return nullptr;
    // Uses Qt's row length, padding included: a 24-bit row of 5 pixels takes 16 bytes, not 15.
    // Callers must step through the rows by the padded length.
    const size_t size = size_t(converted.bytesPerLine()) * size_t(converted.height());
    auto* buffer = new unsigned char[size];
    std::memcpy(buffer, converted.constBits(), size);
    return buffer;
}

bool QuarelImage::ConvertImage(const CQuarelString& source, const CQuarelString& target) {
    QImage image(q(source));
    const QString folder = q(target.Path('/'));
    // mkdir creates one level only, so the parent folder must exist already; otherwise the save
    // fails and the result is false.
    if (!folder.isEmpty() && !QDir(folder).exists()) QDir().mkdir(folder);
    return !image.isNull() && image.save(q(target));
}

bool QuarelImage::GetImageSizeAndResolution(const CQuarelString& file, int& width, int& height, int& dpiX, int& dpiY) {
    QImage image(q(file));
    // On failure the four outputs keep the values they had.
    if (image.isNull()) return false;
    width = image.width(), height = image.height();
    dpiX = image.physicalDpiX(), dpiY = image.physicalDpiY();
    return true;
}

void QuarelImage::ManipulateImage(const CQuarelString& source, const CQuarelString& target, int width, int height,
                                  double opacity) {
    if (source.IsEmpty() || target.IsEmpty()) return;
    QImage image(q(source));
    if (image.isNull()) return;
    // A size below 1 is replaced by the image's own. With 200 x 100 and only width 100 given, the
    // box is 100 x 100, so the picture shrinks to 100 x 50 and is padded.
    if (width > 0 || height > 0)
        ResizeImage(image, width < 1 ? image.width() : width, height < 1 ? image.height() : height);
    // A negative opacity leaves the alpha alone, while 0 makes the image fully transparent.
    if (opacity >= 0) SetImageAlpha(image, opacity);
    image.save(q(target));
}

void QuarelImage::ResizeImage(QImage& image, int width, int height) {
    if (width < 1 || height < 1) return;
    QImage scaled = image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Copying from a negative offset centres the picture, and Qt fills the area outside it with
    // zero pixels. 400 x 200 into 100 x 100 scales to 100 x 50 and is copied from y = -25, giving
    // 25 empty rows above and below.
    image =
        scaled.copy(-(std::abs(width - scaled.width()) / 2), -(std::abs(height - scaled.height()) / 2), width, height);
}

void QuarelImage::ResizeImage(const CQuarelString& source, const CQuarelString& target, int width, int height,
                              bool keepAspect, CQuarelColor background) {
    QImage canvas;
    ResizeImage(source, canvas, width, height, keepAspect, background);
    // The canvas stays null for a size below 1, and then no file is written.
    if (!canvas.isNull()) canvas.save(q(target));
}

void QuarelImage::ResizeImage(const CQuarelString& source, QImage& result, int width, int height, bool keepAspect,
                              CQuarelColor background) {
    if (width < 1 || height < 1) return;
    QImage canvas(width, height, QImage::Format_ARGB32);
    canvas.fill(static_cast<uint>(byteOf(background.R()) << 16 | byteOf(background.G()) << 8 | byteOf(background.B())));
    const CQuarelString path = source.HasUnicode() ? source.GetAnsiFileName() : source;
    QImage scaled = QImage(q(path)).scaled(width, height, keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
    QPainter painter(&canvas);
    // Centres the picture, rounding down: 67 pixels in a width of 100 start at floor(50 - 33.5) =
    // 16. If the source cannot be read, nothing is drawn and the result is the bare canvas.
    painter.drawImage(int(std::floor(width * 0.5 - scaled.width() * 0.5)),
                      int(std::floor(height * 0.5 - scaled.height() * 0.5)), scaled);
    painter.end();
    result = canvas;
}

void QuarelImage::SetImageAlpha(QImage& image, double opacity) {
    // On a premultiplied image, not a pixmap: pixmaps need a running GUI
    // application and abort without one.
    QImage canvas(image.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Source mode copies the pixels with their alpha instead of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
    // DestinationIn multiplies what is already there by the fill's alpha, so existing transparency
    // is scaled, not replaced. The fill's black has no effect.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // 0.5 gives 128; 1.0 gives 256, which is held to 255.
    const int alpha = opacity < 0 ? 0 : std::min(255, int(std::floor(std::min(opacity, 1.0) * 256)));
    painter.fillRect(canvas.rect(), QColor(0, 0, 0, alpha));
    painter.end();
    image = canvas;
}

QImage QuarelImage::CombineImages(QImage base, QImage overlay, ImageBelndMode mode, bool scaleOverlay) {
    if (overlay.isNull()) return base;
    if (base.isNull()) return overlay;
    // The result has the base's size, so an overlay that is not scaled is cut at its edges.
    QImage canvas = transparentCanvas(base.size());
    QPainter painter(&canvas);
    painter.drawImage(0, 0, base);
    if (scaleOverlay) overlay = overlay.scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With BlendBehind the overlay shows only where the base is not opaque.
    painter.setCompositionMode(mode == BlendBehind     ? QPainter::CompositionMode_DestinationOver
                               : mode == BlendMultiply ? QPainter::CompositionMode_Multiply
                                                       : QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, overlay);
    painter.end();
    return canvas;
}

void QuarelImage::AddBoarderToImage(QImage& image, int lineWidth, CQuarelColor colour) {
    if (image.isNull()) return;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Channels are taken as 0..255 here, not as fractions. A width of 0 still draws, as Qt treats
    // it as a one-pixel line.
    painter.setPen(
        QPen(QColor(std::clamp(TruncateToInt(colour.R()), 0, 255), std::clamp(TruncateToInt(colour.G()), 0, 255),
                    std::clamp(TruncateToInt(colour.B()), 0, 255)),
             std::max(0, lineWidth), Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // An outline reaches one pixel beyond its QRect: for a width of 100 the rectangle is 99 wide
    // and its right edge falls on column 99, the last one.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(image.width() - 2, image.height() - 2)));
}

QImage QuarelImage::AddDefaultBorder(QImage image, QImage frame) {
    if (image.isNull()) return image;
    // A tenth of each side goes to the border: for 200 x 100 the picture becomes 180 x 90 at (10,
    // 5). Below 10 pixels the division gives 0 and that direction gets no border.
    const int bw = image.width() / 10, bh = image.height() / 10;
    QImage canvas = transparentCanvas(image.size());
    QPainter painter(&canvas);
    painter.drawImage(0, 0, frame.scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The picture replaces the frame under it, so the frame does not show through transparent
    // parts.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(
        bw / 2, bh / 2,
        image.scaled(image.width() - bw, image.height() - bh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return canvas;
}

bool QuarelImage::Flip(const CQuarelString& source, const CQuarelString& target, bool vertical) {
    QImage image(q(source));
    if (image.isNull()) return false;
    QImage canvas = transparentCanvas(image.size());
    QPainter painter(&canvas);
    if (vertical) {
        // Qt applies the later call first to a point: y becomes y - height and is then negated.
        // With height 100, y = 0 lands on 100 and y = 100 on 0, which keeps the mirrored picture
        // on the canvas.
        painter.scale(1, -1);
        painter.translate(0, -image.height());
    } else {
        painter.scale(-1, 1);
        painter.translate(-image.width(), 0);
    }
    painter.drawImage(0, 0, image);
    painter.end();
    return canvas.save(q(target));
}

void QuarelImage::AddMarkToImage(QImage& image, QImage& mark, enumMarkImageLocation location) {
    const int W = image.width(), H = image.height(), w = mark.width(), hh = mark.height();
    // A 100 x 50 mark on 800 x 600 goes to (700, 550) at the bottom right and (350, 275) in the
    // centre. A mark larger than the image gets a negative offset and is clipped.
    QPoint at = location == MarkTopLeft    ? QPoint(0, 0)
                : location == MarkTopRight ? QPoint(W - w, 0)
                : location == MarkCentre   ? QPoint((W - w) / 2, (H - hh) / 2)
                                           : QPoint(W - w, H - hh);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(at, mark);
}

CQuarelString QuarelImage::CreateSingleColorImage(CQuarelColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(byteOf(colour.R()), byteOf(colour.G()), byteOf(colour.B())));
    const CQuarelString path = CQuarelFile::GetTempFullFileName(CQuarelString()) + CQuarelString(".png");
    // PNG is lossless, so the quality affects only the compression. The file stays on disk for the
    // caller.
    image.save(q(path), "png", 100);
    return path;
}

// Judges by the extension alone without opening the file; IsAlphaChannelUsed looks at the pixels.
bool QuarelImage::HasAlpha(const CQuarelString& file) {
    const QString extension = q(file.Extension()).toLower();
    return extension == "png" || extension == "tif";
}

CQuarelString QuarelImage::CreateOpacityMap(const CQuarelString& source, CQuarelColor colour) {
    auto found = opacityMapMap.find(source);
    if (found != opacityMapMap.end()) return found->second;
    CQuarelString map = CreateOpacityMap(source, colour, CQuarelFile::GetTempFullFileName(CQuarelString()) + ".jpg");
    opacityMapMap[source] = map;
    return map;
}

CQuarelString QuarelImage::CreateOpacityMap(const CQuarelString& source, CQuarelColor colour,
                                            const CQuarelString& target) {
    if (!HasAlpha(source) || target.IsEmpty()) return CQuarelString();
    QImage image(q(source));
    if (image.isNull()) return CQuarelString();
    // Gives every source format the same 32-bit layout, so that rows can be read as QRgb.
    image = image.convertToFormat(QImage::Format_ARGB32);
    QImage map(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(map.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Scales the colour by the pixel's alpha: white at alpha 128 gives grey 128. The map
            // itself is opaque, as JPEG stores no alpha.
            out[x] =
                qRgba(TruncateToInt(colour.R() * a), TruncateToInt(colour.G() * a), TruncateToInt(colour.B() * a), 255);
        }
    }
    // The name always ends in .jpg to match the encoder, so callers should use the returned path,
    // not the target they passed.
    const CQuarelString jpg = withExtension(target, "jpg");
    map.save(q(jpg), "jpg", 100);
    return jpg;
}

bool QuarelImage::IsAlphaChannelUsed(const CQuarelString& file) {
    if (!HasAlpha(file)) return false;
    QImage image(q(file));
    if (image.isNull()) return false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // One pixel that is not fully opaque settles the answer, so the scan ends there.
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return true;
    }
    return false;
}

CQuarelString QuarelImage::GenerateNormalFromTexture(const CQuarelString& texture, CQuarelString& target) {
    if (texture.IsEmpty()) return CQuarelString();
    QImage image(q(texture));
    if (image.isNull()) return CQuarelString();
    // The target is also an output: it receives the path really used. It is set only after the
    // image has loaded, so a failed call leaves it unchanged.
    target = target.IsEmpty() ? CQuarelFile::GetTempFullFileName(CQuarelString()) + CQuarelString(".png")
                              : withExtension(target, "png");
    const int w = image.width(), hgt = image.height();
    std::vector<double> height(size_t(w) * hgt);
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            // Brightness serves as height, scaled to 0..1; the weights add up to 1.
            height[size_t(y) * w + x] = (0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)) / 255;
        }
    // Neighbours wrap as (x - 1 + w) % w: the map tiles, and no index goes negative.
    auto hAt = [&](int x, int y) { return height[size_t((y + hgt) % hgt) * w + size_t((x + w) % w)]; };
    QImage normal(w, hgt, QImage::Format_RGB32);
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            // Sobel slopes of the height: below minus above for gy, right minus left for gx.
            const double gy = -hAt(x - 1, y - 1) - 2 * hAt(x, y - 1) - hAt(x + 1, y - 1) + hAt(x - 1, y + 1) +
                              2 * hAt(x, y + 1) + hAt(x + 1, y + 1);
            const double gx = -hAt(x - 1, y - 1) - 2 * hAt(x - 1, y) - hAt(x - 1, y + 1) + hAt(x + 1, y - 1) +
                              2 * hAt(x + 1, y) + hAt(x + 1, y + 1);
            // Length of (gx, gy, 1). It is at least 1, so there is no division by zero, and it
            // exceeds both slopes, so the channels below stay within 0..254 unclamped.
            const double n = std::sqrt(gy * gy + gx * gx + 1);
            // A flat spot gives floor(127.5) = 127 in red and green. With gx = 1 and gy = 0, n is
            // 1.414 and red is floor(0.293 * 127.5) = 37.
            normal.setPixel(x, y,
                            qRgb(int(std::floor((1 - gx / n) * 127.5)), int(std::floor((1 - gy / n) * 127.5)), 255));
        }
    normal.save(q(target), "png", 100);
    return target;
}

}  // namespace Quarel
