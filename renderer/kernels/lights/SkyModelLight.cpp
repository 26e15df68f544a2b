/*
 * Lights the scene from a latitude-longitude image with a small sun disc added to it. setParams,
 * shared by construction and update, takes over the image, builds the sampling distribution from
 * it and fixes the sun's size. The function draw makes the random choice between image and sun,
 * and sample, emit and emitWithPortals wrap its proposals for their own use. Looking up a given
 * direction goes through Le and pdf instead. Directions towards the light and directions of travel
 * are opposites here, so signs change between these methods.
 */
#include "lights/SkyModelLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/EnvironmentMap.h"

ZELVIN_KERNEL_BEGIN

namespace {

const SkyModelLight* self(const Light* light) { return reinterpret_cast<const SkyModelLight*>(light); }

// 1 - cos r as 2 sin²(r/2), which keeps its digits at the sun's radius.
float sunOneMinusCos(const SkyModelLight* s) {
  // At this radius 1 - cos r is about 4.12e-5, only some 700 float steps below 1, so a plain
  // subtraction would keep about three digits. With r = 0.009075712, h is about 0.0045378 and 2h²
  // gives the value at full precision.
  const float h = sin(s->sunRadius * 0.5f);
  return 2.0f * h * h;
}

// 1 / the sun cone's solid angle 4π sin²(r/2).
float sunConeDensity(const SkyModelLight* s) { return rcp(kTwoPi * sunOneMinusCos(s)); }

// Here w is the direction in which the light travels, as sunDirection is, so the two can be
// compared by a plain dot product. Callers that hold a direction towards the light negate it
// first, as eval does.
vvec3f SkyModelLight__Le(const EnvironmentLight* light, const vvec3f& w, const vbool& active) {
  const SkyModelLight* s = self(&light->base);
  const EquirectCoordinates c = equirectCoordinates(s->worldToLight, w, true);
  vvec3f L = s->skyImage->get_bilinear_varying(s->skyImage, c.uv.x, c.uv.y, active) * vvec3f(s->albedo);
  // The flag switches the disc for lookups through Le only; draw takes its sun half whatever the
  // flag says.
  if (s->sunVisible) {
    const vbool disc = !(dot(w, vvec3f(s->sunDirection)) < vfloat(s->sunCosRadius));
    L = select(disc, L + vvec3f(s->sunRadiance * 0.00024f), L);
  }
  return L;
}

vvec3f SkyModelLight__eval(const Light* light, const DifferentialGeometry&, const vvec3f& wi, const vbool& active) {
  return SkyModelLight__Le(reinterpret_cast<const EnvironmentLight*>(light), -wi, active);
}

vfloat SkyModelLight__pdf(const Light* light, const DifferentialGeometry&, const vvec3f& wi, const vbool& active) {
  const SkyModelLight* s = self(light);
  const EquirectCoordinates c = equirectCoordinates(s->worldToLight, -wi, false);
  // The factor 0.5 is the chance that draw picks the sky, so this matches the density that sample
  // reports for its sky lanes. solidAngleDensity then converts from the image's unit square to
  // directions, for which it needs theta.
  const vfloat q = Distribution2D__pdf(s->skyDistribution, c.uv, active);
  return solidAngleDensity(q * vfloat(0.5f * light->selectionProbability), c.theta);
}

// One half-and-half draw: the direction towards the light, its density
// without the selection probability, and the radiance; sky lanes report
// themselves in `sky`.
PortalProposal draw(const SkyModelLight* s, const vvec2f& uv, const vfloat& choice, const vbool& active, vbool& sky) {
  PortalProposal p;
  // Lanes that are not active keep these zeros, so their radiance can be returned unmasked by the
  // callers.
  p.towardsLight = vvec3f(vfloat(0.0f));
  p.pdf = vfloat(0.0f);
  p.radiance = vvec3f(vfloat(0.0f));
  // A choice of exactly 0.5 goes to the sun. The two masks are disjoint and together cover the
  // active lanes, so the blocks below can fill p independently of each other.
  sky = active & !(choice >= vfloat(0.5f));
  const vbool sun = active & !sky;
  if (any(sky)) {
    const Sample2f q = Distribution2D__sample(s->skyDistribution, uv, sky);
    vfloat theta;
    const vvec3f wi = equirectDirection(s->lightToWorld, q.value, uint32_t(s->width), uint32_t(s->height), theta);
    const vfloat pdf = solidAngleDensity(q.pdf * vfloat(0.5f), theta);
    // Reads the single pixel at the sampled position, where Le interpolates between neighbours;
    // the albedo is applied in both.
    const vvec3f L = nearestPixel(s->skyImage, q.value, sky) * vvec3f(s->albedo);
    p.towardsLight = select(sky, wi, p.towardsLight);
    p.pdf = select(sky, pdf, p.pdf);
    // Where the density is 0 the radiance stays black, so no lane carries light that would later
    // be divided by 0.
    p.radiance = select(sky & (pdf > vfloat(0.0f)), L, p.radiance);
  }
  if (any(sun)) {
    // Linear in the cosine, which spreads the directions evenly over the cone's solid angle: uv.y
    // = 0 gives the axis and uv.y = 1 the rim, where the cosine is cos r. Hence the density below
    // is a constant.
    const vfloat cosAlpha = vfloat(1.0f) - uv.y * vfloat(sunOneMinusCos(s));
    const vfloat sinAlpha = sqrt(max(vfloat(0.0f), vfloat(1.0f) - cosAlpha * cosAlpha));
    // The axis is negated because sunDirection points away from the sun while towardsLight must
    // point to it.
    const vvec3f wi = directionAbout(vvec3f(-s->sunDirection), uv.x, cosAlpha, sinAlpha);
    p.towardsLight = select(sun, wi, p.towardsLight);
    p.pdf = select(sun, vfloat(0.5f * sunConeDensity(s)), p.pdf);
    p.radiance = select(sun, vvec3f(s->sunRadiance), p.radiance);
  }
  return p;
}

vvec3f SkyModelLight__sample(const Light* light, const DifferentialGeometry&, Sample3f& wi, vfloat& dist,
                             const vvec2f& s, const vfloat& choice, const vbool& active) {
  vbool sky;
  const PortalProposal p = draw(self(light), s, choice, active, sky);
  maskedAssign(active, wi.v, p.towardsLight);
  // Both halves carry the selection probability.
  maskedAssign(active, wi.pdf, p.pdf * vfloat(light->selectionProbability));
  // The light has no position, so a shadow ray in this direction has no end point to stop at.
  maskedAssign(active, dist, vfloat(kInfinity));
  return p.radiance;
}

vec3f SkyModelLight__power(const Light* light, const RTCBoundingSphere& sphere) {
  const SkyModelLight* s = self(light);
  const float r = sphere.radius;
  // The flux emit carries: the image term is weighed by the albedo as every read of the image is.
  return (s->meanSkyRadiance * s->albedo * kFourPi + s->sunRadiance * s->sunSolidAngle) * (kPi * r * r);
}

vvec3f SkyModelLight__emit(const Light* light, const RTCBoundingSphere& sphere, const vvec2f& s1, const vvec2f& s2,
                           const vfloat& f1, const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density,
                           const vbool& active) {
  vbool sky;
  const PortalProposal p = draw(self(light), s1, f1, active, sky);
  emitFromSphereDisc(sphere, p.towardsLight, s2, ray, active);
  maskedAssign(active, cosine, vfloat(1.0f));
  // The density of the direction times that of the point on the disc. Unlike in sample, the
  // selection probability is left out.
  maskedAssign(active, density, p.pdf * vfloat(sphere.invArea));
  return p.radiance;
}

vvec3f SkyModelLight__emitWithPortals(const Light* light, const Sample3f& portalPoint, const vvec3f& portalNormal,
                                      const vptr<const vvec2f>& samples2D, const vfloat& s, int32_t numProposals,
                                      const vptr<const vfloat>& samples1D, float, RTCRay& ray, vfloat& cosine,
                                      vfloat& density, const vbool& active) {
  const SkyModelLight* sky = self(light);
  return resampleThroughPortal("skymodellight:199:2: Assertion failed: numRisLightProposals <= maxNumRisLightProposals",
                               numProposals, portalPoint, portalNormal, s, ray, cosine, density, active,
                               [&](int32_t k) {
                                 vvec2f uv(vfloat(0.0f));
                                 vfloat choice(0.0f);
                                 for (int lane = 0; lane < 4; ++lane) {
                                   if (!active[lane]) continue;
                                   uv.x[lane] = samples2D[lane][k].x[lane];
                                   uv.y[lane] = samples2D[lane][k].y[lane];
                                   choice[lane] = samples1D[lane][k][lane];
                                 }
                                 vbool skyLanes;
                                 return draw(sky, uv, choice, active, skyLanes);
                               });
}

// Also runs on a light that has just been created and reads its old image and distribution there
// too, so both fields must already hold values that RefCount__DecRef accepts.
void setParams(SkyModelLight* s, const AffineSpace3f& xfm, const SkyParams& p) {
  s->lightToWorld = xfm;
  s->worldToLight = inverseFrame(xfm);
  // This value, the two intensities, the elevation and the azimuth enter no radiance here. They
  // are kept so that transform can pass them on to the new light.
  s->turbidity = double(p.turbidity);
  s->albedo = p.albedo;
  s->skyIntensity = p.skyIntensity;
  s->sunIntensity = p.sunIntensity;
  s->sunElevation = double(p.sunElevation);
  s->sunAzimuth = p.sunAzimuth;
  s->sunVisible = p.sunVisible;
  // These three describe one disc of 0.52°: the radius in radians, 4π sin²(r/2) and cos r. Le uses
  // the cosine, draw the radius and power the solid angle, so they must be changed together.
  s->sunRadius = 0.009075712f;
  s->sunSolidAngle = 2.5876134e-4f;
  s->sunCosRadius = 0.9999588f;
  // The new image is held before the old one goes.
  Image* oldImage = s->skyImage;
  Distribution2D* oldDistribution = s->skyDistribution;
  // An update may pass the image that is already held. Its count then goes from 1 to 2 and back to
  // 1, where releasing first would have destroyed it.
  RefCount__IncRef(p.image);
  s->skyImage = p.image;
  s->width = int32_t(p.image->width);
  s->height = int32_t(p.image->height);
  // Needed on each change of image: draw and pdf rely on the distribution matching skyImage, and
  // power on meanSkyRadiance, which setParams sets nowhere else.
  s->skyDistribution = buildEnvironmentDistribution(p.image, 0, s->meanSkyRadiance);
  RefCount__IncRef(s->skyDistribution);
  RefCount__DecRef(oldDistribution);
  RefCount__DecRef(oldImage);
  s->sunDirection = p.sunDirection;
  s->sunRadiance = p.sunRadiance;
}

Light* SkyModelLight__transform(const Light* light, const AffineSpace3f& xfm) {
  const SkyModelLight* s = self(light);
  // The sun turns with the image.
  const SkyParams p{float(s->turbidity),
                    s->albedo,
                    s->skyIntensity,
                    s->sunIntensity,
                    float(s->sunElevation),
                    s->sunAzimuth,
                    s->sunVisible,
                    normalizeOrZero(xfmVector(xfm, s->sunDirection)),
                    s->skyImage,
                    s->sunRadiance};
  // The image is shared, not copied: the new light takes its own count on it and builds its own
  // distribution.
  return &SkyModelLight__New(composeFrames(xfm, s->lightToWorld), p)->base.base;
}

void SkyModelLight__Destructor(RefCount* object, const vbool& active) {
  SkyModelLight* s = reinterpret_cast<SkyModelLight*>(object);
  RefCount__DecRef(s->skyImage);
  RefCount__DecRef(s->skyDistribution);
  Light__Destructor(object, active);
}

SkyParams paramsFrom(const float* turbidity, const float* albedo, const float* skyIntensity, const float* sunIntensity,
                     const float* elevation, const float* azimuth, const bool* visible, const float* sunDirection,
                     void* image, const float* sunRadiance) {
  // Each pointer except image is read here, so those must not be null; the image is only cast, and
  // the exported functions test it beforehand.
  return SkyParams{*turbidity,     v3(albedo),       *skyIntensity,
                   *sunIntensity,  *elevation,       *azimuth,
                   *visible,       v3(sunDirection), static_cast<Image*>(image),
                   v3(sunRadiance)};
}

} // namespace

SkyModelLight* SkyModelLight__New(const AffineSpace3f& xfm, const SkyParams& params) {
  SkyModelLight* s = kernelNew<SkyModelLight>();
  EnvironmentLight__Constructor(&s->base, &SkyModelLight__Destructor, LIGHT_ENVIRONMENT, &SkyModelLight__transform,
                                nullptr, &SkyModelLight__eval, &SkyModelLight__sample, &SkyModelLight__Le,
                                &SkyModelLight__pdf, &SkyModelLight__power, &SkyModelLight__emit,
                                &SkyModelLight__emitWithPortals, nullptr, nullptr, nullptr);
  // Comes after the base constructor, so that the object is a complete light before it takes
  // counts on the image and the distribution.
  setParams(s, xfm, params);
  return s;
}

ZELVIN_KERNEL_EXPORT(void*, SkyModelLight__new,
                     (const float* vx, const float* vy, const float* vz, const float* p, const float* turbidity,
                      const float* albedo, const float* skyIntensity, const float* sunIntensity, const float* elevation,
                      const float* azimuth, const bool* visible, const float* sunDirection, void* image,
                      const float* sunRadiance),
                     (vx, vy, vz, p, turbidity, albedo, skyIntensity, sunIntensity, elevation, azimuth, visible,
                      sunDirection, image, sunRadiance)) {
  if (!image) return nullptr;
  return SkyModelLight__New(frameOf(vx, vy, vz, p), paramsFrom(turbidity, albedo, skyIntensity, sunIntensity, elevation,
                                                               azimuth, visible, sunDirection, image, sunRadiance));
}

ZELVIN_KERNEL_EXPORT(void, SkyModelLight_Update,
                     (void* light, const float* vx, const float* vy, const float* vz, const float* p,
                      const float* turbidity, const float* albedo, const float* skyIntensity, const float* sunIntensity,
                      const float* elevation, const float* azimuth, const bool* visible, const float* sunDirection,
                      void* image, const float* sunRadiance),
                     (light, vx, vy, vz, p, turbidity, albedo, skyIntensity, sunIntensity, elevation, azimuth, visible,
                      sunDirection, image, sunRadiance)) {
  // Without an image the whole update is dropped, the other values included, and the light stays
  // as it was.
  if (!image) return;
  setParams(static_cast<SkyModelLight*>(light), frameOf(vx, vy, vz, p),
            paramsFrom(turbidity, albedo, skyIntensity, sunIntensity, elevation, azimuth, visible, sunDirection, image,
                       sunRadiance));
}

ZELVIN_KERNEL_END
