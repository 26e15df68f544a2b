/*
 * Emits constant radiance from the front of one triangle. setTriangle derives the edges and the
 * unnormalised face normal and builds a one-triangle mesh, the shape that rays can hit. The
 * densities all rest on that normal being twice the area long. Towards the light, sample and
 * areaPdf share frontDensity; for a given direction, eval and pdf share the ray test in
 * hitsTriangle. The constructor and the update both go through setTriangle, which swaps the mesh.
 */
#include "lights/TriangleLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "core/shapes/TriangleMesh.h"
#include "lights/LightHelpers.h"

ZELVIN_KERNEL_BEGIN

namespace {

const TriangleLight* self(const Light* light) { return reinterpret_cast<const TriangleLight*>(light); }

void setTriangle(TriangleLight* self, const vec3f& v0, const vec3f& v1, const vec3f& v2, const vec3f& radiance) {
  self->vertex0 = v0;
  self->vertex1 = v1;
  self->vertex2 = v2;
  self->edge1 = v0 - v1;
  self->edge2 = v2 - v0;
  // Equals (v2 - v0) x (v1 - v0). For the corners (0,0,0), (1,0,0) and (0,1,0), the edges are
  // (-1,0,0) and (0,1,0) and the normal is (0,0,-1), so the light shines towards -z. Its length 1
  // is twice the area of 0.5.
  self->faceNormal = cross(self->edge1, self->edge2);
  self->radiance = radiance;
  const vec3fa positions[3] = {vec3fa(v0), vec3fa(v1), vec3fa(v2)};
  // Wound 0, 2, 1: the mesh's geometric normal, (v2 - v0) x (v1 - v0), then
  // points to the front as faceNormal does, and the tracers, which take an
  // emitter's light on the side its geometric normal points to, see the
  // side that sample, emit and power light.
  const vec4i triangle{0, 2, 1, 0};
  // The mesh is built anew on each change, so its geometry agrees with the corners that sample and
  // emit use.
  Shape* mesh = static_cast<Shape*>(
      ZELVIN_KERNEL_BUILD_NAME(TriangleMesh__new)(positions, nullptr, nullptr, nullptr, 3, &triangle, 1));
  RefCount__IncRef(mesh);
  Shape* old = self->mesh;
  self->mesh = mesh;
  RefCount__DecRef(old);
}

float area(const TriangleLight* t) { return 0.5f * sqrt(dot(t->faceNormal, t->faceNormal)); }

Light* TriangleLight__transform(const Light* light, const AffineSpace3f& xfm) {
  const TriangleLight* t = self(light);
  return &TriangleLight__New(xfmPoint(xfm, t->vertex0), xfmPoint(xfm, t->vertex1), xfmPoint(xfm, t->vertex2),
                             t->radiance)
              ->base.base;
}

// No count is taken for the caller. An update replaces the mesh, so whoever keeps this pointer
// beyond that needs a count of their own.
Shape* TriangleLight__shape(const Light* light) { return self(light)->mesh; }

vvec3f TriangleLight__Le(const AreaLight* light, const DifferentialGeometry&, const vvec3f&, const vbool&,
                         const vbool&) {
  return vvec3f(self(&light->base)->radiance);
}

// The ray from P along dir against the triangle, either side, no upper
// bound: the hit lanes and the distance.
vbool hitsTriangle(const TriangleLight* t, const vvec3f& P, const vvec3f& dir, vfloat& distance, vfloat& den) {
  const vvec3f C = vvec3f(t->vertex0) - P;
  const vvec3f N(t->faceNormal);
  // With the triangle of corners (0,0,0), (1,0,0) and (0,1,0), P = (0.25, 0.25, 1) and dir =
  // (0,0,-1), den is 1 and the distance 1. X is (-0.25, 0.25, 0), so b1 and b2 are both 0.25 and
  // the point lies inside.
  den = dot(dir, N);
  const vfloat inv = rcp(den);
  distance = dot(N, C) * inv;
  const vvec3f X = cross(dir, C);
  const vfloat b1 = dot(vvec3f(t->edge2), X) * inv;
  const vfloat b2 = dot(vvec3f(t->edge1), X) * inv;
  // A ray parallel to the plane, or a triangle without area, has den = 0. The quotients above are
  // then meaningless, and the last test rejects the lane.
  return (distance >= vfloat(0.0f)) & (b1 >= vfloat(0.0f)) & (b2 >= vfloat(0.0f)) &
         (vfloat(1.0f) - b1 - b2 >= vfloat(0.0f)) & (abs(den) > vfloat(0.0f));
}

vvec3f TriangleLight__eval(const Light* light, const DifferentialGeometry& dg, const vvec3f& dir, const vbool&) {
  vfloat t, den;
  const vbool hit = hitsTriangle(self(light), dg.P, dir, t, den);
  return select(hit, vvec3f(self(light)->radiance), vvec3f(vfloat(0.0f)));
}

vfloat TriangleLight__pdf(const Light* light, const DifferentialGeometry& dg, const vvec3f& dir, const vbool&) {
  vfloat t, den;
  const vbool hit = hitsTriangle(self(light), dg.P, dir, t, den);
  // For a unit dir this is t² / (area · |cos|), as |den| is twice the area times |cos|. With t = 1
  // and den = 1 it gives 2, one over the area of 0.5. den is negative for a hit on the front and
  // positive from behind, hence abs.
  return select(hit, vfloat(light->selectionProbability) * vfloat(2.0f) * t * t * rcp(abs(den)), vfloat(0.0f));
}

// selectionProbability · 2 |d|³ / |c| where the point faces P (c < 0).
vfloat frontDensity(const Light* light, const vvec3f& d, vbool& front) {
  const vfloat c = dot(vvec3f(self(light)->faceNormal), d);
  front = c < vfloat(0.0f);
  // d is not unit, so c holds one factor |d| too many and the cube makes up for it. At a distance
  // of 2 straight in front of a normal of length 1, c = -2 and the density is 2 · 8 / 2 = 8, that
  // is 2² / 0.5. An edge-on point has c = 0 and no usable value, so callers mask with front.
  const vfloat len = sqrt(dot(d, d));
  return vfloat(light->selectionProbability) * vfloat(2.0f) * len * len * len * rcp(abs(c));
}

vvec3f TriangleLight__sample(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                             const vvec2f& s, const vfloat&, const vbool& active) {
  const TriangleLight* t = self(light);
  const TrianglePoint q = uniformTrianglePoint(vvec3f(t->vertex0), vvec3f(t->vertex1), vvec3f(t->vertex2), s);
  const vvec3f d = q.position - dg.P;
  const vfloat len = sqrt(dot(d, d));
  // The distance is written for the active lanes even where the back is seen; direction and
  // density are written for the front only, and the remaining lanes return black.
  maskedAssign(active, dist, len);
  vbool front;
  const vfloat pdf = frontDensity(light, d, front);
  front &= active;
  if (none(front)) return vvec3f(vfloat(0.0f));
  maskedAssign(front, wi.v, d * rcp(len));
  maskedAssign(front, wi.pdf, pdf);
  return select(front, vvec3f(t->radiance), vvec3f(vfloat(0.0f)));
}

vfloat TriangleLight__areaPdf(const AreaLight* light, const DifferentialGeometry& dg,
                              const DifferentialGeometry& lightPoint, const vint&, const vbool&) {
  vbool front;
  const vfloat pdf = frontDensity(&light->base, lightPoint.P - dg.P, front);
  // The same density that sample reports for this point, so the two ways of reaching the light can
  // be weighed against each other.
  return select(front, pdf, vfloat(0.0f));
}

vec3f TriangleLight__power(const Light* light, const RTCBoundingSphere&) {
  // The flux of a one-sided Lambertian emitter: π · area · L.
  return self(light)->radiance * (kPi * area(self(light)));
}

vvec3f TriangleLight__emit(const Light* light, const RTCBoundingSphere&, const vvec2f& s1, const vvec2f& s2,
                           const vfloat&, const vfloat&, RTCRay& ray, vfloat& cosine, vfloat& density,
                           const vbool& active) {
  const TriangleLight* t = self(light);
  const float len = sqrt(dot(t->faceNormal, t->faceNormal));
  // Written as a negation so that a length that is not a number ends here too. Past this point len
  // can be divided by.
  if (!(len > 0.0f)) { // no area: no path
    maskedAssign(active, cosine, vfloat(0.0f));
    maskedAssign(active, density, vfloat(0.0f));
    return vvec3f(vfloat(0.0f));
  }
  vvec3f dir = uniformSphereDirection(s1);
  vfloat c = dot(vvec3f(t->faceNormal), dir) * vfloat(rcp(len));
  // Directions are drawn over the whole sphere and those behind the triangle are turned round, so
  // the front hemisphere is covered evenly.
  const vbool back = c < vfloat(0.0f);
  dir = select(back, -dir, dir);
  c = abs(c);
  const TrianglePoint q = uniformTrianglePoint(vvec3f(t->vertex0), vvec3f(t->vertex1), vvec3f(t->vertex2), s2);
  setEmittedRay(ray, q.position, dir, active);
  maskedAssign(active, cosine, c);
  // The product of 1 / (2π) for the hemisphere and 2 / len for the area; with len = 1 it is about
  // 0.318. The cosine is handed out separately and is not part of it.
  maskedAssign(active, density, vfloat(rcp(kPi * len)));
  return vvec3f(t->radiance);
}

void TriangleLight__Destructor(RefCount* object, const vbool& active) {
  // Drops the count that setTriangle took on the current mesh.
  RefCount__DecRef(reinterpret_cast<TriangleLight*>(object)->mesh);
  Light__Destructor(object, active);
}

} // namespace

void TriangleLight__Constructor(TriangleLight* self, const vec3f& v0, const vec3f& v1, const vec3f& v2,
                                const vec3f& radiance) {
  AreaLight__Constructor(&self->base, &TriangleLight__Destructor, LIGHT_AREA, &TriangleLight__transform,
                         &TriangleLight__shape, &TriangleLight__eval, &TriangleLight__sample, &TriangleLight__Le,
                         &TriangleLight__pdf, &TriangleLight__areaPdf, &TriangleLight__power, &TriangleLight__emit,
                         nullptr, nullptr, nullptr);
  // setTriangle reads this field as the old mesh and releases it, so it needs a defined value
  // before the first call.
  self->mesh = nullptr;
  setTriangle(self, v0, v1, v2, radiance);
}

TriangleLight* TriangleLight__New(const vec3f& v0, const vec3f& v1, const vec3f& v2, const vec3f& radiance) {
  TriangleLight* light = kernelNew<TriangleLight>();
  TriangleLight__Constructor(light, v0, v1, v2, radiance);
  return light;
}

ZELVIN_KERNEL_EXPORT(void*, TriangleLight__new, (const float* a, const float* b, const float* c, const float* L),
                     (a, b, c, L)) {
  return TriangleLight__New(v3(a), v3(b), v3(c), v3(L));
}

ZELVIN_KERNEL_EXPORT(void, TriangleLight__Update,
                     (void* light, const float* a, const float* b, const float* c, const float* L),
                     (light, a, b, c, L)) {
  // Replaces corners, radiance and mesh while the base keeps its state, the selection probability
  // included.
  setTriangle(static_cast<TriangleLight*>(light), v3(a), v3(b), v3(c), v3(L));
}

ZELVIN_KERNEL_END
