// ThinSSS (0x7006): a thin translucent sheet, a diffuse reflection
// (Lambertian at σ 0 or NaN, Oren-Nayar otherwise; colour or texture,
// times the reflection weight) and a shared diffuse transmission.
#include "brdfs/TransLambertian.h"
#include "materials/DiffuseLobe.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Both diffuse lobes are kept ready and sigma picks one at shading, so an update that moves sigma
// to or from 0 works in place.
struct ThinSSS {
  // Must stay the first member: the destructor casts the RefCount pointer straight to ThinSSS.
  Material base;
  Lambertian lambertian;
  OrenNayar orenNayar;
  TransLambertian transmission;
  // Already multiplied into the two shared lobes; kept for the textured path, which applies it at
  // each hit.
  float reflectionWeight;
  TextureSlot texture;
  float transmissionWeight;
  float sigma;
};

// Appends the reflection, then the transmission, without testing here whether either is black.
void ThinSSS__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg, int32_t,
                    CompositedBRDF& brdf, const vbool& active) {
  const ThinSSS& self = kindOf<ThinSSS>(material);
  if (!self.texture.texture) {
    appendSharedDiffuse(brdf, self.lambertian, self.orenNayar, self.sigma);
  } else {
    // The texture replaces the colour and does not multiply it: a texel of 0.8 at weight 0.5
    // reflects 0.4. The shared diffuse lobes are not used on this path.
    appendPerLaneDiffuse(brdf, TextureSlot__get(self.texture, dg, active) * vfloat(self.reflectionWeight), self.sigma,
                         active);
  }
  append(brdf, self.transmission);
}

void ThinSSS__Destructor(RefCount* object, const vbool& active) {
  // The texture goes first, while the object holding its pointer is still intact; the base
  // destructor must come last.
  releaseTexture(reinterpret_cast<ThinSSS*>(object)->texture.texture);
  Material__Destructor(object, active);
}

// The second weight is accepted and not used.
void ThinSSS__Constructor(ThinSSS& self, float reflectionWeight, float transmissionWeight, const float* colour,
                          void* texture, const float* offset, const float* scale, const float* transmittance,
                          float sigma) {
  Material__Constructor(&self.base, &ThinSSS__Destructor, &ThinSSS__shade, nullptr, nullptr, nullptr);
  self.reflectionWeight = reflectionWeight;
  const vec3f C = colourArg(colour) * reflectionWeight;
  Lambertian__Constructor(self.lambertian, C);
  OrenNayar__Constructor(self.orenNayar, C, sigma);
  TextureSlot__set(self.texture, textureArg(texture), offset, scale);
  self.transmissionWeight = transmissionWeight;
  // Transmittance 0.4 at weight 0.25 gives 0.1. The two weights are independent and not normalised
  // here, so a caller who wants their sum to stay within 1 must see to it.
  TransLambertian__Constructor(self.transmission, colourArg(transmittance) * transmissionWeight);
  self.sigma = sigma;
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, ThinSSS__new,
                     (float reflectionWeight, float unused, float transmissionWeight, const float* colour,
                      void* texture, const float* offset, const float* scale, const float* transmittance, float sigma),
                     (reflectionWeight, unused, transmissionWeight, colour, texture, offset, scale, transmittance,
                      sigma)) {
  (void)unused;
  ThinSSS* self = kernelNew<ThinSSS>();
  if (self) {
    // The unused weight is dropped here, so after the first argument the constructor's list is one
    // place off from the export's.
    ThinSSS__Constructor(*self, reflectionWeight, transmissionWeight, colour, texture, offset, scale, transmittance,
                         sigma);
  }
  return self;
}

ZELVIN_KERNEL_EXPORT(void, ThinSSS__Update,
                     (void* material, float reflectionWeight, float unused, float transmissionWeight,
                      const float* colour, void* texture, const float* offset, const float* scale,
                      const float* transmittance, float sigma),
                     (material, reflectionWeight, unused, transmissionWeight, colour, texture, offset, scale,
                      transmittance, sigma)) {
  (void)unused;
  ThinSSS__Constructor(kindOf<ThinSSS>(material), reflectionWeight, transmissionWeight, colour, texture, offset, scale,
                       transmittance, sigma);
}

ZELVIN_KERNEL_END
