#pragma once
// Colour and test helpers of the integrators' radiance steps (per lane).

#include "core/scene/Scene.h"
#include "core/simd/simd.h"
#include "core/simd/vmath.h"
#include "integrators/PathHelpers.h"
#include "lights/Light.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN
// Their own namespace: other integrators keep helpers of the same names.
namespace integrator_math {

inline vvec3f colourMul(const vvec3f& a, const vvec3f& b) { return vvec3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline vvec3f colourScale(const vvec3f& a, const vfloat& s) { return vvec3f(a.x * s, a.y * s, a.z * s); }
inline vvec3f colourAdd(const vvec3f& a, const vvec3f& b) { return vvec3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline vvec3f colourSub(const vvec3f& a, const vvec3f& b) { return vvec3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline vvec3f negated(const vvec3f& a) { return vvec3f(-a.x, -a.y, -a.z); }
inline vfloat maxChannel(const vvec3f& a) { return max(max(a.x, a.y), a.z); }
// 0.333 (r + g + b): the ground's grey, with 0.333 rather than a third.
inline vfloat grey333(const vvec3f& a) { return vfloat(0.333f) * (a.x + a.y + a.z); }

inline vbool zeroOrNaN(const vfloat& v) { return (v == vfloat(0.0f)) | (v != v); }
// Every channel 0 or NaN.
inline vbool blackOrNaN(const vvec3f& c) { return zeroOrNaN(c.x) & zeroOrNaN(c.y) & zeroOrNaN(c.z); }

// transmission^t per channel (as exp(t ln T)) where the medium is not clear, else 1.
inline vvec3f mediumAttenuation(const vvec3f& transmission, const vfloat& t, const vbool& lanes) {
  const vfloat one(1.0f);
  const vbool tinted = lanes & ((transmission.x != one) | (transmission.y != one) | (transmission.z != one));
  vvec3f a(one);
  if (any(tinted))
    maskedAssign(tinted, a,
                 vvec3f(exp(t * log(transmission.x)), exp(t * log(transmission.y)), exp(t * log(transmission.z))));
  return a;
}

// Crossing a surface: each lane's medium switched by the material of the
// geometry it hit, through the material's own slot (the base form keeps
// the medium, so glass would never be entered).
inline void crossSurface(const Scene* scene, const vint& geomID, vMedium& medium, const vbool& crossing) {
  foreachUnique(crossing, geomID, [&](int32_t id, const vbool& lanes) {
    const Instance* instance = scene->getGeometry(scene, uint32_t(id));
    if (instance && instance->material) instance->material->selectNextMedium(instance->material, medium, lanes);
  });
}

inline bool isEnvironmentLight(const Scene* scene, const Light* light) {
  for (uint32_t i = 0; i < scene->numEnvLights; ++i)
    if (scene->envLights[i] == light) return true;
  return false;
}

// A fresh ray segment: mask all bits, no hit.
inline void setSegment(RTCRay& ray, const vvec3f& org, const vvec3f& dir, const vfloat& tnear, const vfloat& tfar,
                       const vfloat& time, const vint& mask = vint(-1)) {
  ray = newRay(org, dir, tnear, tfar, time, mask);
}

} // namespace integrator_math
ZELVIN_KERNEL_END
