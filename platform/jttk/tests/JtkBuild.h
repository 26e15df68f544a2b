#pragma once
// Small builders for toolkit trees, shared by tests and the sample writer.
#include "JtkEntityFactory.h"

#include <vector>

namespace jtk_build {

inline JtkTransform* translation(double x, double y, double z) {
    double e[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    JtkTransform* t = JtkEntityFactory::createTransform();
    t->setTElements(e);
    return t;
}

// A texture of one two-dimensional image.
inline JtkTexImage* texture(int format, int width, int height, const std::vector<unsigned char>& pixels,
                            int dataType = JtkPIXEL_UNSIGNED_BYTE) {
    JtkTexImage* t = JtkEntityFactory::createTexImage(2);
    JtkTexImageDescription* d = JtkEntityFactory::createTexImageDescription();
    d->ref();
    d->setSize(2, height, width, 1);
    d->setPixelType(dataType, format);
    d->setPixels(0, pixels.data(), pixels.size());
    t->setDescription(d);
    d->unref();
    return t;
}

// A part of `strips` triangle strips of `trianglesPerStrip` triangles each,
// with a normal and texture coordinates per vertex.
inline JtkPart* stripPart(const char* name, int strips, int trianglesPerStrip) {
    JtkPart* part = JtkEntityFactory::createPart(name);
    JtkShape* shape = JtkEntityFactory::createTriStripSet(1, 0, 1);
    const int v = trianglesPerStrip + 2;
    std::vector<float> xyz(3 * v), n(3 * v), uv(2 * v);
    for (int s = 0; s < strips; ++s) {
        for (int i = 0; i < v; ++i) {
            xyz[3 * i] = float(i / 2), xyz[3 * i + 1] = float(i % 2), xyz[3 * i + 2] = float(s);
            n[3 * i + 2] = 1.0f;
            uv[2 * i] = float(i) / v, uv[2 * i + 1] = float(i % 2);
        }
        shape->addPrimitive(xyz.data(), v, n.data(), v, nullptr, 0, uv.data(), v);
    }
    part->addPolyShape(shape, 0);
    return part;
}

}  // namespace jtk_build
