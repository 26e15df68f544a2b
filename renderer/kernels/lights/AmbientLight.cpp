/*
 * Implements a light that returns the same radiance for any direction, as a table of functions
 * handed to the EnvironmentLight constructor. Shading points use sample and pdf, which share one
 * cosine-weighted density, while light paths start in emit, whose density matches the total that
 * power reports. The radiance is the only state this light adds, and an update overwrites it in
 * place.
 */
#include "lights/AmbientLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/LightHelpers.h"

ZELVIN_KERNEL_BEGIN

namespace {

// A constant sky looks the same under any transform, so the matrix is ignored and the result is a
// new light with the same radiance.
Light* AmbientLight__transform(const Light* light, const AffineSpace3f&) {
  return &AmbientLight__New(reinterpret_cast<const AmbientLight*>(light)->radiance)->base.base;
}

vvec3f AmbientLight__Le(const EnvironmentLight* light, const vvec3f&, const vbool&) {
  return vvec3f(reinterpret_cast<const AmbientLight*>(light)->radiance);
}

vvec3f AmbientLight__eval(const Light* light, const DifferentialGeometry&, const vvec3f&, const vbool&) {
  return vvec3f(reinterpret_cast<const AmbientLight*>(light)->radiance);
}

vvec3f AmbientLight__sample(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                            const vvec2f& s, const vfloat&, const vbool& active) {
  vfloat pdf;
  // Directions are drawn around the shading normal with density cos / π. Multiplied by the chance
  // of selecting this light, that is the value AmbientLight__pdf returns for the same direction,
  // and the two must change together for sampling weights to stay correct.
  const vvec3f dir = cosineSampleHemisphere(dg.Ns, s, pdf);
  maskedAssign(active, wi.v, dir);
  maskedAssign(active, wi.pdf, pdf * vfloat(light->selectionProbability));
  maskedAssign(active, dist, vfloat(kInfinity));
  return vvec3f(reinterpret_cast<const AmbientLight*>(light)->radiance);
}

vfloat AmbientLight__pdf(const Light* light, const DifferentialGeometry& dg, const vvec3f& dir, const vbool&) {
  const vfloat c = dot(dir, dg.Ns);
  // Directions below the surface get 0, since the cosine sampling does not produce them.
  return select(c >= vfloat(0.0f), c * vfloat(kOneOverPi) * vfloat(light->selectionProbability), vfloat(0.0f));
}

vec3f AmbientLight__power(const Light* light, const RTCBoundingSphere& sphere) {
  const float R = sphere.radius;
  // Disc area π R² times the full sphere of directions 4π. This equals the radiance divided by the
  // density set in emit: for R = 2 the factor is 4π · 4π, about 158.
  return reinterpret_cast<const AmbientLight*>(light)->radiance * ((kPi * R) * R * kFourPi);
}

vvec3f AmbientLight__emit(const Light* light, const RTCBoundingSphere& sphere, const vvec2f& s1, const vvec2f& s2,
                          const vfloat&, const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density,
                          const vbool& active) {
  // s1 chooses the direction and s2 the point on the disc, so the density is the product of 1 / 4π
  // and 1 / π R². The chance of selecting the light is left out here, unlike in sample.
  emitFromSphereDisc(sphere, uniformSphereDirection(s1), s2, ray, active);
  maskedAssign(active, cosine, vfloat(1.0f));
  maskedAssign(active, density, vfloat(sphere.invArea * kOneOverFourPi));
  return vvec3f(reinterpret_cast<const AmbientLight*>(light)->radiance);
}

} // namespace

void AmbientLight__Constructor(AmbientLight* self, vec3f L) {
  EnvironmentLight__Constructor(&self->base, &Light__Destructor, LIGHT_INFINITE, &AmbientLight__transform, nullptr,
                                &AmbientLight__eval, &AmbientLight__sample, &AmbientLight__Le, &AmbientLight__pdf,
                                &AmbientLight__power, &AmbientLight__emit, nullptr, nullptr, nullptr, nullptr);
  self->radiance = L;
}

AmbientLight* AmbientLight__New(const vec3f& L) {
  AmbientLight* self = kernelNew<AmbientLight>();
  AmbientLight__Constructor(self, L);
  return self;
}

ZELVIN_KERNEL_EXPORT(void*, AmbientLight__new, (const float* L), (L)) { return AmbientLight__New(v3(L)); }

ZELVIN_KERNEL_EXPORT(void, AmbientLight__Update, (void* light, const float* L), (light, L)) {
  static_cast<AmbientLight*>(light)->radiance = v3(L);
}

ZELVIN_KERNEL_END
