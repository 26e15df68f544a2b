/*
 * Builds the lobes of a smooth boundary once for both arriving sides and picks among them at each
 * hit. While no tint texture is set, shading appends the shared lobes as they stand; with one, it
 * keeps the shared reflection but rebuilds the refraction per lane in storage reserved from the
 * composited BRDF, reusing just the shared eta. The side comes from a sub-material id, which is
 * found by comparing a lane's medium with the outside one. The same comparison decides which
 * medium the lane travels in next.
 */
#include "materials/SmoothInterface.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Channel c of a colour, the other two 0.
vec3f channelOnly(int c, float v) {
  // Indexing from x needs x, y and z to lie next to each other in memory, and c to be 0, 1 or 2.
  vec3f r(0.0f);
  (&r.x)[c] = v;
  return r;
}

} // namespace

void SmoothInterface__Constructor(SmoothInterface& self, const Medium& outside, const Medium& inside, bool dispersion,
                                  float amount) {
  self.dispersion = dispersion;
  // The amount acts as a percentage taken twice: 5 gives red 0.9 and blue 1.1, so an inside index
  // of 1.5 spreads to 1.35, 1.5 and 1.65.
  self.redFactor = 1.0f - 2.0f * (0.01f * amount);
  self.blueFactor = 1.0f + 2.0f * (0.01f * amount);
  const float insideIndex[3] = {inside.eta * self.redFactor, inside.eta, inside.eta * self.blueFactor};
  const vec3f white(1.0f);
  DielectricReflection__Constructor(self.reflection[kFromOutside], outside.eta * rcp(inside.eta), white);
  DielectricReflection__Constructor(self.reflection[kFromInside], inside.eta * rcp(outside.eta), white);
  DielectricTransmission__Constructor(self.refraction[kFromOutside], outside.eta * rcp(inside.eta), white);
  DielectricTransmission__Constructor(self.refraction[kFromInside], inside.eta * rcp(outside.eta), white);
  // Filled even without dispersion; the colours of the three one-channel lobes add up to the white
  // of the single refraction.
  for (int c = 0; c < 3; ++c) {
    DielectricTransmission__Constructor(self.channelRefraction[kFromOutside][c], outside.eta * rcp(insideIndex[c]),
                                        channelOnly(c, 1.0f));
    DielectricTransmission__Constructor(self.channelRefraction[kFromInside][c], insideIndex[c] * rcp(outside.eta),
                                        channelOnly(c, 1.0f));
  }
}

void SmoothInterface__shade(const SmoothInterface& self, const TextureSlot& tint, const DifferentialGeometry& dg,
                            int32_t subMaterialId, CompositedBRDF& brdf, const vbool& active) {
  const InterfaceSide side = interfaceSide(subMaterialId);
  append(brdf, self.reflection[side]);
  if (!tint.texture) {
    if (!self.dispersion) {
      append(brdf, self.refraction[side]);
      return;
    }
    for (const DielectricTransmission& channel : self.channelRefraction[side]) append(brdf, channel);
    return;
  }
  const vvec3f C = TextureSlot__get(tint, dg, active);
  if (!self.dispersion) {
    VaryingDielectricTransmission* lobe = reserveLobe<VaryingDielectricTransmission>(brdf);
    if (!lobe) return;
    DielectricTransmission__Constructor(*lobe, vfloat(self.refraction[side].eta), C, active);
    append(brdf, *lobe);
    return;
  }
  const vfloat zero(0.0f);
  const vvec3f tints[3] = {vvec3f(C.x, zero, zero), vvec3f(zero, C.y, zero), vvec3f(zero, zero, C.z)};
  for (int c = 0; c < 3; ++c) {
    VaryingDielectricTransmission* lobe = reserveLobe<VaryingDielectricTransmission>(brdf);
    // A failed reservation loses this channel alone; the others are still tried.
    if (!lobe) continue;
    DielectricTransmission__Constructor(*lobe, vfloat(self.channelRefraction[side][c].eta), tints[c], active);
    append(brdf, *lobe);
  }
}

vbool Medium__equal(const vMedium& a, const Medium& b) {
  auto same = [](const vfloat& x, float y) { return (x == vfloat(y)) | isnan(x) | vbool(y != y); };
  return same(a.transmission.x, b.transmission.x) & same(a.transmission.y, b.transmission.y) &
         same(a.transmission.z, b.transmission.z) & same(a.eta, b.eta);
}

vint Interface__getSubMatIds(const Medium& outside, const vMedium& medium, const vbool&) {
  return select(Medium__equal(medium, outside), vint(0), vint(1));
}

void Interface__selectNextMedium(const Medium& outside, const Medium& inside, vMedium& medium, const vbool& active) {
  const vbool entering = Medium__equal(medium, outside);
  maskedAssign(active, medium.transmission,
               select(entering, vvec3f(inside.transmission), vvec3f(outside.transmission)));
  maskedAssign(active, medium.eta, select(entering, vfloat(inside.eta), vfloat(outside.eta)));
}

ZELVIN_KERNEL_END
