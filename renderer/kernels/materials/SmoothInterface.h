#pragma once
// The smooth boundary between a dielectric's outside and inside media,
// shared by the dielectric and the rough dielectric (at roughness 0): a
// Fresnel reflection and refraction per arriving side, the refraction
// optionally split into red, green and blue with spread indices, and the
// lane-by-lane choice of medium.
//
// Sub-material id 0: the path arrives from the outside medium; any other
// id: from inside. Every eta is the arriving side's index over the far
// side's.

#include "brdfs/DielectricReflection.h"
#include "brdfs/DielectricTransmission.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

enum InterfaceSide { kFromOutside = 0, kFromInside = 1 };

struct SmoothInterface {
  DielectricReflection reflection[2];             // by InterfaceSide
  DielectricTransmission refraction[2];           // white
  DielectricTransmission channelRefraction[2][3]; // red, green, blue
  bool dispersion;
  float redFactor;  // 1 − 0.02 · amount
  float blueFactor; // 1 + 0.02 · amount
};

void SmoothInterface__Constructor(SmoothInterface& self, const Medium& outside, const Medium& inside, bool dispersion,
                                  float amount);

// The side a sub-material id names.
inline InterfaceSide interfaceSide(int32_t subMaterialId) { return subMaterialId == 0 ? kFromOutside : kFromInside; }

// Reflection, then one refraction (three with dispersion), tinted per
// lane by the texture when one is set.
void SmoothInterface__shade(const SmoothInterface& self, const TextureSlot& tint, const DifferentialGeometry& dg,
                            int32_t subMaterialId, CompositedBRDF& brdf, const vbool& active);

// Two media are equal when all four components are, a NaN on either side
// matching anything.
vbool Medium__equal(const vMedium& a, const Medium& b);

// 0 where the lane travels in the outside medium, 1 elsewhere.
vint Interface__getSubMatIds(const Medium& outside, const vMedium& medium, const vbool& active);

// The outside medium becomes the inside one, any other medium the
// outside one; every lane's equality is decided before any is written.
void Interface__selectNextMedium(const Medium& outside, const Medium& inside, vMedium& medium, const vbool& active);

ZELVIN_KERNEL_END
