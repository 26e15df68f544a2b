/*
 * Creates, clears and destroys the per-pixel accumulation arrays and pass counters. Each
 * constructor sets the destructor and size first and allocates inside RefCount__Complete; each
 * destructor frees the arrays before passing the object on to RefCount__Destructor.
 */
#include "core/frame/AccuBuffer.h"

#include <cstring>

ZELVIN_KERNEL_BEGIN

namespace {

void AccuBuffer__Destructor(RefCount* object, const vbool& active) {
  AccuBuffer* self = reinterpret_cast<AccuBuffer*>(object);
  kernelFree(self->sums);
  kernelFree(self->alphaSums);
  // The alpha image is not allocated in this constructor, but the buffer owns it once it is set.
  kernelFree(self->alphaOutput);
  self->sums = nullptr;
  self->alphaSums = nullptr;
  self->alphaOutput = nullptr;
  RefCount__Destructor(object, active);
}

void SPPCounter__Destructor(RefCount* object, const vbool& active) {
  SPPCounter* self = reinterpret_cast<SPPCounter*>(object);
  kernelFree(self->counts);
  self->counts = nullptr;
  RefCount__Destructor(object, active);
}

// Widening before the product matters: 65536 x 65536 would wrap to 0 in 32 bits.
size_t pixelCount(uint32_t width, uint32_t height) { return size_t(width) * size_t(height); }

} // namespace

AccuBuffer* AccuBuffer__new(uint32_t width, uint32_t height) {
  AccuBuffer* self = kernelNew<AccuBuffer>();
  RefCount__Constructor(&self->header, &AccuBuffer__Destructor);
  self->width = width;
  self->height = height;
  self->alphaOutput = nullptr;
  // The arrays come zero-filled: every sum, weight and alpha starts at 0.
  return RefCount__Complete(self, [&] {
    self->sums = kernelArray<AccuPixel>(pixelCount(width, height));
    self->alphaSums = kernelArray<float>(pixelCount(width, height));
  });
}

SPPCounter* SPPCounter__new(uint32_t width, uint32_t height) {
  SPPCounter* self = kernelNew<SPPCounter>();
  RefCount__Constructor(&self->header, &SPPCounter__Destructor);
  self->width = width;
  self->height = height;
  return RefCount__Complete(self, [&] { self->counts = kernelArray<int32_t>(pixelCount(width, height)); });
}

void SPPCounter__reset(SPPCounter* counter) {
  // The array is kept and only its contents are cleared, so pointers to the counts stay valid
  // across a reset.
  std::memset(counter->counts, 0, pixelCount(counter->width, counter->height) * sizeof(int32_t));
}

ZELVIN_KERNEL_END
