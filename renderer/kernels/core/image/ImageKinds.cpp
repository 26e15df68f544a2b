// The four pixel formats of Image, and FloatImage.
#include <cstring>

#include "core/image/Image.h"

ZELVIN_KERNEL_BEGIN

namespace {

constexpr float kByteToUnit = 0.003921569f; // 1 / 255

vec3f toColour(const vec3uc& p) { return vec3f(p.r * kByteToUnit, p.g * kByteToUnit, p.b * kByteToUnit); }
// The word 0x0000ff7f gives red 127 / 255, green 1 and blue 0. The top byte is ignored.
vec3f toColour(uint32_t p) {
  return vec3f(float(p & 0xff) * kByteToUnit, float((p >> 8) & 0xff) * kByteToUnit,
               float((p >> 16) & 0xff) * kByteToUnit);
}
vec3f toColour(const vec3f& p) { return p; }
vec3f toColour(const vec3fa& p) { return vec3f(p); }

// Nearest look-ups of a kind whose record is `Kind` (pixels in `data`).
template <class Kind>
vec3f nearestUniform(const Image* self, int32_t x, int32_t y) {
  // The cast relies on base being the first member of every kind.
  const Kind* image = reinterpret_cast<const Kind*>(self);
  // The coordinates are not checked here, so the caller must keep them inside the image. Widening
  // before the multiplication keeps the index whole beyond 2^32 pixels.
  return toColour(image->data[size_t(uint32_t(x)) + size_t(uint32_t(y)) * self->width]);
}

template <class Kind>
vvec3f nearestVarying(const Image* self, const vint& x, const vint& y, const vbool& active) {
  const Kind* image = reinterpret_cast<const Kind*>(self);
  vvec3f r(vfloat(0.0f));
  // Visits the active lanes from the lowest up, clearing one bit each round: lanes 0 and 2 give
  // the masks 5, 4, 0. Inactive lanes return black, and their coordinates are never used as an
  // index, so they may hold anything.
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    const vec3f c = toColour(image->data[size_t(uint32_t(x[lane])) + size_t(uint32_t(y[lane])) * self->width]);
    r.x[lane] = c.x, r.y[lane] = c.y, r.z[lane] = c.z;
  }
  return r;
}

// Frees the pixels only if the image owns them; a caller's array is left alone. The shared
// RefCount__Destructor comes last, after the kind's own fields have been dealt with.
template <class Kind>
void destroyImage(RefCount* self, const vbool& active) {
  Kind* image = reinterpret_cast<Kind*>(self);
  if (image->owned) kernelFree(image->data);
  image->data = nullptr;
  RefCount__Destructor(self, active);
}

// The pixel array an image keeps: a copy (owned) or the caller's array.
// The byte count is computed in 64 bits, so that large images are copied
// whole. Sizes that are not positive, and a missing array, give a 1 x 1
// black image: every look-up then has a pixel to read.
template <class Pixel>
struct PixelSource {
  vec2ui size;
  Pixel* data;
  bool owned;
};

// Returns false only when an allocation yields null, and the caller must then not use out.
template <class Pixel>
bool choosePixels(int32_t width, int32_t height, Pixel* data, bool copy, PixelSource<Pixel>& out) {
  if (width <= 0 || height <= 0 || !data) {
    out.size = vec2ui{1, 1};
    out.data = static_cast<Pixel*>(kernelAlloc(sizeof(Pixel))); // zero-filled
    // The substitute pixel is owned even when no copy was asked for, so the destructor frees it.
    out.owned = true;
    return out.data != nullptr;
  }
  out.size = vec2ui{uint32_t(width), uint32_t(height)};
  if (!copy) {
    // The image now reads the caller's memory directly, so that array must outlive the image, and
    // later changes to it show in the look-ups.
    out.data = data;
    out.owned = false;
    return true;
  }
  // A 40000 x 40000 image of 3-byte pixels needs 4.8 billion bytes, more than 32 bits can count.
  const size_t bytes = size_t(width) * size_t(height) * sizeof(Pixel);
  out.data = static_cast<Pixel*>(kernelAlloc(bytes));
  out.owned = true;
  if (!out.data) return false;
  std::memcpy(out.data, data, bytes);
  return true;
}

// Kind selects the destructor and both nearest look-ups, which cast the record back to Kind, so it
// has to be the real type of self.
template <class Kind, class Pixel>
void constructKind(Kind* self, const vec2ui size, Pixel* data, bool owned) {
  Image__Constructor(&self->base, &destroyImage<Kind>, size, &nearestUniform<Kind>, &nearestVarying<Kind>);
  self->data = data;
  self->owned = owned;
}

// Allocates the record, settles the pixels, and only then constructs, so the constructor sees the
// final size and ownership, including the 1 x 1 substitute.
template <class Kind, class Pixel>
void* newImage(int32_t width, int32_t height, Pixel* data, bool copy) {
  Kind* image = kernelNew<Kind>();
  if (!image) return nullptr;
  PixelSource<Pixel> pixels;
  if (!choosePixels(width, height, data, copy, pixels)) {
    // The record has no destructor set yet, so it is freed directly instead of through its
    // reference count.
    kernelFree(image);
    throw std::bad_alloc();
  }
  constructKind(image, pixels.size, pixels.data, pixels.owned);
  return image;
}

} // namespace

// These constructors take size and data as given, without the substitution for empty input. With
// owned set, the array is later passed to kernelFree, so it must come from the kernel allocator.
void Image3c__Constructor(Image3c* self, const vec2ui size, vec3uc* data, bool owned) {
  constructKind(self, size, data, owned);
}
void Image3ca__Constructor(Image3ca* self, const vec2ui size, uint32_t* data, bool owned) {
  constructKind(self, size, data, owned);
}
void Image3f__Constructor(Image3f* self, const vec2ui size, vec3f* data, bool owned) {
  constructKind(self, size, data, owned);
}
void Image3fa__Constructor(Image3fa* self, const vec2ui size, vec3fa* data, bool owned) {
  constructKind(self, size, data, owned);
}

// The untyped data must hold width * height elements of the kind's pixel type without row gaps;
// here that is 3 bytes per pixel.
ZELVIN_KERNEL_EXPORT(void*, Image3c__new, (int32_t width, int32_t height, void* data, bool copy),
                     (width, height, data, copy)) {
  return newImage<Image3c>(width, height, static_cast<vec3uc*>(data), copy);
}

ZELVIN_KERNEL_EXPORT(void*, Image3ca__new, (int32_t width, int32_t height, void* data, bool copy),
                     (width, height, data, copy)) {
  return newImage<Image3ca>(width, height, static_cast<uint32_t*>(data), copy);
}

ZELVIN_KERNEL_EXPORT(void*, Image3f__new, (int32_t width, int32_t height, void* data, bool copy),
                     (width, height, data, copy)) {
  return newImage<Image3f>(width, height, static_cast<vec3f*>(data), copy);
}

// Elements are read with the stride of vec3fa, so tightly packed float triples belong in
// Image3f__new instead.
ZELVIN_KERNEL_EXPORT(void*, Image3fa__new, (int32_t width, int32_t height, void* data, bool copy),
                     (width, height, data, copy)) {
  return newImage<Image3fa>(width, height, static_cast<vec3fa*>(data), copy);
}

namespace {
// Separate from destroyImage because FloatImage starts with the reference count itself and has no
// Image head.
void destroyFloatImage(RefCount* self, const vbool& active) {
  FloatImage* image = reinterpret_cast<FloatImage*>(self);
  if (image->owned) kernelFree(image->data);
  image->data = nullptr;
  RefCount__Destructor(self, active);
}
} // namespace

ZELVIN_KERNEL_EXPORT(void*, FloattImage__new, (int32_t width, int32_t height, float* data, bool copy),
                     (width, height, data, copy)) {
  FloatImage* image = kernelNew<FloatImage>();
  if (!image) return nullptr;
  PixelSource<float> pixels;
  if (!choosePixels(width, height, data, copy, pixels)) {
    kernelFree(image);
    throw std::bad_alloc();
  }
  // Only the reference count is set up, since this record has no look-up slots to fill.
  RefCount__Constructor(&image->header, &destroyFloatImage);
  // The casts back to signed lose nothing: the sizes are either 1 or come from positive int32_t
  // values.
  image->width = int32_t(pixels.size.x);
  image->height = int32_t(pixels.size.y);
  image->data = pixels.data;
  image->owned = pixels.owned;
  return image;
}

ZELVIN_KERNEL_END
