/*
 * Creates, updates and destroys the fast path tracer's record and lays out its sampler; the frame
 * functions are only declared here and handed to the base renderer as callbacks. The record holds
 * counted references to its filter, image, backplate and ground material and owns its scratch
 * pads. The constructor acquires these and the destructor gives them back, so an owned field added
 * to one needs its counterpart in the other. An update can swap the image and backplate, but
 * leaves the iteration count and sampler layout as they are.
 */
#include "integrators/FastPathTracer.h"

#include "core/filters/Filter.h"
#include "core/image/Image.h"
#include "core/renderer/RenderGate.h"
#include "integrators/SamplerLayout.h"
#include "integrators/ScratchPads.h"
#include "lights/Backplate.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN

uint32_t FastPathTracer_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper,
                                    SwapChain* swapChain, int32_t accumulate);
uint32_t FastPathTracer_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                                         SwapChain* swapChain, int32_t accumulate);

namespace {

// Releases this record's own holdings first; the base teardown takes the same header and so comes
// last. The ground material sits in the base but is dropped here, because this file's constructor
// took the reference.
void FastPathTracer__Destructor(RefCount* header, const vbool& active) {
  FastPathTracer* self = reinterpret_cast<FastPathTracer*>(header);
  PrecomputedSampler__reset(&self->sampler);
  RefCount__DecRef(self->filter);
  RefCount__DecRef(self->image);
  RefCount__DecRef(self->backplate);
  RefCount__DecRef(self->base.groundMaterial);
  kernelFree(self->pads);
  self->pads = nullptr;
  Renderer__Destructor(header, active);
}

// Pause and finish go through the device's render gate, which the tiles poll.
void FastPathTrace__PauseResume(Renderer* self) { Renderer_gatePauseResume(self); }
void FastPathTrace__Finish(Renderer* self) { Renderer_gateFinish(self); }

// Takes the new references before dropping the old, so that passing the
// objects already held keeps them alive.
template <class T>
void replace(T*& slot, T* object) {
  // An object held once and passed again goes through counts 1, 2, 1; the other order would reach
  // 0 in between. The slot's old value is used, so it must be initialised before the call.
  RefCount__IncRef(object);
  RefCount__DecRef(slot);
  slot = object;
}

// Depth and sample count are forced into range: a depth of -3 becomes 0, one above
// kFastPathTracerMaxDepth becomes that maximum, and a sample count of 0 becomes 1. The
// contribution limit, epsilon and crop corners are stored as given.
void FastPathTracer__Constructor(FastPathTracer* self, int32_t maxDepth, float minContribution, float epsilon,
                                 int32_t samplesPerPixel, int32_t filterType, bool groundActive,
                                 bool groundEnvShadowsOnly, bool groundReflectsEnvironment, Image* image,
                                 Backplate* backplate, Material* groundMaterial, const vec2f& cropMin,
                                 const vec2f& cropMax) {
  Renderer__Constructor(&self->base, &FastPathTracer__Destructor, &FastPathTracer_renderFrame,
                        &FastPathTracer_renderFrameMulti, &FastPathTrace__PauseResume, &FastPathTrace__Finish);
  // A negative depth would not bound the recursion (it compares unsigned).
  self->maxDepth = maxDepth < 0 ? 0 : (maxDepth < kFastPathTracerMaxDepth ? maxDepth : kFastPathTracerMaxDepth);
  self->minContribution = minContribution;
  self->epsilon = epsilon;
  self->samplesPerPixel = samplesPerPixel < 1 ? 1 : samplesPerPixel;
  self->base.iteration = 0;
  self->filter = Filter__new(filterType);
  RefCount__IncRef(self->filter);
  // These three slots go through replace, so their pointers have to be valid or cleared before
  // this point.
  replace(self->image, image);
  replace(self->backplate, backplate);
  replace(self->base.groundMaterial, groundMaterial);
  self->previousIteration = 0;
  self->pathDim2Base = self->pathDim1Base = 0;
  self->base.groundActive = groundActive;
  self->base.groundEnvShadowsOnly = groundEnvShadowsOnly;
  self->base.groundReflectsEnvironment = groundReflectsEnvironment;
  allocateScratchPads(self->pads, self->numPads);
  self->base.cropMin = cropMin;
  self->base.cropMax = cropMax;
}

} // namespace

bool FastPathTracer__initSampler(FastPathTracer* self, const Scene* scene) {
  // Asks for one level more than maxDepth, so a depth of 4 requests 5; the element tracer passes
  // its depth unchanged.
  const SamplerLayout layout{kFastPathTracerClasses, self->samplesPerPixel, self->maxDepth + 1, self->filter,
                             kFastElementSamplerRules};
  return layoutSampler(self->sampler, layout, scene, self->pathDim2Base, self->pathDim1Base);
}

// Plain settings arrive by pointer and are copied during the call, so the caller may reuse that
// storage afterwards; cropStart and cropEnd each point to two floats. flag50f sets
// groundEnvShadowsOnly and flag514 sets groundReflectsEnvironment. The result is null when the
// record cannot be allocated.
ZELVIN_KERNEL_EXPORT(void*, FastPathTracer__new,
                     (const int* depth, const float* minContribution, const float* epsilon, const int* samples,
                      const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,
                      void* image, void* backplate, void* groundMaterial, const float* cropStart, const float* cropEnd),
                     (depth, minContribution, epsilon, samples, filter, groundActive, flag50f, flag514, image,
                      backplate, groundMaterial, cropStart, cropEnd)) {
  FastPathTracer* self = kernelNew<FastPathTracer>();
  if (!self) return nullptr;
  FastPathTracer__Constructor(self, *depth, *minContribution, *epsilon, *samples, *filter, *groundActive, *flag50f,
                              *flag514, static_cast<Image*>(image), static_cast<Backplate*>(backplate),
                              static_cast<Material*>(groundMaterial), vec2f(cropStart[0], cropStart[1]),
                              vec2f(cropEnd[0], cropEnd[1]));
  return self;
}

// Depth, samples, filter and ground material keep their creation values.
ZELVIN_KERNEL_EXPORT(void, FastPathTracer__update,
                     (void* renderer, const int* filter, const bool* groundActive, const bool* flag50f,
                      const bool* flag514, void* image, void* backplate, const float* cropStart, const float* cropEnd),
                     (renderer, filter, groundActive, flag50f, flag514, image, backplate, cropStart, cropEnd)) {
  (void)filter;
  // The fields are written without a lock, and replacing an image or backplate may drop its last
  // reference, so the call belongs between passes.
  FastPathTracer* self = static_cast<FastPathTracer*>(renderer);
  replace(self->image, static_cast<Image*>(image));
  replace(self->backplate, static_cast<Backplate*>(backplate));
  self->base.groundActive = *groundActive;
  self->base.groundEnvShadowsOnly = *flag50f;
  self->base.groundReflectsEnvironment = *flag514;
  self->base.cropMin = vec2f(cropStart[0], cropStart[1]);
  self->base.cropMax = vec2f(cropEnd[0], cropEnd[1]);
}

ZELVIN_KERNEL_END
