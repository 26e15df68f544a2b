// Plastic (0x7001): a Lambertian base (colour or texture) under a clear
// coat, a Fresnel mirror where the slope value r is 0 and a glossy
// microfacet lobe elsewhere (r constant or from a roughness texture). Base
// and coat are not coupled.
#include "brdfs/DielectricReflection.h"
#include "brdfs/Lambertian.h"
#include "brdfs/MicrofacetPlastic.h"
#include "materials/MaterialKind.h"

// Appends a diffuse component and then a coat to the composite, with no weighting of one by the
// other. The coat's kind is chosen lane by lane from the slope value, so a packet with a roughness
// texture need not be uniform. The diffuse lobe and the mirror coat are prebuilt by the
// constructor, which update reruns in full; the glossy coat is made anew at each shading call from
// the stored specular colour, index and slope.
ZELVIN_KERNEL_BEGIN

namespace {

struct Plastic {
  Material base;
  Lambertian diffuse;
  DielectricReflection mirrorCoat;
  TextureSlot diffuseTexture;
  vec3f specular;
  // Used as it is by shading: the factor 0.2 is applied to texture values only, so a caller passes
  // this one already scaled.
  float r;
  TextureSlot roughnessTexture;
  float ior;
};

void appendDiffuse(const Plastic& self, const DifferentialGeometry& dg, CompositedBRDF& brdf, const vbool& active) {
  if (!self.diffuseTexture.texture) {
    append(brdf, self.diffuse);
    return;
  }
  VaryingLambertian* lobe = reserveLobe<VaryingLambertian>(brdf);
  // Returns from this helper only, so the coat is still tried after a failed reservation.
  if (!lobe) return;
  Lambertian__Constructor(*lobe, TextureSlot__get(self.diffuseTexture, dg, active), active);
  append(brdf, *lobe);
}

void Plastic__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg, int32_t,
                    CompositedBRDF& brdf, const vbool& active) {
  const Plastic& self = kindOf<Plastic>(material);
  appendDiffuse(self, dg, brdf, active);
  vfloat r(self.r);
  if (self.roughnessTexture.texture) {
    // Red 0.5 gives 0.1, and red 0.02 gives 0.004, which is raised to 0.01. The floor keeps a
    // black texel glossy, although a constant r of 0 selects the mirror.
    r = max(vfloat(0.2f) * TextureSlot__get(self.roughnessTexture, dg, active).x, vfloat(0.01f));
  }
  // NaN needs its own test because it compares unequal to 0 and would otherwise reach the
  // microfacet lobe.
  const vbool smooth = (r == vfloat(0.0f)) | isnan(r);
  if (any(active & smooth)) append(brdf, self.mirrorCoat);
  // Takes the lanes that smooth leaves, so each active lane has exactly one kind of coat.
  const vbool glossy = active & !smooth;
  if (none(glossy)) return;
  VaryingMicrofacetPlastic* coat = reserveLobe<VaryingMicrofacetPlastic>(brdf);
  if (!coat) return;
  // The indices run from 1.0 outside to ior inside, and the glossy mask keeps the mirror lanes out
  // of this lobe.
  MicrofacetPlastic__Constructor(*coat, 1.0f, self.ior, r, vvec3f(self.specular), glossy);
  append(brdf, *coat);
}

void Plastic__Destructor(RefCount* object, const vbool& active) {
  Plastic* self = reinterpret_cast<Plastic*>(object);
  releaseTexture(self->diffuseTexture.texture);
  releaseTexture(self->roughnessTexture.texture);
  Material__Destructor(object, active);
}

void Plastic__Constructor(Plastic& self, const float* colour, void* texture, const float* offset, const float* scale,
                          const float* specular, float ior, float r, void* roughnessTexture,
                          const float* roughnessOffset, const float* roughnessScale) {
  Material__Constructor(&self.base, &Plastic__Destructor, &Plastic__shade, nullptr, nullptr, nullptr);
  TextureSlot__set(self.diffuseTexture, textureArg(texture), offset, scale);
  self.r = r;
  TextureSlot__set(self.roughnessTexture, textureArg(roughnessTexture), roughnessOffset, roughnessScale);
  Lambertian__Constructor(self.diffuse, colourArg(colour));
  self.specular = colourArg(specular);
  self.ior = ior;
  // Takes the index ratio from outside to inside, the reciprocal of ior: 1.5 gives about 0.667.
  // The specular colour must be stored before this line.
  DielectricReflection__Constructor(self.mirrorCoat, rcp(ior), self.specular);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, Plastic__new,
                     (const float* colour, void* texture, const float* offset, const float* scale,
                      const float* specular, float ior, float r, void* roughnessTexture, const float* roughnessOffset,
                      const float* roughnessScale),
                     (colour, texture, offset, scale, specular, ior, r, roughnessTexture, roughnessOffset,
                      roughnessScale)) {
  Plastic* self = kernelNew<Plastic>();
  if (self) {
    Plastic__Constructor(*self, colour, texture, offset, scale, specular, ior, r, roughnessTexture, roughnessOffset,
                         roughnessScale);
  }
  return self;
}

ZELVIN_KERNEL_EXPORT(void, Plastic__Update,
                     (void* material, const float* colour, void* texture, const float* offset, const float* scale,
                      const float* specular, float ior, float r, void* roughnessTexture, const float* roughnessOffset,
                      const float* roughnessScale),
                     (material, colour, texture, offset, scale, specular, ior, r, roughnessTexture, roughnessOffset,
                      roughnessScale)) {
  Plastic__Constructor(kindOf<Plastic>(material), colour, texture, offset, scale, specular, ior, r, roughnessTexture,
                       roughnessOffset, roughnessScale);
}

ZELVIN_KERNEL_END
