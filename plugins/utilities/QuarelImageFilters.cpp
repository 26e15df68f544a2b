// Edge, bloom and per-pixel colour filters on scanlines and tables.
#include "QuarelImage.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quarel {

namespace {

// Finds edges, blurs, blooms and recolours images held in memory. edgify turns rows into luma
// through calcLuma and looks gradient lengths up in a shared table, while bloomed chains blurred,
// brightened and composited. The colour filters hand perPixel a function from source pixel to
// target pixel; sharpen has its own loop because it needs neighbours. calcLuma reads tables that
// edgify fills on its first call, so they have to be filled before calcLuma is used.
int lumaR[256], lumaG[256], lumaB[256];
// Length of the vector (i, j), cut to 255: [3][4] holds 5 and [200][200] holds 255. Both indices
// must lie in 0..255.
int sqrt_table[256][256];
bool firstTime = false;

// Weights in sixteenths for radius 1 to 17. A smaller weight lets a pixel's colour trail further
// along the walk, which is a wider blur.
const int kBlurWeights[17] = {14, 10, 8, 6, 5, 5, 4, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2};

void fillTables() {
    // The three weights add up to 255, so white gives 255 * 255 >> 8 = 254 and the result fits a
    // byte.
    for (int i = 0; i < 256; ++i) lumaR[i] = 54 * i, lumaG[i] = 183 * i, lumaB[i] = 18 * i;
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) sqrt_table[i][j] = std::min(255, int(std::sqrt(double(i * i + j * j))));
}

int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

bool is32Bit(const QImage& image) {
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// One step of a walk: every pixel after the seed moves toward its value.
inline void blurStep(unsigned char* pixel, int acc[3], int weight) {
    for (int c = 0; c < 3; ++c) {
        // acc holds the running value in sixteenths of a level, keeping fractions that a byte
        // would drop. From acc 0, a pixel of 100 at weight 8 adds 1600 * 8 / 16 = 800 and becomes
        // 50. The pixel's fourth byte is not touched.
        acc[c] += ((pixel[c] * 16 - acc[c]) * weight) / 16;
        pixel[c] = static_cast<unsigned char>(acc[c] / 16);
    }
}

// Walks `count` pixels from `start`, `stride` bytes apart.
void blurWalk(unsigned char* start, int count, long stride, int weight) {
    // The first pixel seeds the running value and keeps its own colour, so a count of 1 changes
    // nothing.
    int acc[3] = {start[0] * 16, start[1] * 16, start[2] * 16};
    unsigned char* p = start;
    for (int i = 1; i < count; ++i) {
        p += stride;
        blurStep(p, acc, weight);
    }
}

// Applies `f(source pixel) -> target pixel` over the area both images cover.
template <class F>
void perPixel(const QImage* source, QImage* target, F f) {
    if (!source || !target) return;
    // Source and target may be the same image here, as a result depends on no pixel but its own.
    const int w = std::min(source->width(), target->width()), h = std::min(source->height(), target->height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) target->setPixel(x, y, f(source->pixel(x, y)));
}

}  // namespace

void calcLuma(unsigned char* target, const QRgb* source, int count) {
    for (int i = 0; i < count; ++i)
        target[i] = static_cast<unsigned char>(
            (lumaR[qRed(source[i])] + lumaG[qGreen(source[i])] + lumaB[qBlue(source[i])]) >> 8);
}

void QuarelImage::edgify(QImage* image) {
    if (!firstTime) {
        fillTables();
        firstTime = true;
    }
    // Rows are read as QRgb and written four bytes per pixel below, which holds for 32-bit formats
    // only.
    if (!image || !is32Bit(*image)) return;
    const int w = image->width(), h = image->height();
    if (w < 3 || h < 3) return;
    // Luma of the rows above, at and below y. It is kept apart from the image because row y is
    // overwritten while row y + 1 still needs its old values.
    std::vector<unsigned char> rows[3] = {std::vector<unsigned char>(w), std::vector<unsigned char>(w),
                                          std::vector<unsigned char>(w)};
    unsigned char *a = rows[0].data(), *c = rows[1].data(), *b = rows[2].data();
    calcLuma(a, reinterpret_cast<const QRgb*>(image->constScanLine(0)), w);
    calcLuma(c, reinterpret_cast<const QRgb*>(image->constScanLine(1)), w);
    for (int y = 1; y < h - 1; ++y) {
        calcLuma(b, reinterpret_cast<const QRgb*>(image->constScanLine(y + 1)), w);
        unsigned char* line = image->scanLine(y);
        for (int x = 1; x < w - 1; ++x) {
            // Sobel gradients: right minus left here, below minus above next. With luma 10 on the
            // left and 20 on the right, gx is 4 * 10 = 40 and gy is 0.
            const int gx = std::abs(a[x + 1] + 2 * c[x + 1] + b[x + 1] - a[x - 1] - 2 * c[x - 1] - b[x - 1]);
            const int gy = std::abs(b[x - 1] + 2 * b[x] + b[x + 1] - a[x - 1] - 2 * a[x] - a[x + 1]);
            // A gradient can reach 4 * 254 = 1016, so the range test has to come before the table
            // lookup.
            const unsigned char m = static_cast<unsigned char>(gx > 255 || gy > 255 ? 255 : sqrt_table[gx][gy]);
            line[4 * x] = line[4 * x + 1] = line[4 * x + 2] = m;
        }
        std::swap(a, c);  // rotate: current becomes above, below becomes current
        // b now points at the oldest row, which the next round overwrites.
        std::swap(c, b);
    }
}

QImage blurred(const QImage& image, const QRect& area, int radius) {
    QImage result = image;
    if (!is32Bit(result)) return result;
    // The area is clipped to the image: the walks never leave its pixels.
    const QRect r = area.intersected(result.rect());
    if (r.isEmpty()) return result;
    // A radius below 1 gets weight 16, which sets each pixel to its own value and so blurs
    // nothing; above 17 the weight stays at 1.
    const int weight = radius < 1 ? 16 : radius > 17 ? 1 : kBlurWeights[radius - 1];
    const long stride = result.bytesPerLine();
    // bits() detaches the copy, so the caller's image keeps its pixels.
    unsigned char* bits = result.bits();
    auto at = [&](int x, int y) { return bits + long(y) * stride + 4L * x; };
    // Column walks advance all columns a row at a time, so that memory is
    // read in order; the arithmetic is that of one walk per column.
    auto columns = [&](int firstRow, int step) {
        std::vector<int> acc(3 * size_t(r.width()));
        unsigned char* seed = at(r.left(), firstRow);
        for (int i = 0; i < 3 * r.width(); ++i) acc[i] = seed[4 * (i / 3) + i % 3] * 16;
        for (int n = 1; n < r.height(); ++n) {
            unsigned char* p = at(r.left(), firstRow + step * n);
            for (int x = 0; x < r.width(); ++x) blurStep(p + 4 * x, &acc[3 * size_t(x)], weight);
        }
    };
    // Four passes: down, right, up, left. One walk smears colour only in its own direction, and
    // the opposite walk evens that out. Each pass works on the result of the one before.
    columns(r.top(), 1);
    for (int y = r.top(); y <= r.bottom(); ++y) blurWalk(at(r.left(), y), r.width(), 4, weight);
    columns(r.bottom(), -1);
    for (int y = r.top(); y <= r.bottom(); ++y) blurWalk(at(r.right(), y), r.width(), -4, weight);
    return result;
}

QImage brightened(const QImage& image, int amount) {
    unsigned char table[256];
    // Clamping is done once per level instead of per pixel: with amount 40, level 230 becomes 255,
    // and with -40, level 20 becomes 0.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(clampByte(i + amount));
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = qRgba(table[qRed(line[x])], table[qGreen(line[x])], table[qBlue(line[x])], 255);
    }
    return result;
}

QImage composited(const QImage& base, const QImage& overlay, int opacity, QPainter::CompositionMode mode) {
    QImage result = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(mode);
    // Opacity counts in 256ths: 128 is half and 256 is full.
    painter.setOpacity(opacity / 256.0);
    painter.drawImage(0, 0, overlay);
    painter.end();
    return result;
}

QImage QuarelImage::bloomed(QImage* source, int radius, int amount, int opacity, bool) {
    if (!source) return QImage();
    // blurred returns formats other than 32-bit as they are, so for those the glow is only
    // brightened. The source is not changed.
    QImage blur = blurred(*source, source->rect(), radius);
    return composited(*source, brightened(blur, amount), opacity, QPainter::CompositionMode_Overlay);
}

void QuarelImage::brightness(QImage* source, QImage* target, int) {
    perPixel(source, target, [](QRgb p) {
        const int v = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
        return qRgba(v, v, v, 255);
    });
}

// Takes the plain mean, not calcLuma's weights: (30, 60, 90) becomes 60. Alpha is kept.
void QuarelImage::greyScale(QImage* source, QImage* target) {
    perPixel(source, target, [](QRgb p) {
        const int v = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
        return qRgba(v, v, v, qAlpha(p));
    });
}

void QuarelImage::warm(QImage* source, QImage* target, int amount) {
    perPixel(source, target, [amount](QRgb p) {
        return qRgba(clampByte(qRed(p) + amount), clampByte(qGreen(p) + amount), qBlue(p), qAlpha(p));
    });
}

void QuarelImage::cool(QImage* source, QImage* target, int amount) {
    perPixel(source, target,
             [amount](QRgb p) { return qRgba(qRed(p), qGreen(p), clampByte(qBlue(p) + amount), qAlpha(p)); });
}

void QuarelImage::saturation(QImage* source, QImage* target, int amount) {
    perPixel(source, target, [amount](QRgb p) {
        // QColor(p) drops the alpha, so the result takes it from the source pixel again.
        QColor hsl = QColor(p).toHsl();
        hsl.setHsl(hsl.hslHue(), clampByte(hsl.hslSaturation() + amount), hsl.lightness());
        return qRgba(hsl.red(), hsl.green(), hsl.blue(), qAlpha(p));
    });
}

void QuarelImage::sharpen(QImage* source, QImage* target) {
    if (!source || !target) return;
    const int w = std::min(source->width(), target->width()), h = std::min(source->height(), target->height());
    // The kernel adds up to 1, so flat areas keep their level. A centre of 120 among neighbours of
    // 100 gives 600 - 400 = 200.
    static const int kernel[3][3] = {{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}};
    // The outermost pixels lack neighbours and are not written. Source and target must be
    // different images, or sharpened pixels would feed into the sums of later ones.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb p = source->pixel(x + dx, y + dy);
                    const int k = kernel[dy + 1][dx + 1];
                    sum[0] += k * qRed(p), sum[1] += k * qGreen(p), sum[2] += k * qBlue(p);
                }
            target->setPixel(x, y, qRgba(clampByte(sum[0]), clampByte(sum[1]), clampByte(sum[2]), 255));
        }
}

}  // namespace Quarel
