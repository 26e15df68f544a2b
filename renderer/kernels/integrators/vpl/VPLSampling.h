#pragma once
// The integrator's sample tables and light selection, set up when an
// accumulation run starts.
//
// cameraSampler (3 classes, spp sets per frame): 1D dimension 0 ray time,
// 2D dimensions 0 and 1 pixel offset and lens; one 2D and one 1D dimension
// for each of the first 12 lights; then cameraPathDepth + 2 of each kind
// from gatherSample2D / gatherSample1D on. auxCameraSampler (chained) has
// one 2D dimension.
// lightSampler (1 class, spp sets per frame, one frame per pre-pass task):
// 1D 0 light choice, 1D 1 portal position, 1D 2.. and 2D 2.. one per
// bounce, lightPathDepth + 3 of each; with portals two more 1D dimensions
// (portal choice, portal emission) and auxLightSampler chained (8 x spp
// sets per frame, one dimension of each kind).

#include <embree3/rtcore.h>

#include "integrators/vpl/VPL.h"
#include "raykernels/rtcore_additions.h"

ZELVIN_KERNEL_BEGIN

void VPL__initSampler(VPL* self, const Scene* scene);
void VPL__initLightSampler(VPL* self, const Scene* scene);
// lightCdf / lightPdf over every light of the scene: selection weight
// power + largest power for lights whose channel-sum power is above
// epsilon, else 0.
void VPL_computeLightSamplingCDF(VPL* self, const Scene* scene);

// The bounce limit of the pre-pass's light paths: lightPathDepth, at most
// 59 with portals (their two dimensions follow the bounces' and must stay
// within the 64 of a set), never below 0.
int32_t VPL_lightPathLimit(const VPL* self, const Scene* scene);

// The scene bounding sphere from the Embree scene's bounds.
RTCBoundingSphere VPL_boundingSphere(const Scene* scene);

ZELVIN_KERNEL_END
