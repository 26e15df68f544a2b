#include "core/frame/SwapChain.h"

ZELVIN_KERNEL_BEGIN

namespace {

void SwapChain__Destructor(RefCount* object, const vbool& active) {
  SwapChain* self = reinterpret_cast<SwapChain*>(object);
  for (int32_t i = 0; self->buffers && i < self->numBuffers; ++i) RefCount__DecRef(self->buffers[i]);
  kernelFree(self->buffers);
  self->buffers = nullptr;
  RefCount__DecRef(self->accu);
  RefCount__DecRef(self->sppCounter);
  RefCount__Destructor(object, active);
}

} // namespace

SwapChain* SwapChain__new(uint32_t width, uint32_t height, int32_t count, void** memory, FrameBufferCreator creator) {
  // A chain without buffers would divide by zero on every swap.
  if (count < 1) count = 1;
  SwapChain* self = kernelNew<SwapChain>();
  RefCount__Constructor(&self->header, &SwapChain__Destructor);
  self->width = width;
  self->height = height;
  self->numBuffers = count;
  self->current = 0;
  // What is made before an allocation fails is released with the chain
  // (its destructor skips the entries still null).
  return RefCount__Complete(self, [&] {
    self->buffers = kernelArray<FrameBuffer*>(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      self->buffers[i] = creator(width, height, memory ? memory[i] : nullptr);
      RefCount__IncRef(self->buffers[i]);
    }
    self->accu = AccuBuffer__new(width, height);
    RefCount__IncRef(self->accu);
    self->sppCounter = SPPCounter__new(width, height);
    RefCount__IncRef(self->sppCounter);
  });
}

namespace {

// Negative dimensions from the host mean an empty frame, not 4 billion pixels.
uint32_t dimension(int value) { return value > 0 ? uint32_t(value) : 0u; }

SwapChain* chainOf(void* chain) { return static_cast<SwapChain*>(chain); }

} // namespace

ZELVIN_KERNEL_EXPORT(void*, SwapChainRGB8__new, (int width, int height, int count, void** memory),
                     (width, height, count, memory)) {
  return SwapChain__new(dimension(width), dimension(height), count, memory, &FrameBufferRGB8__new);
}

ZELVIN_KERNEL_EXPORT(void*, SwapChainRGBA8__new, (int width, int height, int count, void** memory),
                     (width, height, count, memory)) {
  return SwapChain__new(dimension(width), dimension(height), count, memory, &FrameBufferRGBA8__new);
}

ZELVIN_KERNEL_EXPORT(void*, SwapChainRGBFloat32__new, (int width, int height, int count, void** memory),
                     (width, height, count, memory)) {
  return SwapChain__new(dimension(width), dimension(height), count, memory, &FrameBufferRGBFloat32__new);
}

ZELVIN_KERNEL_EXPORT(void*, SwapChain__map, (void* chain, int index), (chain, index)) {
  SwapChain* self = chainOf(chain);
  FrameBuffer* buffer = self->buffers[index < 0 ? self->current : index];
  return buffer->map(buffer);
}

// The host checks a buffer index against it before mapping.
ZELVIN_KERNEL_EXPORT(int, SwapChain__getCount, (void* chain), (chain)) { return chainOf(chain)->numBuffers; }

ZELVIN_KERNEL_EXPORT(void, SwapChain__unmap, (void* chain), (chain)) { (void)chain; }

ZELVIN_KERNEL_EXPORT(float*, SwapChain__mapAlpha, (void* chain, int index), (chain, index)) {
  (void)index; // the alpha image is the accumulation buffer's, whatever the buffer
  SwapChain* self = chainOf(chain);
  AccuBuffer* accu = self->accu;
  const size_t n = size_t(self->width) * size_t(self->height);
  float* alpha = kernelArray<float>(n);
  // A previous image that was not unmapped stays with its caller.
  accu->alphaOutput = alpha;
  for (size_t i = 0; i < n; ++i) {
    const float weight = accu->sums[i].weight;
    // A pixel no pass reached has no coverage (0, not 0 / 0).
    alpha[i] = weight != 0.0f ? accu->alphaSums[i] / weight : 0.0f;
  }
  return alpha;
}

ZELVIN_KERNEL_EXPORT(void, SwapChain__unmapAlpha, (void* chain), (chain)) {
  AccuBuffer* accu = chainOf(chain)->accu;
  kernelFree(accu->alphaOutput);
  accu->alphaOutput = nullptr;
}

ZELVIN_KERNEL_EXPORT(void, SwapChain__swap, (void* chain), (chain)) {
  SwapChain* self = chainOf(chain);
  self->current = (self->current + 1) % self->numBuffers;
}

ZELVIN_KERNEL_END
