/*
 * Drives a renderer through whole render calls, merges accumulated images and answers the host's
 * questions about a renderer. A render call clears the dropped-sample count, settles the starting
 * iteration, opens the render gate, then calls the kind's slot once and again until iteration
 * reaches last or a finish is requested. The slot itself raises iteration, so the loops depend on
 * it for their end. Single-camera calls start from first or the carried-over iteration,
 * multi-camera calls from the sample counts inside the crop window. Merging works directly on the
 * two chains' accumulation buffers and leaves the renderer alone.
 */
#include "core/renderer/Renderer.h"

#include "core/frame/SwapChain.h"
#include "core/renderer/RenderGate.h"
#include "core/tonemap/ToneMapper.h"

ZELVIN_KERNEL_BEGIN

void Renderer__Constructor(Renderer* self, RefCountDestructor destructor, Renderer_RenderFrameFunc renderFrame,
                           Renderer_RenderFrameMultiFunc renderFrameMulti, Renderer_PauseResumeFunc pauseResume,
                           Renderer_FinishFunc finish) {
  // Both render slots are later called without a test, so a kind must supply whichever its cameras
  // use. Only pauseResume and finish are checked for null before the call.
  RefCount__Constructor(&self->header, destructor);
  self->renderFrame = renderFrame;
  self->renderFrameMulti = renderFrameMulti;
  self->pauseResume = pauseResume;
  self->finish = finish;
  self->groundActive = false;
  self->groundEnvShadowsOnly = false;
  self->groundMaterial = nullptr;
  self->groundReflectsEnvironment = false;
  self->iteration = 0;
  self->cropMin = vec2f(0.0f, 0.0f);
  self->cropMax = vec2f(0.0f, 0.0f);
  self->droppedSamples = 0;
}

// Leaves groundMaterial untouched, so a kind that holds one has to drop that count in its own
// destructor.
void Renderer__Destructor(RefCount* self, const vbool& active) { RefCount__Destructor(self, active); }

uint32_t GetMinimumSPP(const Renderer*, const SwapChain* swapChain, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const SPPCounter* counter = SwapChain__get_sppcounter(swapChain);
  const int32_t width = int32_t(counter->width), height = int32_t(counter->height);
  // A window that starts outside the frame has no count to start from.
  if (x0 < 0 || y0 < 0 || x0 >= width || y0 >= height) return 0;
  // Only the far edges are clamped: in a frame 8 wide, columns 6 to 20 become 6 and 7. The start
  // was checked above, so the first read below is inside the frame even when the window is empty.
  x1 = min(x1, width);
  y1 = min(y1, height);
  uint32_t minimum = uint32_t(counter->counts[x0 + y0 * width]);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) minimum = min(minimum, uint32_t(counter->counts[x + y * width]));
  return minimum;
}

namespace {

// A cast from void* adjusts no address, so the handle must point at the Renderer record itself.
Renderer* rendererOf(void* renderer) { return static_cast<Renderer*>(renderer); }

// The crop window in whole pixels: the whole frame when cropMax is not
// positive in either coordinate.
void cropWindow(const Renderer* self, const SwapChain* chain, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
  const int32_t width = int32_t(chain->width), height = int32_t(chain->height);
  if (self->cropMax.x <= 0.0f && self->cropMax.y <= 0.0f) {
    x0 = y0 = 0;
    x1 = width;
    y1 = height;
    return;
  }
  // Fractions are cut off, so a window from 2.7 to 10.7 covers columns 2 to 9. The far edges are
  // exclusive and stop at the frame size.
  x0 = self->cropMin.x <= 0.0f ? 0 : int32_t(self->cropMin.x);
  y0 = self->cropMin.y <= 0.0f ? 0 : int32_t(self->cropMin.y);
  x1 = self->cropMax.x >= float(width) ? width : int32_t(self->cropMax.x);
  y1 = self->cropMax.y >= float(height) ? height : int32_t(self->cropMax.y);
}

// A pixel record's sums over its weight; 0 where nothing was accumulated.
vec3f meanColour(const AccuPixel& p) {
  // An untouched pixel would otherwise give 0 * infinity, which is NaN.
  if (p.weight == 0.0f) return vec3f(0.0f);
  const float w = 1.0f / p.weight;
  return vec3f(p.r * w, p.g * w, p.b * w);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void, Renderer__renderFrame,
                     (void* renderer, void* camera, void* scene, void* toneMapper, void* chain, int accumulate,
                      int first, int last),
                     (renderer, camera, scene, toneMapper, chain, accumulate, first, last)) {
  Renderer* self = rendererOf(renderer);
  Camera* c = static_cast<Camera*>(camera);
  Scene* s = static_cast<Scene*>(scene);
  ToneMapper* t = static_cast<ToneMapper*>(toneMapper);
  SwapChain* f = static_cast<SwapChain*>(chain);
  // Cleared per call and not per pass, so the count covers every pass of this call.
  self->droppedSamples = 0;
  // A positive first overrides the stored counter. With first 0 and accumulate set, iteration
  // keeps its value and the image goes on from there.
  if (first > 0) self->iteration = first;
  else if (accumulate == 0) self->iteration = 0;
  // Must come before the first pass: a finish request left from an earlier frame would otherwise
  // end this one after a single pass.
  Renderer_gateReset();
  // Only this pass gets the caller's accumulate. Later ones pass 1, because an integrator given 0
  // restarts its image and its iteration: with last 2 it would return to 1 after every pass and
  // the loop would not end.
  self->renderFrame(self, c, s, t, f, accumulate);
  while (self->iteration < last && !Renderer_finishRequested()) self->renderFrame(self, c, s, t, f, 1);
}

ZELVIN_KERNEL_EXPORT(void, Renderer__renderFrameMulti,
                     (void* renderer, void* multi, void* scene, void* toneMapper, void* chain, int accumulate,
                      int first, int last),
                     (renderer, multi, scene, toneMapper, chain, accumulate, first, last)) {
  (void)first; // the sample counts, not first, set the counter here
  Renderer* self = rendererOf(renderer);
  MultiCamera* c = static_cast<MultiCamera*>(multi);
  Scene* s = static_cast<Scene*>(scene);
  ToneMapper* t = static_cast<ToneMapper*>(toneMapper);
  SwapChain* f = static_cast<SwapChain*>(chain);
  self->droppedSamples = 0;
  if (accumulate != 0) {
    int32_t x0, y0, x1, y1;
    cropWindow(self, f, x0, y0, x1, y1);
    // Starting at the lowest count lets the sparsest pixels catch up. With counts 4 and 7 in the
    // window iteration starts at 4, and the pixel with 7 is skipped for now.
    self->iteration = int32_t(GetMinimumSPP(self, f, x0, y0, x1, y1));
  } else {
    self->iteration = 0;
    // The counts must fall to zero together with iteration, or pixels with old counts above it
    // would be skipped.
    SPPCounter__reset(SwapChain__get_sppcounter(f));
  }
  Renderer_gateReset();
  self->renderFrameMulti(self, c, s, t, f, accumulate);
  while (self->iteration < last && !Renderer_finishRequested()) self->renderFrameMulti(self, c, s, t, f, 1);
}

ZELVIN_KERNEL_EXPORT(void, Renderer__accumlateFrame,
                     (void* renderer, void* destination, void* source, void* toneMapper),
                     (renderer, destination, source, toneMapper)) {
  (void)renderer;
  SwapChain* A = static_cast<SwapChain*>(destination);
  SwapChain* B = static_cast<SwapChain*>(source);
  const ToneMapper* toneMapper_ = static_cast<ToneMapper*>(toneMapper);
  // Both chains are walked with one index, so chains of different size are left as they are.
  if (A->width != B->width || A->height != B->height) return;
  FrameBuffer* out = toneMapper_ ? SwapChain__get_buffer(A) : nullptr;
  AccuBuffer* a = A->accu;
  const AccuBuffer* b = B->accu;
  const vec2ui size(A->width, A->height);
  for (uint32_t x = 0; x < A->width; ++x) {
    for (uint32_t y = 0; y < A->height; ++y) {
      const size_t i = size_t(x) + size_t(y) * A->width;
      AccuPixel& pa = a->sums[i];
      float weight = 0.0f, alpha = 0.0f;
      // With the same chain on both sides nothing is added and the stored mean is only tone mapped
      // again.
      if (A != B) {
        const AccuPixel& pb = b->sums[i];
        // A pixel the source never reached adds nothing (no 0 * infinity).
        if (pb.weight != 0.0f) {
          // The source counts as one sample however many it holds: a red sum of 6 at weight 3 adds
          // 2 to the red sum and 1 to the weight. Alpha is scaled by the same factor.
          const float w = 1.0f / pb.weight;
          pa.r = Renderer_saturatedSum(pa.r, pb.r * w);
          pa.g = Renderer_saturatedSum(pa.g, pb.g * w);
          pa.b = Renderer_saturatedSum(pa.b, pb.b * w);
          pa.weight += 1.0f;
          a->alphaSums[i] += b->alphaSums[i] * w;
        }
        weight = pa.weight;
        alpha = a->alphaSums[i];
      }
      if (!out) continue;
      const vec3f colour = meanColour(pa);
      // One pixel at a time goes through the 4-lane tone mapper, with lane 0 alone active here and
      // in the write below.
      const vvec3f mapped = toneMapper_->ToneMap(
          toneMapper_, vvec3f(vfloat(colour.x), vfloat(colour.y), vfloat(colour.z)), vfloat(weight), vfloat(alpha),
          vint(int32_t(x)), vint(int32_t(y)), size, vbool(true, false, false, false));
      out->set(out, vint(int32_t(x)), vint(int32_t(y)), mapped, vbool(true, false, false, false));
    }
  }
}

// A kind without a finish slot still ends the frame loop after its pass.
ZELVIN_KERNEL_EXPORT(void, Renderer__finish, (void* renderer), (renderer)) {
  Renderer* self = rendererOf(renderer);
  if (self->finish) self->finish(self);
  else Renderer_requestFinish();
}

ZELVIN_KERNEL_EXPORT(void, Renderer__pauseResume, (void* renderer), (renderer)) {
  Renderer* self = rendererOf(renderer);
  // Unlike finish there is no fallback: without a slot the request is dropped.
  if (self->pauseResume) self->pauseResume(self);
}

ZELVIN_KERNEL_EXPORT(int, Renderer__GetIterationNumber, (void* renderer), (renderer)) {
  return rendererOf(renderer)->iteration;
}

// The load is atomic because tile tasks may be adding to the counter. A count of 3000000000 is
// returned as 2147483647.
ZELVIN_KERNEL_EXPORT(int, Renderer__GetDroppedSampleCount, (void* renderer), (renderer)) {
  // Held at the largest int rather than turning negative.
  const uint32_t dropped = __atomic_load_n(&rendererOf(renderer)->droppedSamples, __ATOMIC_RELAXED);
  return dropped > uint32_t(INT32_MAX) ? INT32_MAX : int(dropped);
}

ZELVIN_KERNEL_EXPORT(void*, Renderer_getGroundMaterial, (void* renderer), (renderer)) {
  // No reference is added here, so the pointer is borrowed from the renderer.
  return rendererOf(renderer)->groundMaterial;
}

ZELVIN_KERNEL_END
