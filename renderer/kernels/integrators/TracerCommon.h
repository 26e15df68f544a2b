#pragma once
// What both path tracer records share: construction, update, release,
// the sampler set-up (the dimensions of a path, the scene's lights and the
// per-class scramble seeds) and the tiles of a pass.
//
// Dimensions: 1D 0 time, 2D 0 pixel offset, 2D 1 lens; one 2D and one 1D
// per sampled light (the first 12 lights); then bounceDims of each from
// firstBounceDim2 / firstBounceDim1 on.

#include "core/tasks/SimdTasks.h"
#include "integrators/PathTracers.h"
#include "integrators/TileArgs.h"

ZELVIN_KERNEL_BEGIN

struct Scene;
struct SwapChain;

// Rebuilds the sampler for the scene's lights with numClasses classes; the
// sets are empty until prepared (TracerCommon__prepareSampler).
void TracerCommon__initSampler(TracerCommon* self, const Scene* scene, int32_t numClasses, int32_t bounceDims);

// A pass's sampler: rebuilt on a fresh image (accumulate 0) or the first
// pass, with the block that holds iteration generated (so that a first
// pass at any iteration, or a multi-camera pass, reads prepared sets);
// else the pass's sets, after generating the block that holds iteration
// again when the pass is rewound (its iteration fell below the one last
// prepared).
void TracerCommon__prepareSampler(TracerCommon* self, const Scene* scene, int32_t accumulate, int32_t numClasses,
                                  int32_t bounceDims, bool rewound);

// Runs the tile tasks of one pass with the path tracers' tile rules and
// returns the rays the tiles counted. Exactly one of camera and multi is
// set. Nothing renders when the sampler's storage or the scratch pads
// could not be had.
uint32_t TracerCommon__runTiles(TracerCommon* self, void* tracer, Camera* camera, MultiCamera* multi,
                                const Scene* scene, const ToneMapper* toneMapper, SwapChain* chain, int32_t accumulate,
                                bool toneMapWithSums, SimdTaskFunc tile);

// Creation-time fields both records share: depth clamped to depthLimit,
// the filter made and counted, the images counted, an empty sampler.
void TracerCommon__construct(TracerCommon* self, int32_t depth, int32_t depthLimit, float minContribution,
                             float epsilon, int32_t spp, int32_t filterType, Image* backgroundImage,
                             Backplate* backplate, Material* groundMaterial, const vec2f& cropMin,
                             const vec2f& cropMax);
// Drops the old image and backplate first, then takes the new ones.
void TracerCommon__update(TracerCommon* self, Image* backgroundImage, Backplate* backplate, const vec2f& cropMin,
                          const vec2f& cropMax);
// Frees the sampler and releases filter, image, backplate, ground material.
void TracerCommon__destruct(TracerCommon* self);

ZELVIN_KERNEL_END
