// The record's life: creation, the in-place update, destruction and the
// pause and finish slots.

#include "core/KernelMemory.h"
#include "core/filters/Filter.h"
#include "core/tasks/SimdTasks.h"
#include "core/renderer/RenderGate.h"
#include "integrators/vpl/VPL.h"

// Creates, updates and destroys the integrator's record. VPL__new allocates it and runs the
// constructor, VPL__update exchanges the settings that may change afterwards, and the destructor
// gives back what the record owns. Images, backplate, filter and ground material are shared by
// reference count, while pads and light tables belong to the record alone. Construction leaves the
// sample and light tables as placeholders, so the sampler set-up has to run before a frame can be
// rendered.
ZELVIN_KERNEL_BEGIN

namespace {

// Reads the field's old value in order to release it, so the field must be initialised before the
// first call. The constructor relies on the freshly created record for that.
template <class T>
void replaceReference(T*& field, T* value) {
  RefCount__DecRef(field);
  field = value;
  RefCount__IncRef(field);
}

} // namespace

// Fills an entry of the caller's store in place and allocates nothing, so an entry left by an
// earlier pass is simply overwritten.
void VirtualLight_Constructor(VirtualLight& light, const vec3f& position, const vec3f& normal, const vec3f& power,
                              float shortening, float clampWeight) {
  light.position = position;
  light.normal = normal;
  light.power = power;
  light.shortening = shortening;
  light.clampWeight = clampWeight;
}

void VPL__Constructor(VPL* self, int32_t lightPathDepth, int32_t cameraPathDepth, float minContribution, float epsilon,
                      int32_t spp, int32_t filterType, bool groundActive, bool environmentShadowsOnly,
                      bool reflectEnvironment, Image* backgroundImage, Backplate* backplate, Material* groundMaterial,
                      const vec2f& cropLower, const vec2f& cropUpper) {
  // The base comes first: it receives the destructor and the entry points through which the record
  // is rendered, paused and finished.
  Renderer__Constructor(&self->base, &VPL__Destructor, &VPL_renderFrame, &VPL_renderFrameMulti,
                        &Renderer_gatePauseResume, &Renderer_gateFinish);
  // Both depths are capped at their maximum, so a request for one more than the maximum gives the
  // maximum. Negative values pass through; the sampler set-up treats them as 0.
  self->lightPathDepth = lightPathDepth < kVplMaxLightPathDepth + 1 ? lightPathDepth : kVplMaxLightPathDepth;
  self->cameraPathDepth = cameraPathDepth < kVplMaxCameraPathDepth + 1 ? cameraPathDepth : kVplMaxCameraPathDepth;
  self->minContribution = minContribution;
  self->epsilon = epsilon;
  // Sample tables are sized by it and pixels divided by it: at least 1.
  self->spp = spp > 0 ? spp : 1;
  self->base.iteration = 0;
  self->lastCounter = 0;
  // The record holds one reference to its filter until the destructor. The camera table later
  // borrows the same pointer.
  self->filter = Filter__new(filterType);
  RefCount__IncRef(self->filter);
  replaceReference(self->backgroundImage, backgroundImage);
  replaceReference(self->backplate, backplate);
  replaceReference(self->base.groundMaterial, groundMaterial);
  self->gatherSample2D = self->gatherSample1D = 0;
  // Placeholders without sample classes. VPL__initSampler resets them and allocates again with spp
  // as the stride.
  PrecomputedSampler__allocate(&self->cameraSampler, 0, 1);
  PrecomputedSampler__allocate(&self->lightSampler, 0, 1);
  self->base.groundActive = groundActive;
  self->base.groundEnvShadowsOnly = environmentShadowsOnly;
  self->base.groundReflectsEnvironment = reflectEnvironment;
  // The first build of the light tables frees the old ones, so these pointers must not hold
  // garbage.
  self->lightPdf = self->lightCdf = nullptr;
  self->fillIndex = kVplSlots;
  // Sized by the task system's threads (the logical processors and the
  // host's extra threads), so every worker index finds its pair of pads.
  self->numScratchPads = 2 * SimdThreadCount();
  // Two pads for each thread: eight threads give sixteen pads.
  self->scratchPads = static_cast<ScratchPad*>(kernelAlloc(size_t(self->numScratchPads) * sizeof(ScratchPad)));
  self->base.cropMin = cropLower;
  self->base.cropMax = cropUpper;
}

// Reached through the reference count, so the count has to stay at the start of the record for the
// cast to hold. The camera's auxiliary table has no line of its own because it hangs off the
// camera table's chain.
void VPL__Destructor(RefCount* object, const vbool& active) {
  VPL* self = reinterpret_cast<VPL*>(object);
  PrecomputedSampler__reset(&self->cameraSampler);
  PrecomputedSampler__reset(&self->lightSampler);
  PrecomputedSampler__reset(&self->auxLightSampler); // chained to the light table only with portals
  RefCount__DecRef(self->filter);
  RefCount__DecRef(self->backgroundImage);
  RefCount__DecRef(self->backplate);
  RefCount__DecRef(self->base.groundMaterial);
  kernelFree(self->scratchPads);
  kernelFree(self->lightPdf);
  kernelFree(self->lightCdf);
  self->scratchPads = nullptr;
  self->lightPdf = self->lightCdf = nullptr;
  // The base goes last, since the lines above still read and clear fields of the record.
  Renderer__Destructor(object, active);
}

// Scalars come by pointer and are read without a test, so the caller must supply them all, with
// two floats for each crop corner. The result is null if no memory was available for the record.
ZELVIN_KERNEL_EXPORT(void*, VPL__new,
                     (const int* lightPathDepth, const int* cameraPathDepth, const float* minContribution,
                      const float* epsilon, const int* spp, const int* filterType, const bool* groundActive,
                      const bool* environmentShadowsOnly, const bool* reflectEnvironment, void* backgroundImage,
                      void* backplate, void* groundMaterial, const float* cropLower, const float* cropUpper),
                     (lightPathDepth, cameraPathDepth, minContribution, epsilon, spp, filterType, groundActive,
                      environmentShadowsOnly, reflectEnvironment, backgroundImage, backplate, groundMaterial, cropLower,
                      cropUpper)) {
  VPL* self = kernelNew<VPL>();
  if (!self) return nullptr;
  VPL__Constructor(self, *lightPathDepth, *cameraPathDepth, *minContribution, *epsilon, *spp, *filterType,
                   *groundActive, *environmentShadowsOnly, *reflectEnvironment, static_cast<Image*>(backgroundImage),
                   static_cast<Backplate*>(backplate), static_cast<Material*>(groundMaterial),
                   vec2f(cropLower[0], cropLower[1]), vec2f(cropUpper[0], cropUpper[1]));
  return self;
}

// Path depths, epsilon, sample count and ground material are not touched, so changing them takes a
// new record. The iteration counter and the sample tables stay as they are too; restarting the
// accumulation is a separate step for the caller.
ZELVIN_KERNEL_EXPORT(void, VPL__update,
                     (void* renderer, const int* filterType, const bool* groundActive,
                      const bool* environmentShadowsOnly, const bool* reflectEnvironment, void* backgroundImage,
                      void* backplate, const float* cropLower, const float* cropUpper),
                     (renderer, filterType, groundActive, environmentShadowsOnly, reflectEnvironment, backgroundImage,
                      backplate, cropLower, cropUpper)) {
  (void)filterType; // the filter stays the one made at creation
  VPL* self = static_cast<VPL*>(renderer);
  // The record takes its own reference to the new image and gives up the one it held.
  replaceReference(self->backgroundImage, static_cast<Image*>(backgroundImage));
  replaceReference(self->backplate, static_cast<Backplate*>(backplate));
  self->base.groundActive = *groundActive;
  self->base.groundEnvShadowsOnly = *environmentShadowsOnly;
  self->base.groundReflectsEnvironment = *reflectEnvironment;
  self->base.cropMin = vec2f(cropLower[0], cropLower[1]);
  self->base.cropMax = vec2f(cropUpper[0], cropUpper[1]);
}

ZELVIN_KERNEL_END
