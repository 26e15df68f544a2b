/*
 * Runs the image filters on small images whose results can be worked out by hand. Some filters
 * change an image in place, some return a new one, and others read a source and write a target.
 * Besides the colour values, the tests fix what happens to alpha, to border pixels and to formats
 * or sizes a filter does not handle.
 */
#include "QuarelImage.h"

#include <gtest/gtest.h>

using Quarel::QuarelImage;

namespace {

QImage filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_ARGB32) {
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

TEST(Edgify, SobelMagnitudeInsideTheBorderOnly) {
    // The left two columns are opaque black and the right two white with alpha 100, so the edge
    // runs between x = 1 and x = 2.
    QImage step = filled(4, 3, qRgb(0, 0, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 2; x < 4; ++x) step.setPixel(x, y, qRgba(255, 255, 255, 100));
    QImage edges = step;
    QuarelImage::edgify(&edges);
    EXPECT_EQ(edges.pixel(1, 1), qRgba(255, 255, 255, 255));  // |gx| = 4 x 254 > 255
    EXPECT_EQ(edges.pixel(2, 1), qRgba(255, 255, 255, 100));  // alpha kept
    // The top and bottom rows lack a full 3 x 3 neighbourhood, so they keep their input values.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(edges.pixel(x, 0), step.pixel(x, 0));
        EXPECT_EQ(edges.pixel(x, 2), step.pixel(x, 2));
    }
    QImage flat = filled(5, 5, qRgb(90, 40, 200));
    QuarelImage::edgify(&flat);
    // A uniform area has no gradient and turns black, while the border pixel checked next keeps
    // its colour.
    EXPECT_EQ(flat.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(flat.pixel(0, 2), qRgb(90, 40, 200));
}

TEST(Edgify, LeavesOtherFormatsAndNarrowImagesAlone) {
    QImage indexed(6, 6, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    indexed.fill(0);
    // In an indexed image setPixel takes a colour table index, here 1 for white.
    indexed.setPixel(3, 3, 1);
    QImage before = indexed;
    QuarelImage::edgify(&indexed);
    EXPECT_EQ(indexed, before);
    // Images one or two pixels wide have no inner pixel. The bright spot makes any processing show
    // up in the comparison.
    for (int w : {1, 2}) {
        QImage narrow = filled(w, 5, qRgb(10, 20, 30));
        narrow.setPixel(0, 2, qRgb(250, 250, 250));
        QImage copy = narrow;
        QuarelImage::edgify(&narrow);
        EXPECT_EQ(narrow, copy);
    }
}

TEST(Blurred, WeightFollowsTheRadiusAndTheAreaIsClipped) {
    QImage dot = filled(9, 9, qRgb(0, 0, 0));
    dot.setPixel(4, 4, qRgb(255, 255, 255));
    EXPECT_EQ(Quarel::blurred(dot, dot.rect(), 0), dot);  // weight 16: no smoothing
    QImage soft = Quarel::blurred(dot, dot.rect(), 18);   // weight 1: the strongest
    EXPECT_LT(qRed(soft.pixel(4, 4)), 255);
    QImage mild = Quarel::blurred(dot, dot.rect(), 1);
    EXPECT_GT(qRed(mild.pixel(4, 4)), qRed(soft.pixel(4, 4)));
    EXPECT_EQ(qAlpha(soft.pixel(4, 4)), 255);
    // The oversized area must give the same result as the image's own rectangle.
    QImage huge = Quarel::blurred(dot, QRect(-50, -50, 500, 500), 3);
    EXPECT_EQ(huge, Quarel::blurred(dot, dot.rect(), 3));
    // A 24-bit image comes back unchanged despite the radius of 5.
    QImage rgb888 = filled(4, 4, qRgb(1, 2, 3), QImage::Format_RGB888);
    EXPECT_EQ(Quarel::blurred(rgb888, rgb888.rect(), 5), rgb888);
}

TEST(Brightened, ClampsAtBothEnds) {
    QImage image = filled(2, 2, qRgba(10, 128, 250, 40));
    struct Case {
        int amount;
        // An amount of 5 gives 10 + 5 = 15, 128 + 5 = 133, and 250 + 5 = 255 without clamping.
        QRgb want;
    } cases[] = {{300, qRgba(255, 255, 255, 255)}, {-300, qRgba(0, 0, 0, 255)}, {5, qRgba(15, 133, 255, 255)}};
    QImage opaque = filled(2, 2, qRgb(10, 128, 250));
    for (const auto& c : cases) EXPECT_EQ(Quarel::brightened(opaque, c.amount).pixel(1, 1), c.want) << c.amount;
    // The result is opaque even for amount 0, though the source had alpha 40.
    EXPECT_EQ(qAlpha(Quarel::brightened(image, 0).pixel(0, 0)), 255);
}

TEST(PixelFilters, Table) {
    const QRgb src = qRgba(100, 150, 200, 77);
    // Grey is the mean, (100 + 150 + 200) / 3 = 150. Warm shifts red and green, so 120 gives 220
    // and 270 clamped to 255; cool shifts blue, 200 + 100 clamped to 255. Brightness is the one
    // row that ends with alpha 255 instead of 77. The lambdas capture nothing, so they convert to
    // plain function pointers.
    struct Case {
        const char* name;
        void (*run)(QImage*, QImage*);
        QRgb want;
    } cases[] = {
        {"grey", [](QImage* s, QImage* t) { QuarelImage::greyScale(s, t); }, qRgba(150, 150, 150, 77)},
        {"brightness", [](QImage* s, QImage* t) { QuarelImage::brightness(s, t, 40); }, qRgba(150, 150, 150, 255)},
        {"warm", [](QImage* s, QImage* t) { QuarelImage::warm(s, t, 120); }, qRgba(220, 255, 200, 77)},
        {"warm down", [](QImage* s, QImage* t) { QuarelImage::warm(s, t, -300); }, qRgba(0, 0, 200, 77)},
        {"cool", [](QImage* s, QImage* t) { QuarelImage::cool(s, t, 100); }, qRgba(100, 150, 255, 77)},
    };
    for (const auto& c : cases) {
        QImage source = filled(3, 3, src);
        QImage target = filled(3, 3, qRgb(0, 0, 0));
        c.run(&source, &target);
        EXPECT_EQ(target.pixel(1, 1), c.want) << c.name;
    }
}

TEST(PixelFilters, TwoImagesUseTheirCommonSize) {
    QImage small = filled(2, 2, qRgb(30, 60, 90));
    QImage big = filled(5, 5, qRgb(0, 0, 0));
    QuarelImage::greyScale(&small, &big);
    // Only the shared 2 x 2 corner is written: (30 + 60 + 90) / 3 = 60. Pixel (4, 4) stays black.
    EXPECT_EQ(big.pixel(1, 1), qRgb(60, 60, 60));
    EXPECT_EQ(big.pixel(4, 4), qRgb(0, 0, 0));
    // There is no expectation here; the call only has to cope with the different sizes.
    QuarelImage::sharpen(&small, &big);
}

TEST(PixelFilters, SharpenReproducesAUniformImageInsideTheBorder) {
    QImage source = filled(4, 4, qRgb(12, 99, 201));
    QImage target = filled(4, 4, qRgb(1, 1, 1));
    QuarelImage::sharpen(&source, &target);
    EXPECT_EQ(target.pixel(1, 2), qRgb(12, 99, 201));
    // Border pixels of the target keep what they held before and are not copied from the source.
    EXPECT_EQ(target.pixel(0, 0), qRgb(1, 1, 1));
    EXPECT_EQ(target.pixel(3, 1), qRgb(1, 1, 1));
}

TEST(Bloomed, BlursBrightensAndOverlays) {
    QImage source = filled(8, 8, qRgb(100, 100, 100));
    QImage out = QuarelImage::bloomed(&source, 4, 50, 256, false);
    EXPECT_EQ(out.size(), source.size());
    // Only a lower bound is checked: the result must be brighter than the source value of 100.
    EXPECT_GT(qRed(out.pixel(4, 4)), 100);
}

}  // namespace
