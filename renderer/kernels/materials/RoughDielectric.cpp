// RoughDielectric (0x7003): a rough boundary between two media, glossy
// microfacet reflection and refraction per arriving side; at roughness 0
// (or NaN, or below 0) it is the smooth dielectric, dispersion included.
#include <initializer_list>

#include "brdfs/MicrofacetPlastic.h"
#include "brdfs/MicrofacetTransmission.h"
#include "materials/SmoothInterface.h"

// Models a boundary that is either smooth or rough for the whole object, as decided by the stored
// roughness. The smooth case is handed entirely to SmoothInterface. The rough case picks a
// prebuilt reflection and refraction pair by the side of arrival, which getSubMatIds works out
// from the current medium and shading receives back as the sub-material id. selectNextMedium
// passes both stored media on, so that the medium can be updated at the crossing. Constructor and
// shading must agree on the smooth test, since the glossy pairs are filled only when it fails.
ZELVIN_KERNEL_BEGIN

namespace {

struct RoughDielectric {
  Material base;
  Medium outside;
  Medium inside;
  float roughness;
  float r;                               // 0.2 · clamp(roughness, 0, 1)
  MicrofacetPlastic glossyReflection[2]; // by InterfaceSide
  MicrofacetTransmission glossyRefraction[2];
  // Built at any roughness, but read by shading only in the smooth case. The dispersion settings
  // go nowhere else, so they have no effect on a rough boundary.
  SmoothInterface interface;
  TextureSlot texture;
};

void RoughDielectric__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg,
                            int32_t subMaterialId, CompositedBRDF& brdf, const vbool& active) {
  const RoughDielectric& self = kindOf<RoughDielectric>(material);
  // Must come before the glossy arrays are touched: in the smooth case the constructor does not
  // fill them, and after an update they may hold values for earlier parameters.
  if (zeroOrNaN(self.roughness)) {
    SmoothInterface__shade(self.interface, self.texture, dg, subMaterialId, brdf, active);
    return;
  }
  // One id serves the whole call, so all its active lanes arrive from the same side.
  const InterfaceSide side = interfaceSide(subMaterialId);
  // The texture tints refraction only; this lobe stays white with or without one.
  append(brdf, self.glossyReflection[side]);
  if (!self.texture.texture) {
    append(brdf, self.glossyRefraction[side]);
    return;
  }
  VaryingMicrofacetTransmission* lobe = reserveLobe<VaryingMicrofacetTransmission>(brdf);
  if (!lobe) return;
  const MicrofacetTransmission& shared = self.glossyRefraction[side];
  // Repeats the shared lobe with its own two indices and the same r, so only the colour changes
  // from lane to lane.
  MicrofacetTransmission__Constructor(*lobe, shared.eta1, shared.eta2, self.r,
                                      TextureSlot__get(self.texture, dg, active), active);
  append(brdf, *lobe);
}

vint RoughDielectric__getSubMatIds(const Material* material, const DifferentialGeometry&, const vMedium& medium,
                                   const vbool& active) {
  return Interface__getSubMatIds(kindOf<RoughDielectric>(material).outside, medium, active);
}

void RoughDielectric__selectNextMedium(const Material* material, vMedium& medium, const vbool& active) {
  const RoughDielectric& self = kindOf<RoughDielectric>(material);
  Interface__selectNextMedium(self.outside, self.inside, medium, active);
}

void RoughDielectric__Destructor(RefCount* object, const vbool& active) {
  releaseTexture(reinterpret_cast<RoughDielectric*>(object)->texture.texture);
  Material__Destructor(object, active);
}

void RoughDielectric__Constructor(RoughDielectric& self, float outsideIor, const float* outsideColour, float insideIor,
                                  const float* insideColour, float roughness, bool dispersion, float amount,
                                  void* texture, const float* offset, const float* scale) {
  Material__Constructor(&self.base, &RoughDielectric__Destructor, &RoughDielectric__shade,
                        &RoughDielectric__getSubMatIds, &RoughDielectric__selectNextMedium, nullptr);
  // The colours stay with the media; the glossy lobes below are built white. Both media must be
  // set before the smooth interface is constructed from them.
  self.outside = Medium{colourArg(outsideColour), outsideIor};
  self.inside = Medium{colourArg(insideColour), insideIor};
  SmoothInterface__Constructor(self.interface, self.outside, self.inside, dispersion, amount);
  // A negative roughness is smooth: r would be 0 with no finite exponent.
  self.roughness = roughness < 0.0f ? 0.0f : roughness;
  // Roughness 0.5 gives 0.1, and anything from 1 up gives 0.2.
  self.r = 0.2f * clamp(self.roughness, 0.0f, 1.0f);
  if (!zeroOrNaN(self.roughness)) {
    const vec3f white(1.0f);
    const float index[2] = {outsideIor, insideIor};
    for (int side : {kFromOutside, kFromInside}) {
      // The first index belongs to the side of arrival, the second to the far side. With 1.0
      // outside and 1.5 inside, kFromOutside gets (1.0, 1.5) and kFromInside (1.5, 1.0). This
      // relies on the two enumerators being 0 and 1 in that order.
      MicrofacetPlastic__Constructor(self.glossyReflection[side], index[side], index[1 - side], self.r, white);
      MicrofacetTransmission__Constructor(self.glossyRefraction[side], index[side], index[1 - side], self.r, white);
    }
  }
  TextureSlot__set(self.texture, textureArg(texture), offset, scale);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, RoughDielectric__new,
                     (float outsideIor, const float* outsideColour, float insideIor, const float* insideColour,
                      float roughness, bool dispersion, float amount, void* texture, const float* offset,
                      const float* scale),
                     (outsideIor, outsideColour, insideIor, insideColour, roughness, dispersion, amount, texture,
                      offset, scale)) {
  RoughDielectric* self = kernelNew<RoughDielectric>();
  if (self) {
    RoughDielectric__Constructor(*self, outsideIor, outsideColour, insideIor, insideColour, roughness, dispersion,
                                 amount, texture, offset, scale);
  }
  return self;
}

ZELVIN_KERNEL_EXPORT(void, RoughDielectric__Update,
                     (void* material, float outsideIor, const float* outsideColour, float insideIor,
                      const float* insideColour, float roughness, bool dispersion, float amount, void* texture,
                      const float* offset, const float* scale),
                     (material, outsideIor, outsideColour, insideIor, insideColour, roughness, dispersion, amount,
                      texture, offset, scale)) {
  // Replaces every parameter, so a caller that changes one value must pass the others again.
  RoughDielectric__Constructor(kindOf<RoughDielectric>(material), outsideIor, outsideColour, insideIor, insideColour,
                               roughness, dispersion, amount, texture, offset, scale);
}

ZELVIN_KERNEL_END
