// The scanline filters at 4096 x 4096 against the same filters written with
// QImage::pixel and setPixel.
#include "QuarelImage.h"

#include <benchmark/benchmark.h>

#include <QColor>

#include <cmath>
#include <cstdlib>

namespace {

// 4096 * 4096 is 16,777,216 pixels, or 64 MiB at 4 bytes each.
const int kSide = 4096;

// The masks wrap each channel at 256, which gives ramps with sharp jumps, and the exclusive or
// adds a block pattern. qRgb sets alpha to 255.
QImage source() {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) line[x] = qRgb((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255);
    }
    return image;
}

// The weights add up to 255 while the shift divides by 256, so white gives 65025 >> 8 = 254.
int luma(QRgb p) { return (54 * qRed(p) + 183 * qGreen(p) + 18 * qBlue(p)) >> 8; }

void edgifyByPixel(QImage& image) {
    // This shares the pixels until the first setPixel detaches the image, so the reads below still
    // see unfiltered values.
    const QImage in = image;
    // The outermost pixels lack a full 3 x 3 neighbourhood and keep their colour.
    for (int y = 1; y < in.height() - 1; ++y)
        for (int x = 1; x < in.width() - 1; ++x) {
            auto l = [&](int dx, int dy) { return luma(in.pixel(x + dx, y + dy)); };
            int gx = std::abs(l(1, -1) + 2 * l(1, 0) + l(1, 1) - l(-1, -1) - 2 * l(-1, 0) - l(-1, 1));
            int gy = std::abs(l(-1, 1) + 2 * l(0, 1) + l(1, 1) - l(-1, -1) - 2 * l(0, -1) - l(1, -1));
            // One gradient above 255 already saturates the result, so the root is skipped.
            // Gradients 30 and 40 give 50; 200 and 200 give 282, capped to 255.
            int m = gx > 255 || gy > 255 ? 255 : std::min(255, int(std::sqrt(double(gx * gx + gy * gy))));
            image.setPixel(x, y, qRgba(m, m, m, qAlpha(in.pixel(x, y))));
        }
}

// Four recursive passes work in place: down, right, up, left. Each reads what the one before
// wrote, so their order affects the result.
void blurByPixel(QImage& image, int weight) {
    auto walk = [&](int x0, int y0, int dx, int dy, int n) {
        QRgb p = image.pixel(x0, y0);
        // The accumulators carry 4 fraction bits. The first pixel seeds them and is itself left
        // unchanged by the walk.
        int acc[3] = {qRed(p) * 16, qGreen(p) * 16, qBlue(p) * 16};
        for (int i = 1; i < n; ++i) {
            int x = x0 + dx * i, y = y0 + dy * i;
            QRgb q = image.pixel(x, y);
            int v[3] = {qRed(q), qGreen(q), qBlue(q)};
            // Moves by weight/16 of the difference; a weight from 0 to 16 cannot overshoot. From 0
            // towards 255 with weight 6, the accumulator becomes 4080 * 6 / 16 = 1530, which is
            // written as 95.
            for (int c = 0; c < 3; ++c) acc[c] += ((v[c] * 16 - acc[c]) * weight) / 16;
            image.setPixel(x, y, qRgba(acc[0] / 16, acc[1] / 16, acc[2] / 16, qAlpha(q)));
        }
    };
    const int w = image.width(), h = image.height();
    for (int x = 0; x < w; ++x) walk(x, 0, 0, 1, h);
    for (int y = 0; y < h; ++y) walk(0, y, 1, 0, w);
    for (int x = 0; x < w; ++x) walk(x, h - 1, 0, -1, h);
    for (int y = 0; y < h; ++y) walk(w - 1, y, -1, 0, w);
}

void BM_Edgify(benchmark::State& state) {
    const QImage in = source();
    for (auto _ : state) {
        // Starting from the source each time keeps an iteration from filtering the previous
        // result.
        QImage image = in;
        Quarel::QuarelImage::edgify(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Edgify)->Unit(benchmark::kMillisecond);

void BM_EdgifyByPixel(benchmark::State& state) {
    const QImage in = source();
    for (auto _ : state) {
        QImage image = in;
        edgifyByPixel(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EdgifyByPixel)->Unit(benchmark::kMillisecond);

void BM_Blurred(benchmark::State& state) {
    const QImage in = source();
    for (auto _ : state) benchmark::DoNotOptimize(Quarel::blurred(in, in.rect(), 4).constBits());
}
BENCHMARK(BM_Blurred)->Unit(benchmark::kMillisecond);

void BM_BlurredByPixel(benchmark::State& state) {
    const QImage in = source();
    for (auto _ : state) {
        QImage image = in;
        blurByPixel(image, 6);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BlurredByPixel)->Unit(benchmark::kMillisecond);

}  // namespace
