#include "integrators/ElementTracer.h"
#include "integrators/SamplerLayout.h"
#include "integrators/ScratchPads.h"

#include "core/filters/Filter.h"
#include "core/image/Image.h"
#include "core/renderer/RenderGate.h"
#include "core/scene/Scene.h"

ZELVIN_KERNEL_BEGIN

uint32_t ElementTracer_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper,
                                   SwapChain* swapChain, int32_t accumulate);
uint32_t ElementTracer_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                                        SwapChain* swapChain, int32_t accumulate);

namespace {

void ElementTracer__Destructor(RefCount* header, const vbool& active) {
  ElementTracer* self = reinterpret_cast<ElementTracer*>(header);
  PrecomputedSampler__reset(&self->sampler);
  RefCount__DecRef(self->filter);
  RefCount__DecRef(self->image);
  kernelFree(self->pads);
  self->pads = nullptr;
  Renderer__Destructor(header, active);
}

void ElementTracer__PauseResume(Renderer* base) {
  ElementTracer* self = reinterpret_cast<ElementTracer*>(base);
  int32_t seen = __atomic_load_n(&self->pauseCount, __ATOMIC_SEQ_CST);
  while (!__atomic_compare_exchange_n(&self->pauseCount, &seen, seen == 1 ? 0 : seen + 1, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST)) {
  }
}

// A finish request also resumes a paused tracer. The count stops the
// current pass's tiles and is cleared by the next pass; the render gate
// carries the request to the frame loop, which would otherwise go on
// through all the passes of the call.
void ElementTracer__Finish(Renderer* base) {
  ElementTracer* self = reinterpret_cast<ElementTracer*>(base);
  __atomic_fetch_add(&self->finishCount, 1, __ATOMIC_SEQ_CST);
  Renderer_requestFinish();
  int32_t paused = 1;
  __atomic_compare_exchange_n(&self->pauseCount, &paused, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

void ElementTracer__Constructor(ElementTracer* self, int32_t maxDepth, float minContribution, float epsilon,
                                float depthScale, int32_t mode, Image* image, float nearDistance) {
  Renderer__Constructor(&self->base, &ElementTracer__Destructor, &ElementTracer_renderFrame,
                        &ElementTracer_renderFrameMulti, &ElementTracer__PauseResume, &ElementTracer__Finish);
  // A negative depth would not bound the bounces (they compare unsigned).
  self->maxDepth = maxDepth < 0 ? 0 : (maxDepth < kElementTracerMaxDepth + 1 ? maxDepth : kElementTracerMaxDepth);
  self->minContribution = minContribution;
  self->epsilon = epsilon;
  self->depthScale = depthScale;
  self->mode = mode;
  self->nearDistance = nearDistance;
  self->pathDim2Base = self->pathDim1Base = 0;
  self->samplesPerPixel = 1;
  self->rayCount = 0;
  self->pauseCount = self->finishCount = 0;
  self->filter = Filter__new(0x2002);
  RefCount__IncRef(self->filter);
  RefCount__IncRef(image);
  self->image = image;
  // The sampler stays empty (zero-filled) until the first pass lays it out.
  allocateScratchPads(self->pads, self->numPads);
}

} // namespace

bool ElementTracer__initSampler(ElementTracer* self, const Scene* scene) {
  const SamplerLayout layout{kElementTracerClasses, self->samplesPerPixel, self->maxDepth, self->filter,
                             kFastElementSamplerRules};
  return layoutSampler(self->sampler, layout, scene, self->pathDim2Base, self->pathDim1Base);
}

ZELVIN_KERNEL_EXPORT(void*, ElementTracer__new,
                     (const int* depth, const float* minContribution, const float* epsilon, const float* depthScale,
                      const int* mode, void* image, const float* nearDistance),
                     (depth, minContribution, epsilon, depthScale, mode, image, nearDistance)) {
  ElementTracer* self = kernelNew<ElementTracer>();
  if (!self) return nullptr;
  ElementTracer__Constructor(self, *depth, *minContribution, *epsilon, *depthScale, *mode, static_cast<Image*>(image),
                             *nearDistance);
  return self;
}

// Only the mode changes: the device switches the render element between
// passes without rebuilding anything.
ZELVIN_KERNEL_EXPORT(void, ElementTracer__update, (void* renderer, const int* mode), (renderer, mode)) {
  static_cast<ElementTracer*>(renderer)->mode = *mode;
}

ZELVIN_KERNEL_END
