#pragma once
// The pre-pass: one light path per lane, from a light chosen by power
// through the scene by BRDF sampling; every hit deposits one virtual light
// per rough component (factor above 0.5) into the lane's slot of the store.
//
// sets[0] is the lane group's lightSampler set, sets[1..8] eight sets of
// auxLightSampler (the portal proposals). A call first empties its lanes'
// slots. A slot holds at most 64 virtual lights: the path of a full slot
// ends.

#include "integrators/vpl/VPL.h"

ZELVIN_KERNEL_BEGIN

struct Scene;

constexpr float kVplPowerScale = 0.15915494f; // 1 / (2 pi)
constexpr float kVplRoughFactor = 0.5f;
constexpr int kVplProposals = 8;

void VPL_preprocess(VPL* self, const Scene* scene, const PrecomputedSample* const* sets, const vint& slots,
                    ScratchPad* pad, const vbool& active);

ZELVIN_KERNEL_END
