#pragma once
// VPL (renderer type 0x9004): the virtual point light integrator. Every
// 128 frames a pre-pass traces 256 light paths and stores up to 64 virtual
// point lights per path (VPLPrepass.h); the frame pass traces camera paths
// and gathers, at each hit, the virtual lights of two stored paths.
//
// Exported: VPL__new (depths, minimum contribution, epsilon, samples per
// pixel, filter type, the three ground flags, background image, backplate,
// ground material, crop corners), count 0; VPL__update (changes only the
// background, backplate, flags and crop window).

#include <cstdint>

#include "core/renderer/Renderer.h"
#include "core/renderer/ScratchPad.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Filter;
struct Image;
struct Backplate;

constexpr int32_t kVplMaxLightPathDepth = 61;
constexpr int32_t kVplMaxCameraPathDepth = 36;
constexpr int32_t kVplSlots = 256;  // light paths of one pre-pass
constexpr int32_t kVplPerSlot = 64; // virtual lights one path may store
constexpr float kVplClampWeight = 0.3f;

struct VirtualLight {
  vec3f position;
  vec3f normal; // unit; the side into which the deposited component scatters
  vec3f power;
  float shortening; // the surface's ray offset length
  float clampWeight;
};
static_assert(sizeof(VirtualLight) == 11 * sizeof(float), "eleven floats");

struct VPL {
  Renderer base;           // ground flags and material, iteration counter, crop window
  uint32_t rayCount;       // rays of the current frame pass
  int32_t lightPathDepth;  // at most 61
  int32_t cameraPathDepth; // at most 36
  float minContribution;
  float epsilon;
  int32_t spp;
  Filter* filter;          // counted
  Image* backgroundImage;  // counted, may be null
  Backplate* backplate;    // counted, may be null
  ScratchPad* scratchPads; // two per task thread
  int32_t numScratchPads;
  int32_t gatherSample2D;
  int32_t gatherSample1D;
  PrecomputedSampler auxCameraSampler;
  PrecomputedSampler auxLightSampler;
  int32_t lightSelectSample1D;
  int32_t portalPositionSample1D;
  int32_t lightPathSample2D;
  int32_t lightPathSample1D;
  int32_t portalSelectSample1D;
  int32_t portalEmitSample1D;
  int32_t numSelectableLights; // entries of lightPdf
  float* lightPdf;             // owned; selection probability per light
  float* lightCdf;             // owned; numSelectableLights + 1 entries
  int32_t fillIndex;           // one above the highest slot the current frame gathers
  PrecomputedSampler cameraSampler;
  PrecomputedSampler lightSampler;
  VirtualLight virtualLights[kVplSlots][kVplPerSlot];
  int32_t virtualLightCounts[kVplSlots];
  int32_t lastCounter; // iteration counter of the previous frame
};

void VirtualLight_Constructor(VirtualLight& light, const vec3f& position, const vec3f& normal, const vec3f& power,
                              float shortening, float clampWeight);

void VPL__Constructor(VPL* self, int32_t lightPathDepth, int32_t cameraPathDepth, float minContribution, float epsilon,
                      int32_t spp, int32_t filterType, bool groundActive, bool environmentShadowsOnly,
                      bool reflectEnvironment, Image* backgroundImage, Backplate* backplate, Material* groundMaterial,
                      const vec2f& cropLower, const vec2f& cropUpper);
void VPL__Destructor(RefCount* self, const vbool& active);

// The frame slots (VPLFrame.cpp).
uint32_t VPL_renderFrame(Renderer* self, Camera* camera, Scene* scene, ToneMapper* toneMapper, SwapChain* swapChain,
                         int32_t accumulate);
uint32_t VPL_renderFrameMulti(Renderer* self, MultiCamera* camera, Scene* scene, ToneMapper* toneMapper,
                              SwapChain* swapChain, int32_t accumulate);

ZELVIN_KERNEL_END
