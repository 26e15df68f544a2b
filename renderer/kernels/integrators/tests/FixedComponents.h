#pragma once
// Components of fixed direction, value and density, and a material made of
// them: fixtures whose path radiance is known exactly.

#include "brdfs/BRDF.h"
#include "brdfs/CompositedBRDF.h"
#include "core/simd/simd.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN
namespace testing_fixed {

// A component that always sends its ray one way with a fixed value and
// density, and evaluates to `constant` in every direction: the radiance of
// a path through such components is known.
struct FixedBRDF {
  BRDF base;
  vec3f direction, value;
  float pdf;
  vec3f constant;
};

inline vvec3f FixedBRDF__eval(const BRDF* self, const vvec3f&, const DifferentialGeometry&, const vvec3f&,
                              const vbool&) {
  const vec3f& c = reinterpret_cast<const FixedBRDF*>(self)->constant;
  return vvec3f(vfloat(c.x), vfloat(c.y), vfloat(c.z));
}
inline vvec3f FixedBRDF__sample(const BRDF* self, const vvec3f&, const DifferentialGeometry&, Sample3f& wi,
                                const vvec2f&, const vbool& active) {
  const FixedBRDF* b = reinterpret_cast<const FixedBRDF*>(self);
  maskedAssign(active, wi.v, vvec3f(vfloat(b->direction.x), vfloat(b->direction.y), vfloat(b->direction.z)));
  maskedAssign(active, wi.pdf, vfloat(b->pdf));
  return vvec3f(vfloat(b->value.x), vfloat(b->value.y), vfloat(b->value.z));
}
inline vfloat FixedBRDF__pdf(const BRDF* self, const vvec3f&, const DifferentialGeometry&, const Sample3f&,
                             const vbool&) {
  return vfloat(reinterpret_cast<const FixedBRDF*>(self)->pdf);
}

inline FixedBRDF fixedSpecular(const vec3f& direction, const vec3f& value, float pdf,
                               uint32_t type = SPECULAR_REFLECTION) {
  FixedBRDF b;
  b.base.type = type;
  b.base.eval = &FixedBRDF__eval;
  b.base.sample = &FixedBRDF__sample;
  b.base.pdf = &FixedBRDF__pdf;
  b.base.rho = &defaultRho;
  b.base.factor = vfloat(0.0f);
  b.direction = direction, b.value = value, b.pdf = pdf;
  b.constant = vec3f(0, 0, 0);
  return b;
}

// A material of `copies` times the same component; crossing it enters a
// medium of transmission `inside`.
struct FixedMaterial {
  Material base;
  const BRDF* component;
  int copies;
  vec3f inside;
};

inline void FixedMaterial__selectNextMedium(const Material* self, vMedium& medium, const vbool& active) {
  const vec3f& t = reinterpret_cast<const FixedMaterial*>(self)->inside;
  maskedAssign(active, medium.transmission, vvec3f(vfloat(t.x), vfloat(t.y), vfloat(t.z)));
}

inline void FixedMaterial__shade(const Material* self, const RTCRay&, const DifferentialGeometry&, int32_t,
                                 CompositedBRDF& brdf, const vbool&) {
  const FixedMaterial* m = reinterpret_cast<const FixedMaterial*>(self);
  for (int k = 0; k < m->copies; ++k) CompositedBRDF__add(brdf, m->component);
}

inline Material* newFixedMaterial(const FixedBRDF& component, int copies, const vec3f& inside = vec3f(1, 1, 1)) {
  FixedMaterial* m = kernelNew<FixedMaterial>();
  Material__Constructor(&m->base, &Material__Destructor, &FixedMaterial__shade, nullptr,
                        &FixedMaterial__selectNextMedium, nullptr);
  m->component = &component.base;
  m->copies = copies;
  m->inside = inside;
  return &m->base;
}

} // namespace testing_fixed
ZELVIN_KERNEL_END
