#pragma once
// Renderer: the base record of every renderer kind (the debug renderer and
// the integrators) and the frame loop through which the device drives it.
//
// What the frame loop relies on from every kind's renderFrame and
// renderFrameMulti slots: one call renders exactly one pass and raises
// iteration by exactly 1. The integrators, when accumulate is 0, first
// restart their image and set iteration to 0; in multi-camera passes they
// skip pixels whose sample count is above iteration and raise the count of
// every pixel they render. The slots return the pass's ray count.
//
// Exported (the device calls each with its mutex held, except pauseResume
// and finish, which reach a renderer during a pass):
//   Renderer__renderFrame, Renderer__renderFrameMulti (renderer, camera or
//       multi-camera, scene, tone mapper, swap chain, accumulate, first,
//       last): resets the render gate (RenderGate.h), then passes until
//       iteration reaches last, at least one; a finish request ends the
//       loop after the pass it arrives in.
//   Renderer__accumlateFrame (renderer, destination, source, tone mapper
//       or null): adds the source chain's mean image to the destination's.
//   Renderer__pick, Renderer__pickObject: what lies under an image point.
//   Renderer__finish, Renderer__pauseResume: the kind's slots, when set;
//       finish without a slot still asks the frame loop to stop.
//   Renderer__GetIterationNumber, Renderer__GetDroppedSampleCount (the
//       non-finite samples the last render call dropped),
//       Renderer_getGroundMaterial.

#include <cstdint>

#include "core/RefCount.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Renderer;
struct Camera;
struct MultiCamera;
struct Scene;
struct ToneMapper;
struct SwapChain;
struct Material;

typedef uint32_t (*Renderer_RenderFrameFunc)(Renderer* self, Camera* camera, Scene* scene, ToneMapper* toneMapper,
                                             SwapChain* swapChain, int32_t accumulate);
typedef uint32_t (*Renderer_RenderFrameMultiFunc)(Renderer* self, MultiCamera* camera, Scene* scene,
                                                  ToneMapper* toneMapper, SwapChain* swapChain, int32_t accumulate);
typedef void (*Renderer_PauseResumeFunc)(Renderer* self);
typedef void (*Renderer_FinishFunc)(Renderer* self);

struct Renderer {
  RefCount header;
  Renderer_RenderFrameFunc renderFrame;
  Renderer_RenderFrameMultiFunc renderFrameMulti;
  Renderer_PauseResumeFunc pauseResume; // may be null
  Renderer_FinishFunc finish;           // may be null
  bool groundActive;
  bool groundEnvShadowsOnly;
  Material* groundMaterial; // counted; the ground (shadow-catcher) material or null
  bool groundReflectsEnvironment;
  int32_t iteration; // passes accumulated into the current image
  vec2f cropMin;     // the multi-camera sample-minimum window, pixels;
  vec2f cropMax;     // cropMax x and y both <= 0: the whole frame
  // Samples of the last render call dropped because their colour was not
  // finite: the tracers' last defence, counted for the host to read.
  uint32_t droppedSamples;
};

// Drops, from the lanes, the samples whose colour L is not finite and
// counts them on the renderer (tile tasks add concurrently).
inline vbool Renderer_keepFiniteSamples(const Renderer* self, const vvec3f& L, const vbool& lanes) {
  const vfloat inf(__builtin_inff());
  const vbool kept = lanes & (abs(L.x) < inf) & (abs(L.y) < inf) & (abs(L.z) < inf);
  const int dropped = __builtin_popcount(unsigned(movemask(lanes & !kept)));
  if (dropped != 0)
    __atomic_fetch_add(&const_cast<Renderer*>(self)->droppedSamples, uint32_t(dropped), __ATOMIC_RELAXED);
  return kept;
}

// A sum of finite colour values that stays finite: each channel stops at
// the largest float (a pixel of many huge samples, or accumulated long,
// would otherwise overflow to infinity and then to NaN).
inline float Renderer_saturatedSum(float a, float b) {
  const float largest = 3.40282347e38f, s = a + b;
  return s > largest ? largest : s < -largest ? -largest : s;
}
inline vvec3f Renderer_saturatedSum(const vvec3f& a, const vvec3f& b) {
  const vfloat largest(3.40282347e38f), lowest(-3.40282347e38f);
  const vvec3f s = a + b;
  return vvec3f(max(min(s.x, largest), lowest), max(min(s.y, largest), lowest), max(min(s.z, largest), lowest));
}

// Header with the destructor, the four slots; flags cleared, no ground
// material, iteration 0, crop window (0, 0, 0, 0), no dropped samples.
void Renderer__Constructor(Renderer* self, RefCountDestructor destructor, Renderer_RenderFrameFunc renderFrame,
                           Renderer_RenderFrameMultiFunc renderFrameMulti, Renderer_PauseResumeFunc pauseResume,
                           Renderer_FinishFunc finish);

// The base destructor: does nothing (the kinds release their ground material).
void Renderer__Destructor(RefCount* self, const vbool& active);

// The unsigned minimum of the swap chain's sample counts over columns
// x0 .. x1 - 1 of rows y0 .. y1 - 1; the count at (x0, y0) for an empty
// window inside the frame, 0 for a window that starts outside it.
uint32_t GetMinimumSPP(const Renderer* self, const SwapChain* swapChain, int32_t x0, int32_t y0, int32_t x1,
                       int32_t y1);

ZELVIN_KERNEL_END
