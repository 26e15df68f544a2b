/*
 * Lets the environment lights be sampled through an opening made of triangles. PortalLight__New
 * takes a count on the mesh and stores one unnormalised normal per triangle, and the densities are
 * computed from these normals. Sampling runs in two steps: sampleStep1 picks a point and its
 * normal, then sampleStep2p turns them into a direction and adds up what the environment lights
 * send along it. For a ray that has hit the portal, postIntersect fills the hit record and stores
 * the matching density from pdf2.
 */
#include "lights/PortalLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/LightHelpers.h"
#include "lights/TriangleNormals.h"

ZELVIN_KERNEL_BEGIN

namespace {

const PortalLight* self(const Light* light) { return reinterpret_cast<const PortalLight*>(light); }

vvec3f normalOf(const PortalLight* p, const vint& i, const vbool& active) {
  return gather(active, p->triangleNormals, i);
}

vint chooseTriangle(const PortalLight* p, const vfloat& u) {
  return clamp(truncToInt(u * vfloat(float(p->numTriangles))), vint(0), vint(p->numTriangles - 1));
}

// selectionProbability · 2|d|³ / (n · -(N·d)) where the point faces the origin.
vfloat facingDensity(const PortalLight* p, const vvec3f& N, const vvec3f& d, vbool& facing) {
  // N is twice the area long and d is not unit, so g = |N| |d| cos. The area density 2 / (n |N|)
  // times |d|² / |cos| then leaves |d|³ over -g. With n = 2, |N| = 1 and a point 2 straight ahead,
  // g = -2 and the result is 2 · 8 / (2 · 2) = 4 times the selection probability. Where g is 0 or
  // more the value is no density, so callers mask it with facing.
  const vfloat g = dot(N, d);
  facing = g < vfloat(0.0f);
  const vfloat len = sqrt(dot(d, d));
  return vfloat(p->base.selectionProbability) * vfloat(2.0f) * len * len * len *
         rcp(vfloat(float(p->numTriangles)) * -g);
}

Light* PortalLight__transform(const Light* light, const AffineSpace3f& xfm) {
  const PortalLight* p = self(light);
  return &PortalLight__New(p->mesh->transform(p->mesh, xfm))->base;
}

vvec3f PortalLight__sample(const Light*, const DifferentialGeometry&, Sample3f&, vfloat&, const vvec2f&, const vfloat&,
                           const vbool&) {
  return vvec3f(vfloat(0.0f));
}

vec3f PortalLight__power(const Light*, const RTCBoundingSphere&) { return vec3f(0.0f); }

vvec3f PortalLight__emit(const Light*, const RTCBoundingSphere&, const vvec2f&, const vvec2f&, const vfloat&,
                         const vfloat&, RTCRay&, vfloat&, vfloat&, const vbool&) {
  return vvec3f(vfloat(0.0f));
}

void PortalLight__sampleStep1(const Light* light, Step1Sample& out, const vvec2f& s, vfloat& u, const vbool& active) {
  const PortalLight* p = self(light);
  if (p->numTriangles <= 0) return;
  const vint i = chooseTriangle(p, u);
  vvec3f a, b, c;
  // getPositions reports the lanes that have a usable triangle; the other lanes keep what out held
  // before.
  const vbool valid = active & p->mesh->getPositions(p->mesh, i, a, b, c, active);
  if (none(valid)) return;
  maskedAssign(valid, out.position, uniformTrianglePoint(a, b, c, s).position);
  maskedAssign(valid, out.normal, normalOf(p, i, valid));
}

vvec3f PortalLight__sampleStep2p(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                                 const Step1Sample& step1, EnvironmentLight* const* envLights, uint32_t envCount,
                                 vfloat& environmentPdf, const vbool& active) {
  const PortalLight* p = self(light);
  if (p->numTriangles <= 0) return vvec3f(vfloat(0.0f));
  const vvec3f d = step1.position - dg.P;
  vbool facing;
  const vfloat pdf = facingDensity(p, step1.normal, d, facing);
  // A point that coincides with dg.P gives a dot product of 0 and is not facing, so the reciprocal
  // of a zero length below reaches no output lane.
  const vbool valid = active & facing;
  if (none(valid)) return vvec3f(vfloat(0.0f));
  const vfloat len = sqrt(dot(d, d));
  const vvec3f dir = d * rcp(len);
  maskedAssign(valid, dist, len);
  maskedAssign(valid, wi.v, dir);
  maskedAssign(valid, wi.pdf, pdf);
  vvec3f radiance(vfloat(0.0f));
  vfloat envPdf(0.0f);
  // Radiance and density are plain sums over the environment lights, asked in one shared direction
  // and for the valid lanes. Their summed density goes to environmentPdf, apart from wi.pdf, which
  // holds the portal's own.
  for (uint32_t k = 0; k < envCount; ++k) {
    const Light* env = &envLights[k]->base;
    radiance = radiance + env->eval(env, dg, dir, valid);
    envPdf = envPdf + env->pdf(env, dg, dir, valid);
  }
  maskedAssign(valid, environmentPdf, envPdf);
  return select(valid, radiance, vvec3f(vfloat(0.0f)));
}

void PortalLight__Destructor(RefCount* object, const vbool& active) {
  PortalLight* p = reinterpret_cast<PortalLight*>(object);
  // Gives back what PortalLight__New took, the count on the mesh and the normals array, before the
  // base destructor runs on the same object.
  RefCount__DecRef(p->mesh);
  kernelFree(p->triangleNormals);
  p->triangleNormals = nullptr;
  Light__Destructor(object, active);
}

} // namespace

PortalLight* PortalLight__New(Shape* shape) {
  PortalLight* p = kernelNew<PortalLight>();
  Light__Constructor(&p->base, &PortalLight__Destructor, LIGHT_AREA, &PortalLight__transform, nullptr, &Light_evalBlack,
                     &PortalLight__sample, &Light_pdfZero, &PortalLight__power, &PortalLight__emit, nullptr,
                     &PortalLight__sampleStep1, nullptr, &PortalLight__sampleStep2p);
  RefCount__IncRef(shape);
  p->mesh = shape;
  const int32_t n = shape->getNumTriangles(shape);
  // A negative count is stored as 0, the case the sampling methods test for. The array still gets
  // room for one normal, so no allocation of size 0 is requested.
  p->numTriangles = n > 0 ? n : 0;
  p->triangleNormals = static_cast<vec3f*>(kernelAllocOrThrow(sizeof(vec3f) * size_t(n > 0 ? n : 1)));
  p->base.twoStepSampling = 1;
  orientedTriangleNormals(shape, p->numTriangles, p->triangleNormals);
  return p;
}

vfloat PortalLight__pdf2(const PortalLight* portal, const vvec3f& origin, const vvec3f& point, const vint& triangle,
                         const vbool& active) {
  // An index outside the mesh, such as -1, is masked out before getPositions and the gather of the
  // normals use it; its density is 0.
  const vbool inside = active & (triangle >= vint(0)) & (triangle < vint(portal->numTriangles));
  if (none(inside)) return vfloat(0.0f);
  vvec3f a, b, c;
  // The corners themselves are not used here: the call is made for its mask.
  const vbool valid = inside & portal->mesh->getPositions(portal->mesh, triangle, a, b, c, inside);
  vbool facing;
  const vfloat pdf = facingDensity(portal, normalOf(portal, triangle, valid), point - origin, facing);
  return select(valid & facing, pdf, vfloat(0.0f));
}

void PortalLight__postIntersect(const PortalLight* portal, const RTCRay& ray, DifferentialGeometry& dg,
                                const vbool& active) {
  dg.material = nullptr;
  // Has to run before the density is computed, since pdf2 takes the hit point from dg.P.
  portal->mesh->postIntersect(portal->mesh, ray, dg, active);
  maskedAssign(active, dg.portalPdf, PortalLight__pdf2(portal, ray.org, dg.P, ray.primID, active));
}

Sample3f PortalLight__samplePosition(const PortalLight* portal, const vvec2f& s, const vfloat& u, vvec3f& normal,
                                     const vbool& active) {
  Sample3f out;
  out.v = vvec3f(vfloat(0.0f));
  out.pdf = vfloat(0.0f);
  if (portal->numTriangles <= 0) return out;
  const vint i = chooseTriangle(portal, u);
  const vvec3f N = normalOf(portal, i, active);
  maskedAssign(active, normal, N);
  vvec3f a, b, c;
  const vbool valid = active & portal->mesh->getPositions(portal->mesh, i, a, b, c, active);
  const vfloat lenN = sqrt(dot(N, N));
  // Uniform on the triangle (area |N|/2), the triangle chosen with 1/n.
  const vbool hasArea = valid & (lenN > vfloat(0.0f));
  out.v = select(valid, uniformTrianglePoint(a, b, c, s).position, out.v);
  // With 4 triangles and |N| = 3 this is 2 / (4 · 3) = 1/6, that is 1/4 spread over an area of
  // 1.5. A triangle without area still yields a point, but with density 0.
  out.pdf = select(hasArea, vfloat(2.0f) * rcp(vfloat(float(portal->numTriangles)) * lenN), vfloat(0.0f));
  return out;
}

ZELVIN_KERNEL_EXPORT(void*, PortalLight__new, (void* shape), (shape)) {
  if (!shape) return nullptr;
  return PortalLight__New(static_cast<Shape*>(shape));
}

ZELVIN_KERNEL_EXPORT(void, PortalLight__setMeshID, (void* portal, int32_t id), (portal, id)) {
  static_cast<PortalLight*>(portal)->meshID = uint32_t(id);
}

ZELVIN_KERNEL_EXPORT(int32_t, PortalLight__getMeshID, (void* portal), (portal)) {
  return int32_t(static_cast<PortalLight*>(portal)->meshID);
}

ZELVIN_KERNEL_END
