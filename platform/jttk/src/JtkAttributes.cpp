/*
 * Holds transforms, pixel layouts and texture images as values: setters copy the caller's data in
 * and getters of arrays give a copy or a pointer into the object. A texture image makes its own
 * description when constructed and keeps it until it is destroyed. Descriptions go in and out of
 * it through copyFrom, so later changes to the caller's description do not reach the image.
 */
#include "JtkAttributes.h"

#include "JtkEntityFactory.h"

#include <cstring>

JtkTransform::JtkTransform() {
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so a new transform is the
    // identity.
    for (int i = 0; i < 16; ++i) m_elements[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void JtkTransform::getTElements(double elements[16]) const { std::memcpy(elements, m_elements, sizeof m_elements); }
void JtkTransform::setTElements(const double elements[16]) { std::memcpy(m_elements, elements, sizeof m_elements); }

int JtkBytesPerPixel(int pixelDataType, int pixelFormat) {
    int component = pixelDataType == JtkPIXEL_UNSIGNED_BYTE    ? 1
                    : pixelDataType == JtkPIXEL_UNSIGNED_SHORT ? 2
                    : pixelDataType == JtkPIXEL_FLOAT          ? 4
                                                               : 0;
    int channels = pixelFormat == JtkPIXEL_RGB               ? 3
                   : pixelFormat == JtkPIXEL_RGBA            ? 4
                   : pixelFormat == JtkPIXEL_LUMINANCE       ? 1
                   : pixelFormat == JtkPIXEL_LUMINANCE_ALPHA ? 2
                                                             : 0;
    // An unknown type or format makes its factor 0 and so the product 0, which callers can test
    // for. RGBA in unsigned shorts gives 2 * 4 = 8.
    return component * channels;
}

const unsigned char* JtkTexImageDescription::getPixels(int image) const {
    if (image < 0 || image >= numImages() || m_images[image].empty()) return nullptr;
    return m_images[image].data();
}

size_t JtkTexImageDescription::getPixelsSize(int image) const {
    return image < 0 || image >= numImages() ? 0 : m_images[image].size();
}

void JtkTexImageDescription::getSize(int& dimensions, int& height, int& width, int& depth) const {
    dimensions = m_dimensions, height = m_height, width = m_width, depth = m_depth;
}

void JtkTexImageDescription::setSize(int dimensions, int height, int width, int depth) {
    m_dimensions = dimensions, m_height = height, m_width = width, m_depth = depth;
}

void JtkTexImageDescription::setPixelType(int pixelDataType, int pixelFormat) {
    m_pixelDataType = pixelDataType, m_pixelFormat = pixelFormat;
}

void JtkTexImageDescription::setPixels(int image, const unsigned char* pixels, size_t size) {
    if (image < 0) return;
    // Setting image 2 of an empty description makes three images; 0 and 1 stay empty, and
    // getPixels returns null for them.
    if (image >= numImages()) m_images.resize(image + 1);
    m_images[image].assign(pixels, pixels + (pixels ? size : 0));
}

void JtkTexImageDescription::copyFrom(const JtkTexImageDescription& other) {
    m_dimensions = other.m_dimensions, m_height = other.m_height, m_width = other.m_width, m_depth = other.m_depth;
    m_pixelDataType = other.m_pixelDataType, m_pixelFormat = other.m_pixelFormat;
    m_images = other.m_images;
}

JtkTexImage::JtkTexImage(int kind) : m_kind(kind), m_description(JtkEntityFactory::createTexImageDescription()) {
    // A new entity starts with no references; this one belongs to the texture image and is given
    // back in its destructor.
    m_description->ref();
}

JtkTexImage::~JtkTexImage() { release(m_description); }

void JtkTexImage::fillDescription(JtkTexImageDescription* description) const {
    if (description) description->copyFrom(*m_description);
}

void JtkTexImage::setDescription(const JtkTexImageDescription* description) {
    if (description) m_description->copyFrom(*description);
}
