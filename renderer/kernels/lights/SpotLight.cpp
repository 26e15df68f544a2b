/*
 * Shines from a single point into a cone. setCone stores the normalised axis and the cosines of
 * the half-angles for both the constructor and the update, and falloff turns a direction into a
 * share of the intensity from them. The method sample works from a surface point back to the
 * light, while emit starts rays within the outer cone; both weigh the intensity by falloff. The
 * function power gives the same emission integrated over all directions.
 */
#include "lights/SpotLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/LightHelpers.h"

ZELVIN_KERNEL_BEGIN

namespace {

const SpotLight* self(const Light* light) { return reinterpret_cast<const SpotLight*>(light); }

// The share of the intensity leaving along the unit direction w.
vfloat falloff(const SpotLight* spot, const vvec3f& w) {
  // Both vectors are unit, so c is the cosine of the angle to the axis. With cosInner = 0.9 and
  // cosOuter = 0.7, c = 0.8 gives (0.8 - 0.7) / 0.2 = 0.5; the clamp yields 1 inside the inner
  // cone and 0 outside the outer one.
  const vfloat c = dot(w, vvec3f(spot->direction));
  const float r = rcp(spot->cosInner - spot->cosOuter);
  return clamp((c - vfloat(spot->cosOuter)) * vfloat(r), vfloat(0.0f), vfloat(1.0f));
}

Light* SpotLight__transform(const Light* light, const AffineSpace3f& xfm) {
  const SpotLight* s = self(light);
  // The position moves as a point, while the axis turns as a vector and is normalised again by
  // setCone. Angles and intensity are kept even if xfm scales.
  return &SpotLight__New(xfmPoint(xfm, s->position), xfmVector(xfm, s->direction), s->intensity, s->innerAngle,
                         s->outerAngle)
              ->base;
}

vvec3f SpotLight__sample(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist, const vvec2f&,
                         const vfloat&, const vbool& active) {
  const SpotLight* s = self(light);
  const vbool lit = samplePointPosition(s->position, dg.P, light->selectionProbability, wi, dist, active);
  // wi points towards the light but the axis points away from it, hence the minus sign.
  const vfloat f = falloff(s, -wi.v);
  return select(lit, vvec3f(s->intensity) * f, vvec3f(vfloat(0.0f)));
}

vec3f SpotLight__power(const Light* light, const RTCBoundingSphere&) {
  const SpotLight* s = self(light);
  // The inner cone counts fully, 2π (1 - cosInner), and the ramp counts half, since it is linear
  // in the cosine. With cosines 0.9 and 0.7 the sum is 2π (1 - 0.8), about 1.26 times the
  // intensity.
  return s->intensity * (kTwoPi * (1.0f - (s->cosInner + s->cosOuter) * 0.5f));
}

vvec3f SpotLight__emit(const Light* light, const RTCBoundingSphere&, const vvec2f& s1, const vvec2f&, const vfloat&,
                       const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density, const vbool& active) {
  const SpotLight* s = self(light);
  // Even in the cosine from 1 down to cosOuter, so the directions are uniform over the outer cone
  // and the density is one over its solid angle. The falloff is not part of the density; it scales
  // the returned intensity instead.
  const vfloat cosTheta = vfloat(1.0f) - s1.y * vfloat(1.0f - s->cosOuter);
  const vfloat sinTheta = sqrt(max(vfloat(0.0f), vfloat(1.0f) - cosTheta * cosTheta));
  const vvec3f w = directionAbout(vvec3f(s->direction), s1.x, cosTheta, sinTheta);
  setEmittedRay(ray, vvec3f(s->position), w, active);
  maskedAssign(active, cosine, vfloat(1.0f));
  // An outer cone without solid angle (angle 0) starts no path.
  const float solidAngle = kTwoPi * (1.0f - s->cosOuter);
  const bool emits = solidAngle > 0.0f;
  maskedAssign(active, density, vfloat(emits ? rcp(solidAngle) : 0.0f));
  return emits ? vvec3f(s->intensity) * falloff(s, w) : vvec3f(vfloat(0.0f));
}

void setCone(SpotLight* self, const vec3f& position, const vec3f& direction, const vec3f& intensity, float innerAngle,
             float outerAngle) {
  self->position = position;
  self->direction = normalizeOrZero(direction);
  self->intensity = intensity;
  self->innerAngle = innerAngle;
  self->outerAngle = outerAngle;
  // The angles are full openings, so they are halved: an inner angle of 60 degrees gives cos 30° =
  // 0.866.
  self->cosInner = cos(innerAngle * kDegreesToRadians * 0.5f);
  self->cosOuter = min(cos(outerAngle * kDegreesToRadians * 0.5f), self->cosInner + 1.1920929e-7f);
}

} // namespace

void SpotLight__Constructor(SpotLight* self, const vec3f& position, const vec3f& direction, const vec3f& intensity,
                            float innerAngle, float outerAngle) {
  Light__Constructor(&self->base, &Light__Destructor, LIGHT_POINT, &SpotLight__transform, nullptr, &Light_evalBlack,
                     &SpotLight__sample, &Light_pdfZero, &SpotLight__power, &SpotLight__emit, nullptr, nullptr, nullptr,
                     nullptr);
  // Together with the black eval and the zero pdf passed above, this marks a light that only
  // sample and emit can reach, as no ray can hit a point.
  self->base.isDelta = 1;
  setCone(self, position, direction, intensity, innerAngle, outerAngle);
}

SpotLight* SpotLight__New(const vec3f& position, const vec3f& direction, const vec3f& intensity, float innerAngle,
                          float outerAngle) {
  SpotLight* light = kernelNew<SpotLight>();
  SpotLight__Constructor(light, position, direction, intensity, innerAngle, outerAngle);
  return light;
}

ZELVIN_KERNEL_EXPORT(void*, SpotLight__new,
                     (const float* position, const float* direction, const float* intensity, float innerAngle,
                      float outerAngle),
                     (position, direction, intensity, innerAngle, outerAngle)) {
  return SpotLight__New(v3(position), v3(direction), v3(intensity), innerAngle, outerAngle);
}

ZELVIN_KERNEL_EXPORT(void, SpotLight__Update,
                     (void* light, const float* position, const float* direction, const float* intensity,
                      float innerAngle, float outerAngle),
                     (light, position, direction, intensity, innerAngle, outerAngle)) {
  // Changes the cone alone; the base, with its selection probability, is left as it is.
  setCone(static_cast<SpotLight*>(light), v3(position), v3(direction), v3(intensity), innerAngle, outerAngle);
}

ZELVIN_KERNEL_END
