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

}  // namespace jtk_build
