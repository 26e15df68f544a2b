// Matte (0x7000): diffuse reflection, Lambertian at roughness 0 (or NaN)
// and Oren-Nayar otherwise, of one colour (shared components built at
// creation) or of a texture (a per-lane component at every hit).
#include "materials/DiffuseLobe.h"

// Turns stored parameters into diffuse components for a packet of hits. Creation and update run
// the same constructor, which rebuilds both shared lobes and sets the texture slot. Shading then
// branches on the slot's pointer alone, so a set texture overrides the constant colour, while the
// roughness goes along to the append helpers in either case.
ZELVIN_KERNEL_BEGIN

namespace {

struct Matte {
  // Must stay the first member: the destructor casts the RefCount pointer straight to Matte, so
  // both have to share one address.
  Material base;
  Lambertian lambertian;
  OrenNayar orenNayar;
  vec3f colour;
  TextureSlot texture;
  float roughness;
};

void Matte__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg, int32_t,
                  CompositedBRDF& brdf, const vbool& active) {
  const Matte& self = kindOf<Matte>(material);
  if (!self.texture.texture) {
    // This path uses nothing that differs between lanes, so neither dg nor active is passed on.
    appendSharedDiffuse(brdf, self.lambertian, self.orenNayar, self.roughness);
  } else {
    appendPerLaneDiffuse(brdf, TextureSlot__get(self.texture, dg, active), self.roughness, active);
  }
}

void Matte__Destructor(RefCount* object, const vbool& active) {
  releaseTexture(reinterpret_cast<Matte*>(object)->texture.texture);
  Material__Destructor(object, active);
}

void Matte__Constructor(Matte& self, const float* colour, void* texture, const float* offset, const float* scale,
                        float roughness) {
  Material__Constructor(&self.base, &Matte__Destructor, &Matte__shade, nullptr, nullptr, nullptr);
  Lambertian__Constructor(self.lambertian, colourArg(colour));
  OrenNayar__Constructor(self.orenNayar, colourArg(colour), roughness);
  self.colour = colourArg(colour);
  TextureSlot__set(self.texture, textureArg(texture), offset, scale);
  self.roughness = roughness;
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, Matte__new,
                     (const float* colour, void* texture, const float* offset, const float* scale, float roughness),
                     (colour, texture, offset, scale, roughness)) {
  Matte* self = kernelNew<Matte>();
  // A failed allocation skips the constructor and the caller gets null.
  if (self) Matte__Constructor(*self, colour, texture, offset, scale, roughness);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, Matte__Update,
                     (void* material, const float* colour, void* texture, const float* offset, const float* scale,
                      float roughness),
                     (material, colour, texture, offset, scale, roughness)) {
  Matte__Constructor(kindOf<Matte>(material), colour, texture, offset, scale, roughness);
}

ZELVIN_KERNEL_END
