// MatteTextured (0x700b): ideal diffuse reflection of a texture's colour,
// one per-lane Lambertian at every hit; black when no texture is set.
#include "brdfs/Lambertian.h"
#include "materials/MaterialKind.h"

// Gives a hit a Lambertian whose colour is looked up lane by lane, so no component is prebuilt:
// the object holds just the base and the texture slot, and the lobe is reserved from the composite
// while shading. Creation and update share one constructor, and the destructor releases the slot's
// texture before it runs the base destructor.
ZELVIN_KERNEL_BEGIN

namespace {

struct MatteTextured {
  Material base;
  TextureSlot texture;
};

void MatteTextured__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg, int32_t,
                          CompositedBRDF& brdf, const vbool& active) {
  const MatteTextured& self = kindOf<MatteTextured>(material);
  // Reserved before the lookup: when null comes back, the texture is not sampled and the hit gets
  // no component from this material.
  VaryingLambertian* lobe = reserveLobe<VaryingLambertian>(brdf);
  if (!lobe) return;
  // Without a texture a lobe is still appended, with colour (0, 0, 0) in each lane.
  const vvec3f colour = self.texture.texture ? TextureSlot__get(self.texture, dg, active) : vvec3f(vfloat(0.0f));
  Lambertian__Constructor(*lobe, colour, active);
  append(brdf, *lobe);
}

void MatteTextured__Destructor(RefCount* object, const vbool& active) {
  releaseTexture(reinterpret_cast<MatteTextured*>(object)->texture.texture);
  Material__Destructor(object, active);
}

void MatteTextured__Constructor(MatteTextured& self, void* texture, const float* offset, const float* scale) {
  TextureSlot__set(self.texture, textureArg(texture), offset, scale);
  Material__Constructor(&self.base, &MatteTextured__Destructor, &MatteTextured__shade, nullptr, nullptr, nullptr);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, MatteTextured__new, (void* texture, const float* offset, const float* scale),
                     (texture, offset, scale)) {
  MatteTextured* self = kernelNew<MatteTextured>();
  if (self) MatteTextured__Constructor(*self, texture, offset, scale);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, MatteTextured__Update,
                     (void* material, void* texture, const float* offset, const float* scale),
                     (material, texture, offset, scale)) {
  MatteTextured__Constructor(kindOf<MatteTextured>(material), texture, offset, scale);
}

ZELVIN_KERNEL_END
