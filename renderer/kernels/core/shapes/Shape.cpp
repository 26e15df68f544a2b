/*
 * Sets up the function slots through which shapes are called, and exports four of those calls to
 * the host with untyped handles. A concrete shape hands its functions to the constructor, which
 * fills in defaults for the optional ones. The exported calls cast the handle and jump through the
 * slot without a null check, so the handle and the slots that have no default must be valid by
 * then.
 */
#include "core/shapes/Shape.h"

ZELVIN_KERNEL_BEGIN

namespace {

vvec2f barycentricUV(const Shape*, const vint&, const vfloat& u, const vfloat& v, const vbool&) { return vvec2f(u, v); }
// False in every lane tells the caller that the three outputs were left as they were and must not
// be read.
vbool noPositions(const Shape*, const vint&, vvec3f&, vvec3f&, vvec3f&, const vbool&) { return false; }
vbool noTexCoords(const Shape*, const vint&, vvec2f&, vvec2f&, vvec2f&, const vbool&) { return false; }
vbool noNormals(const Shape*, const vint&, vvec3f&, vvec3f&, vvec3f&, const vbool&) { return false; }

} // namespace

void Shape__Constructor(Shape* self, RefCountDestructor destructor, Shape_GetNumVerticesFunc getNumVertices,
                        Shape_GetNumTrianglesFunc getNumTriangles, Shape_PostIntersectFunc postIntersect,
                        Shape_TransformFunc transform, Shape_AddFunc add, Shape_GetUVcoordinatesFunc getUVcoordinates,
                        Shape_GetPositionsFunc getPositions, Shape_GetTexCoordsFunc getTexCoords,
                        Shape_GetNormalsFunc getNormals) {
  RefCount__Constructor(&self->header, destructor);
  self->getNumVertices = getNumVertices;
  self->getNumTriangles = getNumTriangles;
  self->postIntersect = postIntersect;
  self->transform = transform;
  self->add = add;
  // Replacing null here lets callers use these four slots without testing them first.
  self->getUVcoordinates = getUVcoordinates ? getUVcoordinates : &barycentricUV;
  self->getPositions = getPositions ? getPositions : &noPositions;
  self->getTexCoords = getTexCoords ? getTexCoords : &noTexCoords;
  self->getNormals = getNormals ? getNormals : &noNormals;
}

void Shape__Destructor(RefCount* self, const vbool& active) { RefCount__Destructor(self, active); }

ZELVIN_KERNEL_EXPORT(int32_t, Shape__getNumVertices, (void* shape), (shape)) {
  const Shape* self = static_cast<const Shape*>(shape);
  return self->getNumVertices(self);
}

ZELVIN_KERNEL_EXPORT(int32_t, Shape__getNumTriangles, (void* shape), (shape)) {
  const Shape* self = static_cast<const Shape*>(shape);
  return self->getNumTriangles(self);
}

ZELVIN_KERNEL_EXPORT(void*, Shape__transform,
                     (void* shape, const float* vx, const float* vy, const float* vz, const float* p),
                     (shape, vx, vy, vz, p)) {
  Shape* self = static_cast<Shape*>(shape);
  // Each of the four pointers must supply three floats.
  const AffineSpace3f xfm{vec3f{vx[0], vx[1], vx[2]}, vec3f{vy[0], vy[1], vy[2]}, vec3f{vz[0], vz[1], vz[2]},
                          vec3f{p[0], p[1], p[2]}};
  // The result can be the very shape passed in, so callers must not assume a separate object.
  return self->transform(self, xfm);
}

ZELVIN_KERNEL_EXPORT(uint32_t, Shape__add, (RTCScene scene, void* shape, float* lower, float* upper),
                     (scene, shape, lower, upper)) {
  Shape* self = static_cast<Shape*>(shape);
  // Both bounds are written in place as vec3f, so each pointer needs room for three floats and may
  // not be null.
  return self->add(scene, self, *reinterpret_cast<vec3f*>(lower), *reinterpret_cast<vec3f*>(upper));
}

ZELVIN_KERNEL_END
