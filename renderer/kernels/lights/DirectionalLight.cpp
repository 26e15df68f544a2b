/*
 * Implements a light that shines along a single direction from infinity. The constructor and the
 * update both go through setDirection, which keeps the unit direction, its negation and the
 * radiance in step, and the sampling functions only read these. Shading points receive the one
 * fixed direction from sample. Light paths start in emit on a disc as wide as the scene's bounding
 * sphere.
 */
#include "lights/DirectionalLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/LightHelpers.h"

ZELVIN_KERNEL_BEGIN

namespace {

const DirectionalLight* self(const Light* light) { return reinterpret_cast<const DirectionalLight*>(light); }

// The negated direction is derived here and nowhere else, so changing the direction without this
// function would leave sample and emit pointing the old way.
void setDirection(DirectionalLight* self, const vec3f& direction, const vec3f& radiance) {
  self->direction = normalizeOrZero(direction);
  self->towardsLight = -self->direction;
  self->radiance = radiance;
}

Light* DirectionalLight__transform(const Light* light, const AffineSpace3f& xfm) {
  // The direction is transformed as a vector, so translation has no effect, and the constructor
  // normalizes it again. A scaling therefore leaves the brightness unchanged.
  return &DirectionalLight__New(xfmVector(xfm, self(light)->direction), self(light)->radiance)->base;
}

// A zero direction (the bridge's default) lights nothing.
vvec3f shone(const DirectionalLight* d) {
  return dot(d->direction, d->direction) > 0.0f ? vvec3f(d->radiance) : vvec3f(vfloat(0.0f));
}

vvec3f DirectionalLight__sample(const Light* light, const DifferentialGeometry&, Sample3f& wi, vfloat& dist,
                                const vvec2f&, const vfloat&, const vbool& active) {
  maskedAssign(active, wi.v, vvec3f(self(light)->towardsLight));
  // There is only one direction to choose, so the pdf is just the chance of selecting this light,
  // with no density over solid angle.
  maskedAssign(active, wi.pdf, vfloat(light->selectionProbability));
  maskedAssign(active, dist, vfloat(kInfinity));
  // The radiance comes back for inactive lanes too; only the output parameters are masked.
  return shone(self(light));
}

vec3f DirectionalLight__power(const Light* light, const RTCBoundingSphere& sphere) {
  const DirectionalLight* d = self(light);
  const float R = sphere.radius;
  // Radiance times the disc area π R², which is the radiance divided by the density in emit. For R
  // = 2 the factor is 4π, about 12.6.
  return dot(d->direction, d->direction) > 0.0f ? d->radiance * (kPi * R * R) : vec3f(0.0f);
}

vvec3f DirectionalLight__emit(const Light* light, const RTCBoundingSphere& sphere, const vvec2f& s1, const vvec2f&,
                              const vfloat&, const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density,
                              const vbool& active) {
  // The direction is fixed, so s1 is free to place the ray's origin on the disc and the second
  // sample goes unused.
  emitFromSphereDisc(sphere, vvec3f(self(light)->towardsLight), s1, ray, active);
  maskedAssign(active, cosine, vfloat(1.0f));
  maskedAssign(active, density, vfloat(sphere.invArea));
  return shone(self(light));
}

} // namespace

void DirectionalLight__Constructor(DirectionalLight* self, vec3f direction, vec3f radiance) {
  // A direction picked by other means has zero chance of matching this one exactly, so eval is
  // black and pdf is zero. The light contributes through sample and emit alone.
  Light__Constructor(&self->base, &Light__Destructor, LIGHT_POINT, &DirectionalLight__transform, nullptr,
                     &Light_evalBlack, &DirectionalLight__sample, &Light_pdfZero, &DirectionalLight__power,
                     &DirectionalLight__emit, nullptr, nullptr, nullptr, nullptr);
  self->base.isDelta = 1;
  setDirection(self, direction, radiance);
}

DirectionalLight* DirectionalLight__New(const vec3f& direction, const vec3f& radiance) {
  DirectionalLight* light = kernelNew<DirectionalLight>();
  DirectionalLight__Constructor(light, direction, radiance);
  return light;
}

ZELVIN_KERNEL_EXPORT(void*, DirectionalLight__new, (const float* direction, const float* radiance),
                     (direction, radiance)) {
  return DirectionalLight__New(v3(direction), v3(radiance));
}

ZELVIN_KERNEL_EXPORT(void, DirectionalLight__Update, (void* light, const float* direction, const float* radiance),
                     (light, direction, radiance)) {
  setDirection(static_cast<DirectionalLight*>(light), v3(direction), v3(radiance));
}

ZELVIN_KERNEL_END
