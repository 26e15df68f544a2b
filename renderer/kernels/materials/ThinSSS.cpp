// ThinSSS (0x7006): a thin translucent sheet, a diffuse reflection
// (Lambertian at σ 0 or NaN, Oren-Nayar otherwise; colour or texture,
// times the reflection weight) and a shared diffuse transmission.
#include "brdfs/Lambertian.h"
#include "brdfs/OrenNayar.h"
#include "brdfs/TransLambertian.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

namespace {

struct ThinSSS {
  Material base;
  Lambertian lambertian;
  OrenNayar orenNayar;
  TransLambertian transmission;
  float reflectionWeight;
  TextureSlot texture;
  float transmissionWeight;
  float sigma;
};

void appendReflection(const ThinSSS& self, const DifferentialGeometry& dg, CompositedBRDF& brdf,
                      const vbool& active) {
  const bool lambertian = zeroOrNaN(self.sigma);
  if (!self.texture.texture) {
    if (lambertian) {
      append(brdf, self.lambertian);
    } else {
      append(brdf, self.orenNayar);
    }
    return;
  }
  const vvec3f C = TextureSlot__get(self.texture, dg, active) * vfloat(self.reflectionWeight);
  if (lambertian) {
    VaryingLambertian* lobe = reserveLobe<VaryingLambertian>(brdf);
    if (!lobe) return;
    Lambertian__Constructor(*lobe, C, active);
    append(brdf, *lobe);
  } else {
    VaryingOrenNayar* lobe = reserveLobe<VaryingOrenNayar>(brdf);
    if (!lobe) return;
    OrenNayar__Constructor(*lobe, C, self.sigma, active);
    append(brdf, *lobe);
  }
}

void ThinSSS__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg, int32_t,
                    CompositedBRDF& brdf, const vbool& active) {
  const ThinSSS& self = kindOf<ThinSSS>(material);
  appendReflection(self, dg, brdf, active);
  append(brdf, self.transmission);
}

void ThinSSS__Destructor(RefCount* object, const vbool& active) {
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
  TransLambertian__Constructor(self.transmission, colourArg(transmittance) * transmissionWeight);
  self.sigma = sigma;
}

}  // namespace

ZELVIN_KERNEL_EXPORT(void*, ThinSSS__new,
                     (float reflectionWeight, float unused, float transmissionWeight, const float* colour,
                      void* texture, const float* offset, const float* scale, const float* transmittance, float sigma),
                     (reflectionWeight, unused, transmissionWeight, colour, texture, offset, scale, transmittance,
                      sigma)) {
  (void)unused;
  ThinSSS* self = kernelNew<ThinSSS>();
  if (self) {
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
  ThinSSS__Constructor(kindOf<ThinSSS>(material), reflectionWeight, transmissionWeight, colour, texture, offset,
                       scale, transmittance, sigma);
}

ZELVIN_KERNEL_END
