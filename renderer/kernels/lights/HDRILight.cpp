/*
 * Lights the scene from an image at infinity. The constructor takes or builds a distribution over
 * the pixels; draw turns random numbers into a direction, density and radiance through it, and
 * serves sample, emit and emitWithPortals alike. Le and pdf go the other way, from a given
 * direction to image coordinates through the inverse frame. Le takes the direction of travel,
 * whereas eval and pdf take the direction towards the light and negate it. Image and distribution
 * are counted, so transformed copies share them.
 */
#include "lights/HDRILight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/EnvironmentMap.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The cast holds only while the Light is at the very start of HDRILight, so base must stay the
// first member.
const HDRILight* self(const Light* light) { return reinterpret_cast<const HDRILight*>(light); }

vvec3f scaled(const HDRILight* h, const vvec3f& c) { return c * vvec3f(h->scale); }

vvec3f HDRILight__Le(const EnvironmentLight* light, const vvec3f& d, const vbool& active) {
  const HDRILight* h = self(&light->base);
  // The look-up blends neighbouring pixels, while draw reads the single pixel it picked, so the
  // two can give different radiance for one direction.
  const EquirectCoordinates c = equirectCoordinates(h->inverse, d, true);
  return scaled(h, h->image->get_bilinear_varying(h->image, c.uv.x, c.uv.y, active));
}

vvec3f HDRILight__eval(const Light* light, const DifferentialGeometry&, const vvec3f& wi, const vbool& active) {
  return HDRILight__Le(reinterpret_cast<const EnvironmentLight*>(light), -wi, active);
}

// A direction drawn from the distribution: towards the light, its density
// without the selection probability, and the drawn pixel's radiance.
struct Drawn {
  vvec3f towardsLight;
  vfloat pdf;
  vvec3f radiance;
};
Drawn draw(const HDRILight* h, const vvec2f& s, const vbool& active) {
  // The drawn value is in continuous pixels, but its density is per unit square, which is why
  // equirectDirection gets the image size and solidAngleDensity does not.
  const Sample2f q = Distribution2D__sample(h->distribution, s, active);
  Drawn d;
  vfloat theta;
  d.towardsLight = equirectDirection(h->transform, q.value, h->width, h->height, theta);
  d.pdf = solidAngleDensity(q.pdf, theta);
  // A zero density, as at a pole, makes the radiance black, so such a draw contributes nothing.
  d.radiance = select(d.pdf > vfloat(0.0f), scaled(h, nearestPixel(h->image, q.value, active)), vvec3f(vfloat(0.0f)));
  return d;
}

vvec3f HDRILight__sample(const Light* light, const DifferentialGeometry&, Sample3f& wi, vfloat& dist, const vvec2f& s,
                         const vfloat&, const vbool& active) {
  const Drawn d = draw(self(light), s, active);
  // Idle lanes keep the caller's direction, density and distance; the returned radiance is not
  // masked.
  maskedAssign(active, wi.v, d.towardsLight);
  maskedAssign(active, wi.pdf, d.pdf * vfloat(light->selectionProbability));
  maskedAssign(active, dist, vfloat(kInfinity));
  return d.radiance;
}

vfloat HDRILight__pdf(const Light* light, const DifferentialGeometry&, const vvec3f& wi, const vbool& active) {
  const HDRILight* h = self(light);
  const EquirectCoordinates c = equirectCoordinates(h->inverse, -wi, false);
  // The same distribution and solid-angle conversion as in draw are used, and the selection
  // probability is included as in HDRILight__sample, so the densities of the two strategies can be
  // weighed against each other.
  const vfloat q = Distribution2D__pdf(h->distribution, c.uv, active);
  return solidAngleDensity(q * vfloat(light->selectionProbability), c.theta);
}

vec3f HDRILight__power(const Light* light, const RTCBoundingSphere& sphere) {
  const HDRILight* h = self(light);
  const float R = sphere.radius;
  // The flag leaves half of the sphere of directions unsampled.
  const float solidAngle = h->hemisphere ? kTwoPi : kFourPi;
  // The disc area πR² times the solid angle times the mean radiance. With R = 1 and scale and mean
  // colour 1 this is 4π² = 39.5, or 2π² = 19.7 with the flag set.
  return h->scale * h->averageColour * ((kPi * R) * R * solidAngle);
}

vvec3f HDRILight__emit(const Light* light, const RTCBoundingSphere& sphere, const vvec2f& s1, const vvec2f& s2,
                       const vfloat&, const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density,
                       const vbool& active) {
  const Drawn d = draw(self(light), s1, active);
  emitFromSphereDisc(sphere, d.towardsLight, s2, ray, active);
  maskedAssign(active, cosine, vfloat(1.0f));
  // The density joins the choice of direction, made from s1, with that of a point on the disc,
  // made from s2. Unlike in HDRILight__sample, the selection probability is left out.
  maskedAssign(active, density, d.pdf * vfloat(sphere.invArea));
  return d.radiance;
}

vvec3f HDRILight__emitWithPortals(const Light* light, const Sample3f& portalPoint, const vvec3f& portalNormal,
                                  const vptr<const vvec2f>& samples, const vfloat& u, int32_t numProposals,
                                  const vptr<const vfloat>&, float, RTCRay& ray, vfloat& cosine, vfloat& density,
                                  const vbool& active) {
  const HDRILight* h = self(light);
  return resampleThroughPortal("hdrilight:179:2: Assertion failed: numRisLightProposals <= maxNumRisLightProposals",
                               numProposals, portalPoint, portalNormal, u, ray, cosine, density, active,
                               [&](int32_t k) {
                                 vvec2f s;
                                 for (int lane = 0; lane < 4; ++lane) {
                                   // Each lane has its own sample array, which must hold
                                   // numProposals entries. An idle lane's pointer is not followed;
                                   // it draws with zeros instead.
                                   s.x[lane] = active[lane] ? samples[lane][k].x[lane] : 0.0f;
                                   s.y[lane] = active[lane] ? samples[lane][k].y[lane] : 0.0f;
                                 }
                                 const Drawn d = draw(h, s, active);
                                 return PortalProposal{d.towardsLight, d.pdf, d.radiance};
                               });
}

Light* HDRILight__transform(const Light* light, const AffineSpace3f& xfm) {
  const HDRILight* h = self(light);
  HDRILight* copy = kernelNew<HDRILight>();
  // The image and distribution are shared, not rebuilt, so a copy costs no pass over the pixels.
  // Its selection probability starts again at 1, as the base constructor sets it.
  HDRILight__Constructor(copy, composeFrames(xfm, h->transform), h->scale, h->image, h->distribution, h->averageColour,
                         h->hemisphere);
  return &copy->base.base;
}

void release(HDRILight* h) {
  RefCount__DecRef(h->image);
  RefCount__DecRef(h->distribution);
}

} // namespace

// Takes one reference each on the image and the distribution, and overwrites whatever the fields
// held without releasing it. Calling it on a live light therefore requires saving the old pointers
// first, as HDRILight__Update does. The image must not be null, since its size is read here.
void HDRILight__Constructor(HDRILight* self, const AffineSpace3f& xfm, const vec3f& scale, Image* image,
                            Distribution2D* distribution, vec3f averageColour, bool hemisphere) {
  EnvironmentLight__Constructor(&self->base, &HDRILight__Destructor, LIGHT_ENVIRONMENT, &HDRILight__transform, nullptr,
                                &HDRILight__eval, &HDRILight__sample, &HDRILight__Le, &HDRILight__pdf,
                                &HDRILight__power, &HDRILight__emit, &HDRILight__emitWithPortals, nullptr, nullptr,
                                nullptr);
  RefCount__IncRef(image);
  self->image = image;
  self->width = image->width;
  self->height = image->height;
  RefCount__IncRef(distribution);
  self->distribution = distribution;
  self->scale = scale;
  self->transform = xfm;
  self->hemisphere = hemisphere;
  self->averageColour = averageColour;
  self->inverse = inverseFrame(xfm);
}

void HDRILight__Constructor(HDRILight* self, const AffineSpace3f& xfm, const vec3f& scale, Image* image,
                            bool hemisphere) {
  vec3f average;
  // With the flag set, sampling starts at row H/2, where θ reaches π/2: an image 512 high keeps
  // rows 256 to 511. The new distribution arrives with count 0, and the constructor called next
  // takes the first reference.
  Distribution2D* distribution = buildEnvironmentDistribution(image, hemisphere ? image->height / 2 : 0, average);
  HDRILight__Constructor(self, xfm, scale, image, distribution, average, hemisphere);
}

void HDRILight__Destructor(RefCount* object, const vbool& active) {
  release(reinterpret_cast<HDRILight*>(object));
  Light__Destructor(object, active);
}

ZELVIN_KERNEL_EXPORT(void*, HDRILight__new,
                     (const float* vx, const float* vy, const float* vz, const float* p, const float* scale,
                      void* image, bool hemisphere),
                     (vx, vy, vz, p, scale, image, hemisphere)) {
  if (!image) return nullptr;
  HDRILight* light = kernelNew<HDRILight>();
  HDRILight__Constructor(light, frameOf(vx, vy, vz, p), v3(scale), static_cast<Image*>(image), hemisphere);
  return light;
}

ZELVIN_KERNEL_EXPORT(void, HDRILight__Update,
                     (void* light, const float* vx, const float* vy, const float* vz, const float* p,
                      const float* scale, void* image, bool hemisphere),
                     (light, vx, vy, vz, p, scale, image, hemisphere)) {
  if (!image) return;
  HDRILight* h = static_cast<HDRILight*>(light);
  // The new image is held before the old one goes, so passing the same
  // image again is safe.
  Image* oldImage = h->image;
  Distribution2D* oldDistribution = h->distribution;
  // The constructor sets up the header afresh, which would lose the references others hold on this
  // light. The header is saved here and put back afterwards.
  const RefCount header = h->base.base.header;
  HDRILight__Constructor(h, frameOf(vx, vy, vz, p), v3(scale), static_cast<Image*>(image), hemisphere);
  h->base.base.header = header;
  // These two releases balance the references the light took on its former image and distribution,
  // whose fields the constructor has just overwritten.
  RefCount__DecRef(oldImage);
  RefCount__DecRef(oldDistribution);
}

ZELVIN_KERNEL_END
