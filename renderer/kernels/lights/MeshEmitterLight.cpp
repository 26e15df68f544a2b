/*
 * Makes a triangle mesh act as an area light for next-event sampling, path emission and direct
 * hits. Parameters enter through setParams, which stores them and has computeTriangleData rebuild
 * the normals, total area and mean emission that the sampling and power functions read. One-step
 * sampling and the two-step pair both pick a triangle, place a point on it and end in
 * sampleTowards, so they share one density; MeshEmitterLight__areaPdf repeats that density for a
 * point already known. Parameters must not change while another thread samples, since the normals
 * array is freed and rebuilt.
 */
#include "lights/MeshEmitterLight.h"

#include "core/shapes/DifferentialGeometry.h"
#include "lights/LightHelpers.h"
#include "lights/TriangleNormals.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The cast holds only while base stays the first member of MeshEmitterLight, with the Light head
// at its start.
const MeshEmitterLight* self(const Light* light) { return reinterpret_cast<const MeshEmitterLight*>(light); }

MeshEmitterParams paramsOf(const MeshEmitterLight* m) {
  // Positional initialisation: the order must follow the members of MeshEmitterParams, or a value
  // of the same type lands in the wrong field unnoticed.
  return MeshEmitterParams{m->color,           m->emissionTexture, m->emissionUVOffset,
                           m->emissionUVScale, m->opacityTexture,  m->opacityUVOffset,
                           m->opacityUVScale,  m->intensity,       m->cameraIntensity};
}

// E at texture coordinates uv where `textured`, the colour elsewhere.
vvec3f emission(const MeshEmitterLight* m, const vvec2f& uv, const vbool& textured) {
  vvec3f E(m->color);
  // The texture is asked only when some lane has coordinates; a mesh without them shows the plain
  // colour even with a texture set.
  if (m->emissionTexture && any(textured)) {
    const vvec2f st(vfloat(m->emissionUVOffset.x) + vfloat(m->emissionUVScale.x) * uv.x,
                    vfloat(m->emissionUVOffset.y) + vfloat(m->emissionUVScale.y) * uv.y);
    E = select(textured, m->emissionTexture->get(m->emissionTexture, st, textured), E);
  }
  return E;
}

// The triangle of choice s: trunc(s · n) clamped to the mesh.
vint chooseTriangle(const MeshEmitterLight* m, const vfloat& s) {
  // The clamp catches s = 1: with 5 triangles, 0.5 gives index 2, while 1.0 gives 5 and is pulled
  // back to 4. An empty mesh has no legal index, so callers test numTriangles first.
  return clamp(truncToInt(s * vfloat(float(m->numTriangles))), vint(0), vint(m->numTriangles - 1));
}

// i must be a legal index on the active lanes. The vector is not normalised, and the density
// formulas count on its length.
vvec3f storedNormal(const MeshEmitterLight* m, const vint& i, const vbool& active) {
  return gather(active, m->triangleNormals, i);
}

// A point on triangle i and its texture coordinates; the lanes with a
// triangle (and those with texture coordinates).
struct LightPoint {
  vvec3f position;
  vvec2f uv;
  vbool valid, textured;
};
LightPoint pointOn(const MeshEmitterLight* m, const vint& i, const vvec2f& s, const vbool& active) {
  LightPoint p;
  vvec3f q0, q1, q2;
  // Lanes for which the shape reports no triangle may carry a meaningless point, so callers must
  // combine their mask with p.valid.
  p.valid = m->mesh->getPositions(m->mesh, i, q0, q1, q2, active);
  const TrianglePoint t = uniformTrianglePoint(q0, q1, q2, s);
  p.position = t.position;
  vvec2f t0(vfloat(0.0f)), t1(vfloat(0.0f)), t2(vfloat(0.0f));
  p.textured = p.valid & m->mesh->getTexCoords(m->mesh, i, t0, t1, t2, p.valid);
  // The same weights as for the position, so that uv belongs to exactly that point.
  p.uv = t0 * t.w0 + t1 * t.w1 + t2 * t.w2;
  return p;
}

// The second step for a receiver at P: the light point p with normal N
// (the choice included in the density) and its emission.
vvec3f sampleTowards(const Light* light, const vvec3f& P, const vvec3f& p, const vvec3f& N, const vvec2f& uv,
                     const vbool& textured, Sample3f& wi, vfloat& dist, const vbool& active) {
  const MeshEmitterLight* m = self(light);
  const vvec3f d = p - P;
  const vfloat t = dot(N, d);
  // N points to the emitting side, so a receiver on that side sees t < 0. The strict test also
  // drops a zero-area triangle and a receiver in the triangle's plane, where t = 0 would make the
  // density infinite. Lanes that fail return black and keep their old wi and dist.
  const vbool front = active & (t < vfloat(0.0f));
  if (none(front)) return vvec3f(vfloat(0.0f));
  const vfloat len = sqrt(dot(d, d));
  maskedAssign(front, dist, len);
  maskedAssign(front, wi.v, d * rcp(len));
  // The area density 1 / (n · A) becomes a solid-angle density through len² / cos. As |N| = 2A, -t
  // equals 2A · len · cos, which gives 2 len³ / (n · -t) without normalising N. For 4 triangles, A
  // = 0.5 and a receiver straight ahead at distance 2, t is -2 and the result 2 · 8 / (4 · 2) = 2,
  // the same as 1/4 · 1/0.5 · 4.
  maskedAssign(
      front, wi.pdf,
      vfloat(light->selectionProbability) * vfloat(2.0f) * len * len * len * rcp(vfloat(float(m->numTriangles)) * -t));
  return select(front, emission(m, uv, textured) * vfloat(m->intensity), vvec3f(vfloat(0.0f)));
}

// Builds a new light on the moved shape, so normals and area are computed afresh.
// selectionProbability is not among the parameters and starts again at 1.
Light* MeshEmitterLight__transform(const Light* light, const AffineSpace3f& xfm) {
  const MeshEmitterLight* m = self(light);
  Shape* moved = m->mesh->transform(m->mesh, xfm);
  return &MeshEmitterLight__New(moved, paramsOf(m))->base.base;
}

// The pointer is lent: no reference is added for the caller.
Shape* MeshEmitterLight__shape(const Light* light) { return self(light)->mesh; }

vvec3f MeshEmitterLight__eval(const Light* light, const DifferentialGeometry& dg, const vvec3f&, const vbool& active) {
  const MeshEmitterLight* m = self(light);
  return emission(m, dg.st, active & vbool(m->hasTexCoords)) * vfloat(m->intensity);
}

vvec3f MeshEmitterLight__Le(const AreaLight* light, const DifferentialGeometry& dg, const vvec3f&, const vbool& flag,
                            const vbool& active) {
  const MeshEmitterLight* m = self(&light->base);
  // Chosen per lane, so one packet may mix flagged and unflagged rays.
  const vfloat factor = select(flag, vfloat(m->cameraIntensity), vfloat(m->intensity));
  return emission(m, dg.st, active & vbool(m->hasTexCoords)) * factor;
}

vvec3f MeshEmitterLight__sample(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                                const vvec2f& s, const vfloat& choice, const vbool& active) {
  const MeshEmitterLight* m = self(light);
  if (m->numTriangles <= 0) return vvec3f(vfloat(0.0f));
  const vint i = chooseTriangle(m, choice);
  const LightPoint p = pointOn(m, i, s, active);
  const vbool valid = active & p.valid;
  if (none(valid)) return vvec3f(vfloat(0.0f));
  return sampleTowards(light, dg.P, p.position, storedNormal(m, i, valid), p.uv, p.textured, wi, dist, valid);
}

// Must stay equal to the density that sampleTowards writes, or an integrator that weighs light
// sampling against direct hits gets wrong weights. dg is the receiver, lightPoint the point on the
// light.
vfloat MeshEmitterLight__areaPdf(const AreaLight* light, const DifferentialGeometry& dg,
                                 const DifferentialGeometry& lightPoint, const vint& triangle, const vbool& active) {
  const MeshEmitterLight* m = self(&light->base);
  // The range test comes before the gather, so a lane with index -1 or one past the end reads no
  // normal and gets 0.
  const vbool inside = active & (triangle >= vint(0)) & (triangle < vint(m->numTriangles));
  if (none(inside)) return vfloat(0.0f);
  const vvec3f d = lightPoint.P - dg.P;
  const vfloat t = dot(storedNormal(m, triangle, inside), d);
  const vfloat len = sqrt(dot(d, d));
  const vfloat pdf = vfloat(light->base.selectionProbability) * vfloat(2.0f) * len * len * len *
                     rcp(vfloat(float(m->numTriangles)) * -t);
  return select(inside & (t < vfloat(0.0f)), pdf, vfloat(0.0f));
}

vec3f MeshEmitterLight__power(const Light* light, const RTCBoundingSphere&) {
  const MeshEmitterLight* m = self(light);
  // π is the integral of the cosine over the hemisphere of a one-sided emitter: mean emission 1,
  // intensity 3 and area 2 give 6π, about 18.85.
  return m->averageEmission * (kPi * m->intensity * m->totalArea);
}

// First half of two-step sampling: no receiver is involved, so one result can serve several
// shading points. choice is read but not rewritten, and lanes without a valid triangle keep the
// old contents of out.
void MeshEmitterLight_SampleS1(const Light* light, Step1Sample& out, const vvec2f& s, vfloat& choice,
                               const vbool& active) {
  const MeshEmitterLight* m = self(light);
  if (m->numTriangles <= 0) return;
  const vint i = chooseTriangle(m, choice);
  const LightPoint p = pointOn(m, i, s, active);
  const vbool valid = active & p.valid;
  maskedAssign(valid, out.position, p.position);
  maskedAssign(valid, out.normal, storedNormal(m, i, valid));
  maskedAssign(p.textured & valid, out.uv, p.uv);
}

vvec3f MeshEmitterLight_SampleS2(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                                 const Step1Sample& step1, const vbool& active) {
  const MeshEmitterLight* m = self(light);
  if (m->numTriangles <= 0) return vvec3f(vfloat(0.0f));
  // Step one stores no texture mask, so the mesh-wide flag decides whether uv is used. A zero
  // step1.normal makes t = 0 and gives black.
  return sampleTowards(light, dg.P, step1.position, step1.normal, step1.uv, active & vbool(m->hasTexCoords), wi, dist,
                       active);
}

// The environment lights play no part here, and the additional float output is left unwritten.
vvec3f MeshEmitterLight_SampleS2p(const Light* light, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                                  const Step1Sample& step1, EnvironmentLight* const*, uint32_t, vfloat&,
                                  const vbool& active) {
  return MeshEmitterLight_SampleS2(light, dg, wi, dist, step1, active);
}

vvec3f MeshEmitterLight__emit(const Light* light, const RTCBoundingSphere&, const vvec2f& pointSample,
                              const vvec2f& directionSample, const vfloat& triangleSample, const vfloat&, RTCRay& ray,
                              vfloat& cosine, vfloat& density, const vbool& active) {
  const MeshEmitterLight* m = self(light);
  if (m->numTriangles <= 0) return vvec3f(vfloat(0.0f));
  const vint i = chooseTriangle(m, triangleSample);
  const LightPoint p = pointOn(m, i, pointSample, active);
  const vvec3f N = storedNormal(m, i, active & p.valid);
  const vfloat lenN = sqrt(dot(N, N));
  // A zero-area triangle has no emitting side: it starts no path.
  const vbool valid = active & p.valid & (lenN > vfloat(0.0f));
  if (none(valid)) return vvec3f(vfloat(0.0f));
  // Dead lanes divide by 1 instead of their length, which may be zero.
  const vvec3f n = N * rcp(select(valid, lenN, vfloat(1.0f)));
  const vfloat w = directionSample.y;
  // Cosine-weighted direction: cosθ = √w and sinθ = √(1 - w), so the density per solid angle is
  // cosθ / π. w must lie in [0, 1], or one of the roots becomes NaN.
  const vfloat cosTheta = sqrt(w);
  vvec3f dir = directionAbout(n, directionSample.x, cosTheta, sqrt(vfloat(1.0f) - w));
  vfloat c = dot(n, dir);
  // Rounding can push a grazing direction just below the surface; mirroring brings it back to the
  // emitting side.
  dir = select(c < vfloat(0.0f), -dir, dir);
  c = abs(c);
  setEmittedRay(ray, p.position, dir, valid);
  maskedAssign(valid, cosine, c);
  // Joint density of point and direction: cosθ / π times 1 / (n · A), where 1 / A is 2 / lenN. For
  // 2 triangles, A = 0.5 and w = 0.25 this is 0.5 / π · 2 / (2 · 1), about 0.159. Unlike in
  // sampleTowards, selectionProbability is not a factor.
  maskedAssign(valid, density,
               cosTheta * vfloat(kOneOverPi) * vfloat(2.0f) * rcp(vfloat(float(m->numTriangles)) * lenN));
  const vvec3f E = emission(m, p.uv, p.textured & valid) * vfloat(m->intensity);
  return select(valid, E, vvec3f(vfloat(0.0f)));
}

// The per-triangle normals, area and mean emission of the current mesh.
void computeTriangleData(MeshEmitterLight* self) {
  Shape* mesh = self->mesh;
  kernelFree(self->triangleNormals);
  const int32_t n = mesh->getNumTriangles(mesh);
  self->numTriangles = n > 0 ? n : 0;
  // Asks for at least one element, so an empty mesh never leads to a request for zero bytes.
  self->triangleNormals =
      static_cast<vec3f*>(kernelAllocOrThrow(sizeof(vec3f) * size_t(self->numTriangles > 0 ? n : 1)));
  const float sum = orientedTriangleNormals(mesh, self->numTriangles, self->triangleNormals);
  self->totalArea = 0.5f * sum;
  vvec2f t0, t1, t2;
  // Triangle 0 answers for the whole mesh.
  self->hasTexCoords = self->numTriangles > 0 && any(mesh->getTexCoords(mesh, vint(0), t0, t1, t2, vbool(true)));
  const Texture* texture = self->emissionTexture;
  if (!texture || texture->width == 0 || texture->height == 0) {
    self->averageEmission = self->color;
    return;
  }
  // The mean texel as the texture reports it (its scale applied).
  vec3f total(0.0f);
  const float invW = rcp(float(texture->width)), invH = rcp(float(texture->height));
  for (uint32_t y = 0; y < texture->height; ++y)
    for (uint32_t x = 0; x < texture->width; x += 4) {
      // Four texels per call, one in each lane. With width 6 the second group holds columns 4 to
      // 7, and the mask keeps only 4 and 5.
      const vint column = vint(int32_t(x)) + vint(0, 1, 2, 3);
      const vbool inside = column < vint(int32_t(texture->width));
      // The emission offset and scale are not applied, so the mean covers the whole texture,
      // whichever part of it the mesh shows.
      const vvec2f uv(toFloat(column) * vfloat(invW), vfloat(float(y) * invH));
      const vvec3f c = texture->get(texture, uv, inside);
      for (int lane = 0; lane < 4; ++lane)
        if (inside[lane]) total += vec3f(c.x[lane], c.y[lane], c.z[lane]);
    }
  self->averageEmission = total * rcp(float(texture->width) * float(texture->height));
}

// Takes the new references before it gives back the old ones.
void setParams(MeshEmitterLight* self, Shape* shape, const MeshEmitterParams& p) {
  // An update may pass the shape or texture already held; dropping the old reference first could
  // destroy the object about to be stored. New records pass through here too, so their pointers
  // must start out null.
  Shape* oldMesh = self->mesh;
  Texture* oldEmission = self->emissionTexture;
  Texture* oldOpacity = self->opacityTexture;
  RefCount__IncRef(shape);
  RefCount__IncRef(p.emissionTexture);
  RefCount__IncRef(p.opacityTexture);
  self->mesh = shape;
  self->color = p.color;
  self->emissionTexture = p.emissionTexture;
  self->emissionUVOffset = p.emissionUVOffset;
  self->emissionUVScale = p.emissionUVScale;
  self->opacityTexture = p.opacityTexture;
  self->opacityUVOffset = p.opacityUVOffset;
  self->opacityUVScale = p.opacityUVScale;
  self->intensity = p.intensity;
  self->cameraIntensity = p.cameraIntensity;
  // Has to follow the assignments above, because it reads mesh, colour and emission texture from
  // the record.
  computeTriangleData(self);
  RefCount__DecRef(oldMesh);
  RefCount__DecRef(oldEmission);
  RefCount__DecRef(oldOpacity);
}

void MeshEmitterLight__Destructor(RefCount* object, const vbool& active) {
  MeshEmitterLight* m = reinterpret_cast<MeshEmitterLight*>(object);
  // Gives back the three references taken by setParams and the array made by computeTriangleData;
  // the base destructor releases none of them.
  RefCount__DecRef(m->mesh);
  RefCount__DecRef(m->emissionTexture);
  RefCount__DecRef(m->opacityTexture);
  kernelFree(m->triangleNormals);
  m->triangleNormals = nullptr;
  Light__Destructor(object, active);
}

MeshEmitterParams paramsFrom(const float* color, void* texture, const float* offset, const float* scale, void* opacity,
                             const float* opacityOffset, const float* opacityScale, const float* intensity,
                             const float* cameraIntensity) {
  // Each float pointer is read without a test, so callers must supply them all, even the offset
  // and scale of a null texture.
  return MeshEmitterParams{v3(color),
                           static_cast<Texture*>(texture),
                           v2(offset),
                           v2(scale),
                           static_cast<Texture*>(opacity),
                           v2(opacityOffset),
                           v2(opacityScale),
                           *intensity,
                           *cameraIntensity};
}

} // namespace

MeshEmitterLight* MeshEmitterLight__New(Shape* shape, const MeshEmitterParams& params) {
  MeshEmitterLight* self = kernelNew<MeshEmitterLight>();
  AreaLight__Constructor(&self->base, &MeshEmitterLight__Destructor, LIGHT_AREA, &MeshEmitterLight__transform,
                         &MeshEmitterLight__shape, &MeshEmitterLight__eval, &MeshEmitterLight__sample,
                         &MeshEmitterLight__Le, &Light_pdfZero, &MeshEmitterLight__areaPdf, &MeshEmitterLight__power,
                         &MeshEmitterLight__emit, &MeshEmitterLight_SampleS1, &MeshEmitterLight_SampleS2,
                         &MeshEmitterLight_SampleS2p);
  // Set after the constructor, which clears the flags.
  self->base.base.twoStepSampling = 1;
  setParams(self, shape, params);
  // The count is still 0 here, so whoever keeps the light takes the first reference.
  return self;
}

ZELVIN_KERNEL_EXPORT(void*, MeshEmitterLight__new,
                     (void* shape, const float* color, void* texture, const float* offset, const float* scale,
                      void* opacity, const float* opacityOffset, const float* opacityScale, const float* intensity,
                      const float* cameraIntensity),
                     (shape, color, texture, offset, scale, opacity, opacityOffset, opacityScale, intensity,
                      cameraIntensity)) {
  if (!shape) return nullptr;
  return MeshEmitterLight__New(
      static_cast<Shape*>(shape),
      paramsFrom(color, texture, offset, scale, opacity, opacityOffset, opacityScale, intensity, cameraIntensity));
}

ZELVIN_KERNEL_EXPORT(void, MeshEmitterLight__Update,
                     (void* light, void* shape, const float* color, void* texture, const float* offset,
                      const float* scale, void* opacity, const float* opacityOffset, const float* opacityScale,
                      const float* intensity, const float* cameraIntensity),
                     (light, shape, color, texture, offset, scale, opacity, opacityOffset, opacityScale, intensity,
                      cameraIntensity)) {
  // A null shape leaves the light entirely unchanged, the other parameters included.
  if (!shape) return;
  setParams(
      static_cast<MeshEmitterLight*>(light), static_cast<Shape*>(shape),
      paramsFrom(color, texture, offset, scale, opacity, opacityOffset, opacityScale, intensity, cameraIntensity));
}

ZELVIN_KERNEL_END
