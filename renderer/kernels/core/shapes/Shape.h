#pragma once
// Shape: the kernel base of every renderable geometry. The only concrete
// kind is the triangle mesh; the host's triangle-mesh, single-triangle and
// sphere shapes all become kernel triangle meshes.
//
// The scenes reach a shape through its slots: postIntersect fills the
// geometric fields of the hit-point record for the lanes that hit it,
// getUVcoordinates serves the opacity test, and the per-triangle queries
// serve the area and portal lights.

#include <embree3/rtcore.h>

#include "core/RefCount.h"
#include "core/embree/RTCRay.h"
#include "core/shapes/DifferentialGeometry.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Shape;

typedef int32_t (*Shape_GetNumVerticesFunc)(const Shape* self);
typedef int32_t (*Shape_GetNumTrianglesFunc)(const Shape* self);
typedef void (*Shape_PostIntersectFunc)(const Shape* self, const RTCRay& ray, DifferentialGeometry& dg,
                                        const vbool& active);
// The shape itself when nothing changes, else a new shape (count 0).
typedef Shape* (*Shape_TransformFunc)(Shape* self, const AffineSpace3f& xfm);
// Creates the shape's geometry in the Embree scene (without committing it),
// writes the bounding box and returns the Embree geometry id.
typedef uint32_t (*Shape_AddFunc)(RTCScene scene, Shape* self, vec3f& lower, vec3f& upper);
typedef vvec2f (*Shape_GetUVcoordinatesFunc)(const Shape* self, const vint& primID, const vfloat& u, const vfloat& v,
                                             const vbool& active);
// Write the triangle's three vertex attributes; the result tells which
// lanes were written (the others keep their outputs).
typedef vbool (*Shape_GetPositionsFunc)(const Shape* self, const vint& primID, vvec3f& a, vvec3f& b, vvec3f& c,
                                        const vbool& active);
typedef vbool (*Shape_GetTexCoordsFunc)(const Shape* self, const vint& primID, vvec2f& a, vvec2f& b, vvec2f& c,
                                        const vbool& active);
typedef vbool (*Shape_GetNormalsFunc)(const Shape* self, const vint& primID, vvec3f& a, vvec3f& b, vvec3f& c,
                                      const vbool& active);

struct Shape {
  RefCount header; // the host stores 0x8000 mesh, 0x8001 triangle, 0x8002 sphere
  Shape_GetNumVerticesFunc getNumVertices;
  Shape_GetNumTrianglesFunc getNumTriangles;
  Shape_PostIntersectFunc postIntersect;
  Shape_TransformFunc transform;
  Shape_AddFunc add;
  Shape_GetUVcoordinatesFunc getUVcoordinates;
  Shape_GetPositionsFunc getPositions;
  Shape_GetTexCoordsFunc getTexCoords;
  Shape_GetNormalsFunc getNormals;
};

// Header (count 0, type 0) and the nine slots; a null one among the last
// four gets its default: getUVcoordinates returns (u, v), the attribute
// queries write nothing and report no lane.
void Shape__Constructor(Shape* self, RefCountDestructor destructor, Shape_GetNumVerticesFunc getNumVertices,
                        Shape_GetNumTrianglesFunc getNumTriangles, Shape_PostIntersectFunc postIntersect,
                        Shape_TransformFunc transform, Shape_AddFunc add, Shape_GetUVcoordinatesFunc getUVcoordinates,
                        Shape_GetPositionsFunc getPositions, Shape_GetTexCoordsFunc getTexCoords,
                        Shape_GetNormalsFunc getNormals);

// The base destructor: releases nothing.
void Shape__Destructor(RefCount* self, const vbool& active);

ZELVIN_KERNEL_END
