// Metal (0x7008): a conductor, an ideal mirror where the scaled roughness
// is 0 and a glossy microfacet lobe elsewhere; a colour texture replaces
// the colour, a roughness texture drives the roughness (then never 0).
#include "brdfs/Conductor.h"
#include "brdfs/MicrofacetMetal.h"
#include "materials/MaterialKind.h"

// Splits the active lanes of a packet by their scaled roughness t into mirror and glossy ones and
// appends a component for each group that has lanes. Components prebuilt by the constructor serve
// the cases where colour and roughness are the same in all lanes; a texture on either input calls
// for a per-lane lobe made during shading. Update reruns the whole constructor, so the prebuilt
// components follow the new parameters.
ZELVIN_KERNEL_BEGIN

namespace {

struct Metal {
  Material base;
  Conductor conductor;
  MicrofacetMetal microfacet;
  vec3f colour;
  TextureSlot colourTexture;
  vec3f eta;
  vec3f k;
  float roughness;
  TextureSlot roughnessTexture;
  float alpha; // 0.2 · max(0, min(roughness, 1)); NaN gives 0.2
};

void Metal__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg, int32_t,
                  CompositedBRDF& brdf, const vbool& active) {
  const Metal& self = kindOf<Metal>(material);
  // Without a roughness texture all lanes share this value, so a packet is then either wholly
  // mirror or wholly glossy. With one, the constant is overwritten and has no effect.
  vfloat t(self.alpha);
  if (self.roughnessTexture.texture) {
    const vfloat red = TextureSlot__get(self.roughnessTexture, dg, active).x;
    // The floor of 0.01 keeps textured lanes off the mirror test below: red 0.5 gives 0.1, red
    // 0.03 gives 0.006 and is raised to 0.01, and NaN becomes 0.01 too. There is no upper limit
    // here, unlike for the constant: red 2 gives 0.4.
    t = select(isnan(red), vfloat(0.01f), max(vfloat(0.2f) * red, vfloat(0.01f)));
  }
  const bool textured = self.colourTexture.texture != nullptr;
  const vvec3f C = textured ? TextureSlot__get(self.colourTexture, dg, active) : vvec3f(self.colour);
  const vbool mirror = active & (t == vfloat(0.0f));
  if (any(mirror)) {
    if (!textured) {
      // Can go in without a lane mask, since mirror lanes occur only with the constant alpha, and
      // then they are all the active ones.
      append(brdf, self.conductor);
    } else if (VaryingConductor* lobe = reserveLobe<VaryingConductor>(brdf)) {
      Conductor__Constructor(*lobe, C, self.eta, self.k, mirror);
      append(brdf, *lobe);
    }
  }
  // The exact complement of mirror within active, so a lane gets one of the two lobes and not
  // both.
  const vbool glossy = active & (t != vfloat(0.0f));
  if (none(glossy)) return;
  if (!textured && !self.roughnessTexture.texture) {
    append(brdf, self.microfacet);
  } else if (VaryingMicrofacetMetal* lobe = reserveLobe<VaryingMicrofacetMetal>(brdf)) {
    // Reached with either texture set. When only the roughness is textured, C is the constant
    // colour repeated in each lane.
    MicrofacetMetal__Constructor(*lobe, C, self.eta, self.k, t, glossy);
    append(brdf, *lobe);
  }
}

void Metal__Destructor(RefCount* object, const vbool& active) {
  Metal* self = reinterpret_cast<Metal*>(object);
  releaseTexture(self->colourTexture.texture);
  releaseTexture(self->roughnessTexture.texture);
  Material__Destructor(object, active);
}

void Metal__Constructor(Metal& self, const float* colour, void* texture, const float* offset, const float* scale,
                        const float* eta, const float* k, float roughness, void* roughnessTexture,
                        const float* roughnessOffset, const float* roughnessScale) {
  Material__Constructor(&self.base, &Metal__Destructor, &Metal__shade, nullptr, nullptr, nullptr);
  self.colour = colourArg(colour);
  TextureSlot__set(self.colourTexture, textureArg(texture), offset, scale);
  self.eta = colourArg(eta);
  self.k = colourArg(k);
  self.roughness = roughness;
  TextureSlot__set(self.roughnessTexture, textureArg(roughnessTexture), roughnessOffset, roughnessScale);
  // The minimum first: NaN gives 1.
  self.alpha = 0.2f * max(0.0f, min(roughness, 1.0f));
  Conductor__Constructor(self.conductor, self.colour, self.eta, self.k);
  // Comes last because it reads the colour, eta, k and alpha set above. It is built even for alpha
  // 0, where shading takes the conductor instead and leaves this one unread.
  MicrofacetMetal__Constructor(self.microfacet, self.colour, self.eta, self.k, self.alpha);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, Metal__new,
                     (const float* colour, void* texture, const float* offset, const float* scale, const float* eta,
                      const float* k, float roughness, void* roughnessTexture, const float* roughnessOffset,
                      const float* roughnessScale),
                     (colour, texture, offset, scale, eta, k, roughness, roughnessTexture, roughnessOffset,
                      roughnessScale)) {
  Metal* self = kernelNew<Metal>();
  if (self) {
    Metal__Constructor(*self, colour, texture, offset, scale, eta, k, roughness, roughnessTexture, roughnessOffset,
                       roughnessScale);
  }
  return self;
}

ZELVIN_KERNEL_EXPORT(void, Metal__Update,
                     (void* material, const float* colour, void* texture, const float* offset, const float* scale,
                      const float* eta, const float* k, float roughness, void* roughnessTexture,
                      const float* roughnessOffset, const float* roughnessScale),
                     (material, colour, texture, offset, scale, eta, k, roughness, roughnessTexture, roughnessOffset,
                      roughnessScale)) {
  Metal__Constructor(kindOf<Metal>(material), colour, texture, offset, scale, eta, k, roughness, roughnessTexture,
                     roughnessOffset, roughnessScale);
}

ZELVIN_KERNEL_END
