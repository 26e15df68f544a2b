/*
 * Shines from one point with an intensity read from a profile table. Direct lighting goes through
 * sample, which turns the direction to the light into table coordinates; light tracing goes
 * through emit, which draws a table cell and turns it into a direction. Both end in
 * IESHelper_getIntensity and must agree on the table's orientation. The table and its distribution
 * live in a counted helper, created first and then shared by lights and their transformed copies;
 * setProfile is where a light changes helper.
 */
#include "lights/IESPointLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/EnvironmentMap.h"

ZELVIN_KERNEL_BEGIN

namespace {

const IESPointLight* self(const Light* light) { return reinterpret_cast<const IESPointLight*>(light); }

void IESHelper__Destructor(RefCount* object, const vbool& active) {
  IESHelper* h = reinterpret_cast<IESHelper*>(object);
  RefCount__DecRef(h->distribution);
  RefCount__DecRef(h->image);
  RefCount__Destructor(object, active);
}

Light* IESPointLight__transform(const Light* light, const AffineSpace3f& xfm) {
  const IESPointLight* l = self(light);
  // The position is moved as a point and the frame composed separately; the helper is shared, so
  // the copy adds a reference instead of a new table.
  return &IESPointLight__New(composeFrames(xfm, l->frame), xfmPoint(xfm, l->position), l->intensity, l->helper)->base;
}

vvec3f IESPointLight__sample(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                             const vvec2f&, const vfloat&, const vbool& active) {
  const IESPointLight* l = self(light);
  const vvec3f d = vvec3f(l->position) - dg.P;
  const vfloat len = sqrt(dot(d, d));
  // A shading point exactly at the light has no direction. Such lanes are left out, and their wi
  // and dist stay as the caller passed them.
  const vbool lit = active & (len > vfloat(0.0f));
  if (none(lit)) return vvec3f(vfloat(0.0f));
  const vvec3f dir = d * rcp(len);
  maskedAssign(lit, wi.v, dir);
  // The squared distance sits in the density, not in the returned intensity. Dividing one by the
  // other gives the falloff: at distance 2 with selection probability 1 the density is 4, leaving
  // a quarter of the intensity.
  maskedAssign(lit, wi.pdf, len * len * vfloat(light->selectionProbability));
  maskedAssign(lit, dist, len);
  const vvec3f local = xfmVector(l->inverseFrame, dir);
  // The direction points towards the light, against the emission, so a point straight below the
  // light has local.z = 1. A maximum angle of π/3 keeps lanes with local.z of at least 0.5; the
  // others return black although wi and dist are set.
  const vbool inCone = lit & (local.z >= vfloat(cos(l->helper->maximumAngle)));
  // The half turn makes up for that reversal. For local = (1, 0, 0) the light is emitted along -x,
  // and u = 0.5, v = 0.5 is the cell from which IESPointLight__emit produces -x.
  const vfloat u = vfloat(0.5f) + atan2(local.y, local.x) * vfloat(kOneOverTwoPi);
  // Rounding can push local.z slightly above 1, where acos is undefined; such lanes get row 0,
  // straight down.
  const vfloat v = select(local.z >= vfloat(1.0f), vfloat(0.0f), acos(min(local.z, vfloat(1.0f))) * vfloat(kOneOverPi));
  const vfloat profile = IESHelper_getIntensity(l->helper, u, v);
  return select(inCone, vvec3f(l->intensity) * profile, vvec3f(vfloat(0.0f)));
}

vec3f IESPointLight__power(const Light* light, const RTCBoundingSphere&) {
  const IESPointLight* l = self(light);
  return l->intensity * (l->helper->powerFactor * kFourPi);
}

// Draws a table cell in proportion to the weights and sends a ray from the light's position along
// its direction. The second sample pair is unused because the origin is a single point. The
// density is per solid angle and leaves out the selection probability, and maximumAngle is not
// applied here.
vvec3f IESPointLight__emit(const Light* light, const RTCBoundingSphere&, const vvec2f& s1, const vvec2f&, const vfloat&,
                           const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density, const vbool& active) {
  const IESPointLight* l = self(light);
  const Sample2f q = Distribution2D__sample(l->helper->distribution, s1, active);
  const vfloat u = q.value.x * vfloat(rcp(float(kIESWidth)));
  const vfloat v = q.value.y * vfloat(rcp(float(kIESHeight)));
  // Row 0 means straight down, so θ runs backwards in v. A draw at x = 512, y = 256 gives u = v =
  // 0.5, θ = π/2, φ = π, and so the direction (-1, 0, 0) in the light's frame.
  const vfloat theta = vfloat(kPi) * (vfloat(1.0f) - v);
  vfloat sinT, cosT, sinP, cosP;
  sincos(theta, sinT, cosT);
  sincos(vfloat(kTwoPi) * u, sinP, cosP);
  const vvec3f dir = xfmVector(l->frame, vvec3f(sinT * cosP, sinT * sinP, cosT));
  setEmittedRay(ray, vvec3f(l->position), dir, active);
  maskedAssign(active, cosine, vfloat(1.0f));
  // A draw at a pole has no solid angle: it starts no path.
  const vfloat pdf = solidAngleDensity(q.pdf, theta);
  maskedAssign(active, density, pdf);
  return select(pdf > vfloat(0.0f), vvec3f(l->intensity) * IESHelper_getIntensity(l->helper, u, v),
                vvec3f(vfloat(0.0f)));
}

// Shared by the constructor and IESPointLight__Update. It reads self->helper as the old helper, so
// that field must already be null or a held reference when this is called.
void setProfile(IESPointLight* self, const AffineSpace3f& frame, const vec3f& position, const vec3f& intensity,
                IESHelper* helper) {
  self->frame = frame;
  self->inverseFrame = inverseFrame(frame);
  self->position = position;
  self->intensity = intensity;
  // The new helper is held before the old one goes.
  IESHelper* old = self->helper;
  RefCount__IncRef(helper);
  self->helper = helper;
  RefCount__DecRef(old);
}

void IESPointLight__Destructor(RefCount* object, const vbool& active) {
  RefCount__DecRef(reinterpret_cast<IESPointLight*>(object)->helper);
  Light__Destructor(object, active);
}

} // namespace

vfloat IESHelper_getIntensity(const IESHelper* helper, const vfloat& u, const vfloat& v) {
  const vfloat X = u * vfloat(float(kIESWidth)), Y = v * vfloat(float(kIESHeight));
  const vfloat xc = clamp(X, vfloat(0.0f), vfloat(float(kIESWidth - 1)));
  const vfloat yc = clamp(Y, vfloat(0.0f), vfloat(float(kIESHeight - 1)));
  const vint x0 = truncToInt(floor(xc)), y0 = truncToInt(floor(yc));
  // The blend wraps around the seam. At u = 1, X is 1024, x0 is held at 1023 and fx is 1, so the
  // result comes entirely from column 0, the same as at u = 0. Rows have no such neighbour: at v =
  // 1 both y0 and y1 are 511.
  const vint x1 = select(x0 + vint(1) == vint(kIESWidth), vint(0), x0 + vint(1));
  const vint y1 = min(y0 + vint(1), vint(kIESHeight - 1));
  // Clamped into [0, 1] so that a NaN or out-of-range coordinate stays a blend.
  const vfloat fx = clamp(X - toFloat(x0), vfloat(0.0f), vfloat(1.0f));
  const vfloat fy = clamp(Y - toFloat(y0), vfloat(0.0f), vfloat(1.0f));
  const float* I = helper->image->data;
  const vint W(helper->image->width);
  // In these names the first digit is the column and the second the row. The gathers take no mask,
  // so idle lanes are read too.
  const vfloat i00 = gather(I, y0 * W + x0), i01 = gather(I, y1 * W + x0);
  const vfloat i10 = gather(I, y0 * W + x1), i11 = gather(I, y1 * W + x1);
  const vfloat one(1.0f);
  return (one - fx) * ((one - fy) * i00 + fy * i01) + fx * ((one - fy) * i10 + fy * i11);
}

void IESPointLight__Constructor(IESPointLight* self, const AffineSpace3f& frame, const vec3f& position,
                                const vec3f& intensity, IESHelper* helper) {
  Light__Constructor(&self->base, &IESPointLight__Destructor, LIGHT_POINT, &IESPointLight__transform, nullptr,
                     &Light_evalBlack, &IESPointLight__sample, &Light_pdfZero, &IESPointLight__power,
                     &IESPointLight__emit, nullptr, nullptr, nullptr, nullptr);
  // This must follow Light__Constructor, which clears the flag. A single point cannot be hit by a
  // chosen direction, hence the black eval and zero pdf passed above.
  self->base.isDelta = 1;
  // Cleared before setProfile, which would otherwise release whatever the fresh memory held.
  self->helper = nullptr;
  setProfile(self, frame, position, intensity, helper);
}

IESPointLight* IESPointLight__New(const AffineSpace3f& frame, const vec3f& position, const vec3f& intensity,
                                  IESHelper* helper) {
  IESPointLight* light = kernelNew<IESPointLight>();
  IESPointLight__Constructor(light, frame, position, intensity, helper);
  return light;
}

ZELVIN_KERNEL_EXPORT(void*, IESPointLight__create_helper,
                     (void* image, float* weights, const float* powerFactor, const float* maximumAngle),
                     (image, weights, powerFactor, maximumAngle)) {
  // The look-ups read a full table.
  const FloatImage* table = static_cast<const FloatImage*>(image);
  // The look-ups clamp to the fixed 1024 x 512 size, so a smaller table would be read past its
  // end. The length of weights cannot be checked: it must hold 524288 floats, in the table's own
  // layout.
  if (!table || !weights || table->width != kIESWidth || table->height != kIESHeight) return nullptr;
  IESHelper* helper = kernelNew<IESHelper>();
  RefCount__Constructor(&helper->header, &IESHelper__Destructor);
  helper->powerFactor = *powerFactor;
  helper->maximumAngle = *maximumAngle;
  helper->image = static_cast<FloatImage*>(image);
  RefCount__IncRef(helper->image);
  helper->distribution = Distribution2D__new(weights, vec2ui(kIESWidth, kIESHeight));
  RefCount__IncRef(helper->distribution);
  return helper;
}

ZELVIN_KERNEL_EXPORT(void*, IESPointLight__new,
                     (const float* vx, const float* vy, const float* vz, const float* p, const float* position,
                      const float* intensity, void* helper),
                     (vx, vy, vz, p, position, intensity, helper)) {
  if (!helper) return nullptr;
  return IESPointLight__New(frameOf(vx, vy, vz, p), v3(position), v3(intensity), static_cast<IESHelper*>(helper));
}

ZELVIN_KERNEL_EXPORT(void, IESPointLight__Update,
                     (void* light, const float* vx, const float* vy, const float* vz, const float* p,
                      const float* position, const float* intensity, void* helper),
                     (light, vx, vy, vz, p, position, intensity, helper)) {
  if (!helper) return;
  // Only the profile fields change, so the light keeps its references, selection probability and
  // function slots. Passing the current helper again is fine, and a null helper leaves the light
  // as it was.
  setProfile(static_cast<IESPointLight*>(light), frameOf(vx, vy, vz, p), v3(position), v3(intensity),
             static_cast<IESHelper*>(helper));
}

ZELVIN_KERNEL_END
