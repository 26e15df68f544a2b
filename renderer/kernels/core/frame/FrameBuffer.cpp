/*
 * Implements frame buffers in three pixel formats over memory that is either the caller's or their
 * own. The public constructors choose a pixel size and a set function, and the shared
 * FrameBuffer__new wires these into the object. Callers then write packets of pixels through set
 * and reach the raw memory through map.
 */
#include "core/frame/FrameBuffer.h"

#include <cstring>

ZELVIN_KERNEL_BEGIN

namespace {

// The cast needs the FrameBuffer to sit at the very start of FrameBufferPixels.
FrameBufferPixels* pixelsOf(FrameBuffer* self) { return reinterpret_cast<FrameBufferPixels*>(self); }

void FrameBufferPixels__Destructor(RefCount* object, const vbool& active) {
  FrameBufferPixels* self = reinterpret_cast<FrameBufferPixels*>(object);
  // Memory supplied by the caller remains the caller's to free.
  if (self->ownsMemory) kernelFree(self->pixels);
  self->pixels = nullptr;
  RefCount__Destructor(object, active);
}

void* FrameBufferPixels__map(FrameBuffer* self) { return pixelsOf(self)->pixels; }

// The index of each active lane's pixel.
vint pixelIndex(const FrameBuffer* self, const vint& x, const vint& y) { return x + y * vint(int32_t(self->width)); }

void FrameBufferRGB8__set(FrameBuffer* self, const vint& x, const vint& y, const vvec3f& colour, const vbool& active) {
  uint8_t* pixels = static_cast<uint8_t*>(pixelsOf(self)->pixels);
  // For x = 2, y = 1 in a buffer 4 wide the pixel is 6, so its bytes are 18 to 20. Rows are packed
  // without padding.
  const vint index = pixelIndex(self, x, y) * vint(3);
  const vint r = FrameBuffer__toByte(colour.x), g = FrameBuffer__toByte(colour.y), b = FrameBuffer__toByte(colour.z);
  // Visits the set bits from the lowest up: a mask of 1010 in binary gives lane 1, then lane 3.
  // Inactive lanes are never used as an index, and where two active lanes name the same pixel the
  // higher one wins.
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    uint8_t* p = pixels + index[lane];
    p[0] = uint8_t(r[lane]);
    p[1] = uint8_t(g[lane]);
    p[2] = uint8_t(b[lane]);
  }
}

void FrameBufferRGBA8__set(FrameBuffer* self, const vint& x, const vint& y, const vvec3f& colour, const vbool& active) {
  uint32_t* pixels = static_cast<uint32_t*>(pixelsOf(self)->pixels);
  // Red goes to the lowest byte, so in little-endian memory the order is R, G, B and a zero fourth
  // byte. Bytes 255, 128, 0 make 0x000080FF.
  const vint word =
      FrameBuffer__toByte(colour.x) | (FrameBuffer__toByte(colour.y) << 8) | (FrameBuffer__toByte(colour.z) << 16);
  const vint index = pixelIndex(self, x, y);
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    pixels[index[lane]] = uint32_t(word[lane]);
  }
}

void FrameBufferRGBFloat32__set(FrameBuffer* self, const vint& x, const vint& y, const vvec3f& colour,
                                const vbool& active) {
  float* pixels = static_cast<float*>(pixelsOf(self)->pixels);
  const vint index = pixelIndex(self, x, y) * vint(3);
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    float* p = pixels + index[lane];
    // Floats are stored as they come, without the byte conversion of the other two formats.
    p[0] = colour.x[lane];
    p[1] = colour.y[lane];
    p[2] = colour.z[lane];
  }
}

FrameBuffer* FrameBuffer__new(uint32_t width, uint32_t height, void* memory, size_t bytesPerPixel,
                              FrameBufferSetFunc set) {
  FrameBufferPixels* self = kernelNew<FrameBufferPixels>();
  FrameBuffer& base = self->base;
  RefCount__Constructor(&base.header, &FrameBufferPixels__Destructor);
  base.width = width;
  base.height = height;
  base.invWidth = rcp(float(width));
  base.invHeight = rcp(float(height));
  base.set = set;
  base.map = &FrameBufferPixels__map;
  // Computed in size_t, so large images do not wrap at 32 bits: 1920 x 1080 at 3 bytes is 6220800.
  const size_t bytes = size_t(width) * size_t(height) * bytesPerPixel;
  // This must be decided before the lambda runs, since the lambda captures memory by reference and
  // replaces a null with the new array.
  self->ownsMemory = memory == nullptr;
  RefCount__Complete(self, [&] {
    // Owned pixels come zero-filled; caller memory is cleared.
    if (memory) std::memset(memory, 0, bytes);
    else memory = kernelArray<uint8_t>(bytes);
    self->pixels = memory;
  });
  return &base;
}

} // namespace

FrameBuffer* FrameBufferRGB8__new(uint32_t width, uint32_t height, void* memory) {
  return FrameBuffer__new(width, height, memory, 3, &FrameBufferRGB8__set);
}

FrameBuffer* FrameBufferRGBA8__new(uint32_t width, uint32_t height, void* memory) {
  return FrameBuffer__new(width, height, memory, 4, &FrameBufferRGBA8__set);
}

FrameBuffer* FrameBufferRGBFloat32__new(uint32_t width, uint32_t height, void* memory) {
  // Twelve bytes are three 4-byte floats, matching the index step of 3 in the set function.
  return FrameBuffer__new(width, height, memory, 12, &FrameBufferRGBFloat32__set);
}

ZELVIN_KERNEL_END
