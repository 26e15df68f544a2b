/*
 * Implements a light at infinity that fills a narrow cone of directions with constant radiance,
 * like a sun disc. setCone derives the axis, the clamped half angle and its cosine from the
 * caller's values, and both the constructor and the update use it. Sampling, pdf, emission and
 * power then all build on oneMinusCos, so their densities describe the same cone. Le and eval
 * answer whether a given direction falls inside it.
 */
#include "lights/DistantLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/LightHelpers.h"

ZELVIN_KERNEL_BEGIN

namespace {

const DistantLight* self(const Light* light) { return reinterpret_cast<const DistantLight*>(light); }

// The angle is measured in degrees from the axis to the rim, so the cone is twice as wide. The
// radiance test reads the direction normalized just before it, which fixes the order of these
// steps.
void setCone(DistantLight* self, const vec3f& direction, const vec3f& radiance, float angle) {
  self->direction = normalizeOrZero(direction);
  self->towardsLight = -self->direction;
  // A zero direction (the bridge's default) lights nothing.
  self->radiance = dot(self->direction, self->direction) > 0.0f ? radiance : vec3f(0.0f);
  // The angle is stored as given, before the clamp, so that transform can pass it on to a new
  // light, which clamps it again.
  self->angle = angle;
  const float theta = angle * kDegreesToRadians;
  // The floor of 0.001 radians, about 0.057 degrees, keeps the solid angle above zero and the
  // density finite: at the floor, coneDensity is about 318,000. An angle of 0, a negative one or
  // NaN all end up here, while 0.25 degrees gives 0.00436 and passes.
  self->theta = theta > 0.001f ? theta : 0.001f;
  self->cosTheta = cos(self->theta);
}

// 1 - cos θ as 2 sin²(θ/2): the difference loses most of its digits in
// single precision at the small angles of a sun disc, and sampling, density
// and power must agree on the cone.
float oneMinusCos(const DistantLight* d) {
  // At 0.001 radians the result is 5e-7. Floats just below 1 are about 6e-8 apart, so the plain
  // difference could only resolve this to some eight steps.
  const float s = sin(d->theta * 0.5f);
  return 2.0f * s * s;
}

// 1 / the cone's solid angle 4π sin²(θ/2).
float coneDensity(const DistantLight* d) { return rcp(kTwoPi * oneMinusCos(d)); }

vvec3f coneDirection(const DistantLight* d, const vvec2f& s) {
  if (!(dot(d->towardsLight, d->towardsLight) > 0.0f)) return vvec3f(vfloat(0.0f)); // no direction, no cone
  // The cosine runs linearly from 1 on the axis at s.y = 0 to cos θ on the rim at s.y = 1. Equal
  // steps in cosine cover equal solid angles, which is why the density is the same constant over
  // the whole cone.
  const vfloat cosAlpha = vfloat(1.0f) - s.y * vfloat(oneMinusCos(d));
  // Rounding can push the square of the cosine slightly above 1, and the max keeps the root from
  // becoming NaN.
  const vfloat sinAlpha = sqrt(max(vfloat(0.0f), vfloat(1.0f) - cosAlpha * cosAlpha));
  return directionAbout(vvec3f(d->towardsLight), s.x, cosAlpha, sinAlpha);
}

Light* DistantLight__transform(const Light* light, const AffineSpace3f& xfm) {
  const DistantLight* d = self(light);
  // Only the axis is transformed. The angle is kept, and since setCone normalizes the axis, a
  // scaling changes neither the width nor the brightness.
  return &DistantLight__New(xfmVector(xfm, d->direction), d->radiance, d->angle)->base.base;
}

vvec3f DistantLight__Le(const EnvironmentLight* light, const vvec3f& dir, const vbool&) {
  const DistantLight* d = self(&light->base);
  // Here dir is compared with the direction of travel, so it points away from the light. The rim
  // itself counts as inside.
  return select(dot(dir, vvec3f(d->direction)) >= vfloat(d->cosTheta), vvec3f(d->radiance), vvec3f(vfloat(0.0f)));
}

vvec3f DistantLight__eval(const Light* light, const DifferentialGeometry&, const vvec3f& wi, const vbool& active) {
  // wi points towards the light whereas Le expects the direction of travel, hence the sign change.
  return DistantLight__Le(reinterpret_cast<const EnvironmentLight*>(light), -wi, active);
}

vfloat DistantLight__pdf(const Light* light, const DifferentialGeometry&, const vvec3f& wi, const vbool&) {
  const DistantLight* d = self(light);
  // The same cone test as in Le, written for a direction towards the light, so eval and pdf agree
  // on which directions are inside.
  const vbool inside = vfloat(cos(d->theta)) <= dot(wi, vvec3f(d->towardsLight));
  return select(inside, vfloat(light->selectionProbability * coneDensity(d)), vfloat(0.0f));
}

vvec3f DistantLight__sample(const Light* light, const DifferentialGeometry&, Sample3f& wi, vfloat& dist,
                            const vvec2f& s, const vfloat&, const vbool& active) {
  const DistantLight* d = self(light);
  maskedAssign(active, wi.v, coneDirection(d, s));
  // The density is constant over the cone, so it does not depend on the direction drawn and equals
  // what pdf returns inside.
  maskedAssign(active, wi.pdf, vfloat(light->selectionProbability * coneDensity(d)));
  maskedAssign(active, dist, vfloat(kInfinity));
  return vvec3f(d->radiance);
}

vec3f DistantLight__power(const Light* light, const RTCBoundingSphere& sphere) {
  const DistantLight* d = self(light);
  const float R = sphere.radius;
  // Disc area π R² times the solid angle 2π (1 - cos θ), which is the radiance divided by the
  // density in emit. For R = 2 and the smallest cone the factor is about 3.9e-5.
  return d->radiance * (oneMinusCos(d) * (kPi * R * R * kTwoPi));
}

vvec3f DistantLight__emit(const Light* light, const RTCBoundingSphere& sphere, const vvec2f& s1, const vvec2f& s2,
                          const vfloat&, const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density,
                          const vbool& active) {
  const DistantLight* d = self(light);
  // s1 picks a direction in the cone and s2 a point on the disc, so the density below is the
  // product of the two.
  emitFromSphereDisc(sphere, coneDirection(d, s1), s2, ray, active);
  maskedAssign(active, cosine, vfloat(1.0f));
  maskedAssign(active, density, vfloat(coneDensity(d) * sphere.invArea));
  return vvec3f(d->radiance);
}

} // namespace

void DistantLight__Constructor(DistantLight* self, vec3f direction, vec3f radiance, float angle) {
  EnvironmentLight__Constructor(&self->base, &Light__Destructor, LIGHT_INFINITE, &DistantLight__transform, nullptr,
                                &DistantLight__eval, &DistantLight__sample, &DistantLight__Le, &DistantLight__pdf,
                                &DistantLight__power, &DistantLight__emit, nullptr, nullptr, nullptr, nullptr);
  setCone(self, direction, radiance, angle);
  self->base.base.isDelta = 1;
}

DistantLight* DistantLight__New(const vec3f& direction, const vec3f& radiance, float angle) {
  DistantLight* light = kernelNew<DistantLight>();
  DistantLight__Constructor(light, direction, radiance, angle);
  return light;
}

ZELVIN_KERNEL_EXPORT(void*, DistantLight__new, (const float* direction, const float* radiance, float angle),
                     (direction, radiance, angle)) {
  return DistantLight__New(v3(direction), v3(radiance), angle);
}

ZELVIN_KERNEL_EXPORT(void, DistantLight__Update,
                     (void* light, const float* direction, const float* radiance, float angle),
                     (light, direction, radiance, angle)) {
  // All derived fields are recomputed from the arguments, so a light that went black through a
  // zero direction shines again once it is given a valid one.
  setCone(static_cast<DistantLight*>(light), v3(direction), v3(radiance), angle);
}

ZELVIN_KERNEL_END
