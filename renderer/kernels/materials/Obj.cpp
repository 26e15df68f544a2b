// Obj (0x700c): the Wavefront MTL model, per-lane components at every hit
// for the dissolved part (straight through), the diffuse colour and the
// Phong specular lobe, each scaled by the dissolve and its texture. The
// bump texture serves as the base's bump map (strength 1): the device
// sets no maps on this kind.
#include "brdfs/Lambertian.h"
#include "brdfs/Specular.h"
#include "brdfs/Transmission.h"
#include <initializer_list>

#include "materials/MaterialKind.h"

// Builds up to three components per packet in a fixed order: transmission, diffuse, specular. The
// dissolve d is worked out first because it weights all three, as 1 - d for the first and as d for
// the other two. A component is left out when no active lane would get anything from it, and a
// failed reservation drops that one component while the rest go on. The object owns five texture
// pointers, which the constructor replaces and the destructor releases.
ZELVIN_KERNEL_BEGIN

namespace {

struct Obj {
  Material base;
  // A null texture pointer in this struct means that the constant beside it is used alone;
  // otherwise the two are multiplied.
  Texture* dissolveTexture;
  float dissolve;
  Texture* diffuseTexture;
  vec3f diffuse;
  Texture* specularTexture;
  vec3f specular;
  Texture* exponentTexture;
  float exponent;
  Texture* bumpTexture;
};

// Looked up at the hit's (u, v) unchanged.
vvec3f lookUp(const Texture* t, const DifferentialGeometry& dg, const vbool& active) {
  return t->get(t, dg.st, active);
}

// Tests for difference from zero, not for being above it, so a negative component counts as
// non-black as well.
vbool nonBlack(const vvec3f& c) {
  const vfloat zero(0.0f);
  return (c.x != zero) | (c.y != zero) | (c.z != zero);
}

void Obj__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg, int32_t, CompositedBRDF& brdf,
                const vbool& active) {
  const Obj& self = kindOf<Obj>(material);
  vfloat d(self.dissolve);
  if (self.dissolveTexture) d = d * lookUp(self.dissolveTexture, dg, active).x;
  // Written as a negated comparison so that a NaN dissolve counts as see-through; d < 1 would
  // leave such a lane out.
  const vbool seeThrough = active & !(vfloat(1.0f) <= d);
  if (any(seeThrough)) {
    if (Transmission* lobe = reserveLobe<Transmission>(brdf)) {
      // The lobe covers all active lanes, so the opaque ones need an explicit 0. With d = 0.25 in
      // one lane and 1 in another, the weights are 0.75 and 0.
      Transmission__Constructor(*lobe, vvec3f(select(seeThrough, vfloat(1.0f) - d, vfloat(0.0f))), active);
      append(brdf, *lobe);
    }
  }
  // At d = 0.25 a diffuse value of 0.8 becomes 0.2 before the texture is applied.
  vvec3f R = vvec3f(self.diffuse) * d;
  if (self.diffuseTexture) R = R * lookUp(self.diffuseTexture, dg, active);
  if (any(active & nonBlack(R))) {
    if (VaryingLambertian* lobe = reserveLobe<VaryingLambertian>(brdf)) {
      Lambertian__Constructor(*lobe, R, active);
      append(brdf, *lobe);
    }
  }
  vfloat n(self.exponent);
  // Only the red channel counts, and the exponent is not scaled by the dissolve.
  if (self.exponentTexture) n = n * lookUp(self.exponentTexture, dg, active).x;
  vvec3f S = vvec3f(self.specular) * d;
  if (self.specularTexture) S = S * lookUp(self.specularTexture, dg, active);
  if (any(active & nonBlack(S))) {
    if (Specular* lobe = reserveLobe<Specular>(brdf)) {
      Specular__Constructor(*lobe, S, n, active);
      append(brdf, *lobe);
    }
  }
}

void releaseTextures(Obj& self) {
  for (Texture** t :
       {&self.dissolveTexture, &self.diffuseTexture, &self.specularTexture, &self.exponentTexture, &self.bumpTexture})
    releaseTexture(*t);
}

void Obj__Destructor(RefCount* object, const vbool& active) {
  releaseTextures(*reinterpret_cast<Obj*>(object));
  Material__Destructor(object, active);
}

void Obj__Constructor(Obj& self, void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture,
                      const float* ks, void* nsTexture, const float* ns, void* bumpTexture) {
  Material__Constructor(&self.base, &Obj__Destructor, &Obj__shade, nullptr, nullptr, nullptr);
  replaceTexture(self.dissolveTexture, textureArg(dTexture));
  // Read without a null test, as is ns below, so both pointers must be valid.
  self.dissolve = *d;
  replaceTexture(self.diffuseTexture, textureArg(kdTexture));
  self.diffuse = colourArg(kd);
  replaceTexture(self.specularTexture, textureArg(ksTexture));
  self.specular = colourArg(ks);
  replaceTexture(self.exponentTexture, textureArg(nsTexture));
  self.exponent = *ns;
  replaceTexture(self.bumpTexture, textureArg(bumpTexture));
  // Needs the base constructed and the new bump pointer stored. Offset 0 and scale 1 leave the
  // coordinates as they are, in line with lookUp.
  Material__setBumpMap(&self.base, self.bumpTexture, vec2f(0.0f, 0.0f), vec2f(1.0f, 1.0f), 1.0f);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, Obj__new,
                     (void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture,
                      const float* ks, void* nsTexture, const float* ns, void* bumpTexture),
                     (dTexture, d, kdTexture, kd, ksTexture, ks, nsTexture, ns, bumpTexture)) {
  Obj* self = kernelNew<Obj>();
  if (self) Obj__Constructor(*self, dTexture, d, kdTexture, kd, ksTexture, ks, nsTexture, ns, bumpTexture);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, Obj__Update,
                     (void* material, void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture,
                      const float* ks, void* nsTexture, const float* ns, void* bumpTexture),
                     (material, dTexture, d, kdTexture, kd, ksTexture, ks, nsTexture, ns, bumpTexture)) {
  Obj__Constructor(kindOf<Obj>(material), dTexture, d, kdTexture, kd, ksTexture, ks, nsTexture, ns, bumpTexture);
}

ZELVIN_KERNEL_END
