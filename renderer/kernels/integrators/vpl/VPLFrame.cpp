// The frame operations' schedule and the pre-pass tasks.

#include "integrators/vpl/VPLFrame.h"

#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Scene.h"
#include "core/tasks/SimdTasks.h"
#include "core/renderer/RenderGate.h"
#include "integrators/SamplerLayout.h"
#include "integrators/vpl/VPLPrepass.h"
#include "integrators/vpl/VPLSampling.h"

ZELVIN_KERNEL_BEGIN

namespace {

struct PrepassArgs {
  VPL* self;
  const Scene* scene;
};

// Task t fills slots 4t .. 4t + 3 from frame t of the light sets.
void VPL_launchPreprocess(void* data, int threadIndex, int, int t, int) {
  const PrepassArgs* args = static_cast<const PrepassArgs*>(data);
  VPL* self = args->self;
  if (RenderCheckPause) RenderCheckPause();
  const vint slots = vint(4 * t) + vint::laneIndex();
  ScratchPad* pad = self->scratchPads + threadIndex;
  const int32_t spp = self->spp;
  for (int32_t s = 0; s < spp; ++s) {
    const PrecomputedSample* sets[1 + kVplProposals];
    sets[0] = self->lightSampler.sets + (t * self->lightSampler.samplesPerPixel + s);
    const PrecomputedSample* aux = self->auxLightSampler.sets ? self->auxLightSampler.sets : sets[0];
    for (int j = 0; j < kVplProposals; ++j)
      sets[1 + j] =
          self->auxLightSampler.sets ? aux + (t * self->auxLightSampler.samplesPerPixel + 8 * s + j) : sets[0];
    VPL_preprocess(self, args->scene, sets, slots, pad, vbool(true));
  }
}

} // namespace

bool VPL_canRender(const VPL* self) { return self->cameraSampler.ready && self->scratchPads; }

void VPL_runPrepass(VPL* self, const Scene* scene) {
  void* handle = nullptr;
  PrepassArgs* args = static_cast<PrepassArgs*>(SimdAlloc(&handle, sizeof(PrepassArgs), 16));
  *args = PrepassArgs{self, scene};
  SimdLaunch(&handle, &VPL_launchPreprocess, args, kVplPrepassTasks, 1, 1);
  SimdSync(handle);
}

int32_t VPL_beginFrame(VPL* self, const Scene* scene, int32_t accumulate) {
  Renderer_gateReset();
  if (accumulate == 0) {
    self->base.iteration = 0;
    self->cameraSampler.ready = false;
  }
  dropStaleLayout(self->cameraSampler, scene);
  const bool fresh = !self->cameraSampler.ready;
  if (fresh) VPL__initSampler(self, scene);
  const int32_t n = self->base.iteration;
  if (!VPL_canRender(self)) {
    self->rayCount = 0;
    return n;
  }
  const int32_t lightFrame = n * 2 / 4;
  // A layout made within a block has no sets yet: the blocks that hold
  // the pass are generated first.
  if (fresh && n % 64 != 0) PrecomputedSampler__prepareSamples(&self->cameraSampler, (n / 64) * 64, 0);
  if (fresh && lightFrame % 64 != 0) PrecomputedSampler__prepareSamples(&self->lightSampler, (lightFrame / 64) * 64, 2);
  PrecomputedSampler__prepareSamples(&self->cameraSampler, n, 0);
  PrecomputedSampler__prepareSamples(&self->lightSampler, lightFrame, 2);
  const int32_t k = n % kVplCycle;
  if (k == 0) {
    VPL_runPrepass(self, scene);
    self->fillIndex = kVplSlots;
  } else if (n < self->lastCounter || fresh) {
    // A rewound pass or new lights: the virtual lights of the cycle so far
    // are made again from the lights the sampler now holds.
    self->fillIndex = kVplSlots;
    VPL_runPrepass(self, scene);
    self->fillIndex = kVplSlots - 2 * k;
  }
  self->rayCount = 0;
  return n;
}

void VPL_endFrame(VPL* self, int32_t n) {
  rtcDebug();
  self->lastCounter = n;
  self->base.iteration = n + 1;
  self->fillIndex = kVplSlots - 2 - 2 * (n % kVplCycle);
}

ZELVIN_KERNEL_END
