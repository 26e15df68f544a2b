/*
 * Implements a light that sends the same intensity in all directions from one position and has no
 * surface. PointLight__sample connects receivers to it, while PointLight__emit starts light paths
 * at the position. Since no ray can hit it, eval and pdf are the black and zero helpers, and the
 * record is marked as delta.
 */
#include "lights/PointLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/LightHelpers.h"

ZELVIN_KERNEL_BEGIN

namespace {

const PointLight* self(const Light* light) { return reinterpret_cast<const PointLight*>(light); }

Light* PointLight__transform(const Light* light, const AffineSpace3f& xfm) {
  // Only the position moves: intensity is kept even under scaling, and selectionProbability starts
  // again at 1.
  return &PointLight__New(xfmPoint(xfm, self(light)->position), self(light)->intensity)->base;
}

vvec3f PointLight__sample(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist, const vvec2f&,
                          const vfloat&, const vbool& active) {
  const vbool lit = samplePointPosition(self(light)->position, dg.P, light->selectionProbability, wi, dist, active);
  // The intensity is returned undivided because the density already holds dist². At distance 2
  // with selectionProbability 0.5 the density is 2, so intensity 8 contributes 8 / 2 = 4.
  return select(lit, vvec3f(self(light)->intensity), vvec3f(vfloat(0.0f)));
}

vec3f PointLight__power(const Light* light, const RTCBoundingSphere&) { return self(light)->intensity * kFourPi; }

vvec3f PointLight__emit(const Light* light, const RTCBoundingSphere&, const vvec2f& s1, const vvec2f&, const vfloat&,
                        const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density, const vbool& active) {
  setEmittedRay(ray, vvec3f(self(light)->position), uniformSphereDirection(s1), active);
  // setEmittedRay does not touch Ng, u and v, so they are cleared here.
  maskedAssign(active, ray.Ng, vvec3f(vfloat(0.0f)));
  maskedAssign(active, ray.u, vfloat(0.0f));
  maskedAssign(active, ray.v, vfloat(0.0f));
  // Without a surface there is no cosine to apply; the density is uniform over the sphere and
  // leaves out selectionProbability.
  maskedAssign(active, cosine, vfloat(1.0f));
  maskedAssign(active, density, vfloat(kOneOverFourPi));
  return vvec3f(self(light)->intensity);
}

} // namespace

void PointLight__Constructor(PointLight* self, const vec3f& position, const vec3f& intensity) {
  Light__Constructor(&self->base, &Light__Destructor, LIGHT_POINT, &PointLight__transform, nullptr, &Light_evalBlack,
                     &PointLight__sample, &Light_pdfZero, &PointLight__power, &PointLight__emit, nullptr, nullptr,
                     nullptr, nullptr);
  self->position = position;
  self->intensity = intensity;
  // Must follow the base constructor, which clears the flags.
  self->base.isDelta = 1;
}

PointLight* PointLight__New(const vec3f& position, const vec3f& intensity) {
  PointLight* light = kernelNew<PointLight>();
  PointLight__Constructor(light, position, intensity);
  return light;
}

ZELVIN_KERNEL_EXPORT(void*, PointLight__new, (const float* position, const float* intensity), (position, intensity)) {
  return PointLight__New(v3(position), v3(intensity));
}

ZELVIN_KERNEL_EXPORT(void, PointLight__Update, (void* light, const float* position, const float* intensity),
                     (light, position, intensity)) {
  PointLight* p = static_cast<PointLight*>(light);
  // Overwrites these two fields only, so selectionProbability and the flags survive an update.
  p->position = v3(position);
  p->intensity = v3(intensity);
}

ZELVIN_KERNEL_END
