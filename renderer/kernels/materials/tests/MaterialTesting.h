#pragma once
// Helpers of the material kinds' tests (compiled once per instruction
// set): textures of one colour (or of their lookup coordinates), hits and
// one shade call into a fresh composited BRDF.

#include <memory>
#include <vector>

#include "brdfs/CompositedBRDF.h"
#include "core/renderer/tests/KernelTestSupport.h"
#include "core/shapes/DifferentialGeometry.h"
#include "core/texture/Texture.h"
#include "materials/Material.h"
#include "materials/MaterialExports.h"

ZELVIN_KERNEL_BEGIN
namespace testing_materials {

using testing_frame::countOf;
using testing_frame::Owned;

// A counted texture whose get returns its colour, or (u, v, 0) when it
// echoes its coordinates.
struct FakeTexture {
  Texture base;
  vec3f colour;
  bool echo;
};

inline vvec3f FakeTexture__get(const Texture* self, const vvec2f& uv, const vbool&) {
  const FakeTexture* t = reinterpret_cast<const FakeTexture*>(self);
  if (t->echo) return vvec3f(uv.x, uv.y, vfloat(0.0f));
  return vvec3f(vfloat(t->colour.x), vfloat(t->colour.y), vfloat(t->colour.z));
}

inline FakeTexture* newTexture(const vec3f& colour, bool echo = false) {
  FakeTexture* t = kernelNew<FakeTexture>();
  RefCount__Constructor(&t->base.header, nullptr);
  t->base.get = &FakeTexture__get;
  t->colour = colour;
  t->echo = echo;
  return t;
}

inline DifferentialGeometry hitAt(float u, float v, const vec3f& P = vec3f(0.3f, 0.2f, 0.1f)) {
  DifferentialGeometry dg{};
  dg.Ns = dg.Ng = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));
  dg.P = vvec3f(vfloat(P.x), vfloat(P.y), vfloat(P.z));
  dg.st = vvec2f(vfloat(u), vfloat(v));
  dg.epsScale = vfloat(1.0f);
  return dg;
}

// One shade call's result.
struct Shaded {
  std::unique_ptr<CompositedBRDF> brdf{new CompositedBRDF()};
  uint32_t count() const { return brdf->numBrdfs; }
  uint32_t kinds() const { return brdf->type; }
  uint32_t kind(int i) const { return brdf->brdfs[i]->type; }
  // In the scratch (built by this shade) rather than in the material.
  bool perLane(int i) const {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(brdf->brdfs[i]);
    return p >= brdf->scratch && p < brdf->scratch + sizeof(brdf->scratch);
  }
  template <class Lobe>
  const Lobe& as(int i) const {
    return *reinterpret_cast<const Lobe*>(brdf->brdfs[i]);
  }
};

inline Shaded shade(void* material, const DifferentialGeometry& dg = hitAt(0.25f, 0.75f), int32_t id = 0,
                    const vbool& active = vbool(true)) {
  Shaded s;
  CompositedBRDF__clear(*s.brdf);
  const Material* m = static_cast<const Material*>(material);
  RTCRay ray{};
  m->shade(m, ray, dg, id, *s.brdf, active);
  return s;
}

inline const float* c3(const vec3f& v) { return &v.x; }

} // namespace testing_materials
ZELVIN_KERNEL_END
