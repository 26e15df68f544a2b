#pragma once
// Small builders for toolkit trees, shared by tests and the sample writer.
#include "JtkEntityFactory.h"

#include <string>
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

// One strip of `triangles` triangles with a normal per vertex.
inline JtkShape* bigStrip(int triangles) {
    JtkShape* s = JtkEntityFactory::createTriStripSet(1, 0, 0);
    std::vector<float> xyz(3 * size_t(triangles + 2)), n(xyz.size(), 1.0f);
    for (size_t i = 0; i < xyz.size(); ++i) xyz[i] = float(i % 1000);
    s->addPrimitive(xyz.data(), triangles + 2, n.data(), triangles + 2);
    return s;
}

// Instances doubling `levels` times over a part of `shapes` strips of
// `triangles` triangles: each level shows the one below twice. A file of a
// kilobyte or two that asks for millions of nodes.
inline JtkHierarchy* doublingBomb(int levels, int shapes, int triangles) {
    JtkAssembly* root = JtkEntityFactory::createAssembly("R");
    JtkPart* leaf = JtkEntityFactory::createPart("L");
    JtkShape* s = nullptr;
    if (triangles <= 1) {
        s = JtkEntityFactory::createTriStripSet(1, 0, 0);
        const float xyz[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8}, n[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        const float uv[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        s->addPrimitive(xyz, 3, n, 3, nullptr, 0, uv, 3);
    } else {
        s = bigStrip(triangles);
    }
    for (int i = 0; i < shapes; ++i) leaf->addPolyShape(s, 0);
    root->addChild(leaf);
    JtkHierarchy* below = leaf;
    for (int level = 1; level <= levels; ++level) {
        JtkAssembly* a = JtkEntityFactory::createAssembly(("A" + std::to_string(level)).c_str());
        for (int k = 0; k < 2; ++k) a->addChild(JtkEntityFactory::createInstance(below));
        root->addChild(a);
        below = a;
    }
    return root;
}

}  // namespace jtk_build
