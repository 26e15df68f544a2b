#pragma once
// TriangleMesh: the one concrete Shape kind, an indexed triangle mesh with
// optional motion vectors, vertex normals and texture coordinates. It owns
// private, 16-byte aligned copies of its arrays and never changes after
// creation: a transformed mesh is a new mesh.

#include "core/shapes/Shape.h"

ZELVIN_KERNEL_BEGIN

struct TriangleMesh {
  Shape base;
  vec3fa* positions;     // numVertices; the fourth float is carried along
  vec3fa* motionVectors; // displacement at the end of the motion interval, or null
  vec3fa* normals;       // shading normals (not necessarily unit), or null
  vec2f* texcoords;      // or null
  vec4i* triangles;      // numTriangles: vertex indices a, b, c and an unread int
  int32_t numVertices;
  int32_t numTriangles;
};

// The mesh's slots.
void TriangleMesh__Destructor(RefCount* self, const vbool& active);
int32_t TriangleMesh__getNumVertices(const Shape* self);
int32_t TriangleMesh__getNumTriangles(const Shape* self);
void TriangleMesh__postIntersect(const Shape* self, const RTCRay& ray, DifferentialGeometry& dg, const vbool& active);
Shape* TriangleMesh__transform(Shape* self, const AffineSpace3f& xfm);
uint32_t TriangleMesh__add(RTCScene scene, Shape* self, vec3f& lower, vec3f& upper);
vvec2f TriangleMesh__getUVcoordinates(const Shape* self, const vint& primID, const vfloat& u, const vfloat& v,
                                      const vbool& active);
vbool TriangleMesh__getPositions(const Shape* self, const vint& primID, vvec3f& a, vvec3f& b, vvec3f& c,
                                 const vbool& active);
vbool TriangleMesh__getTexCoords(const Shape* self, const vint& primID, vvec2f& a, vvec2f& b, vvec2f& c,
                                 const vbool& active);
vbool TriangleMesh__getNormals(const Shape* self, const vint& primID, vvec3f& a, vvec3f& b, vvec3f& c,
                               const vbool& active);

// Copies the given arrays (any but positions and triangles may be null).
// The counts are held to the data: no positions means no vertices, no
// triangle array no triangles, and a triangle with an index outside the
// vertex array is kept as a degenerate triangle (0, 0, 0) that no ray hits
// (without vertices the mesh keeps no triangles). False when memory is
// exhausted; the record is then left without arrays.
bool TriangleMesh__Constructor(TriangleMesh* self, const vec3fa* positions, const vec3fa* motionVectors,
                               const vec3fa* normals, const vec2f* texcoords, int32_t numVertices,
                               const vec4i* triangles, int32_t numTriangles);

// The exported creator, with the C types of its table entry, also called
// by kernel code of the same build (the triangle light) with the kernel's
// own vector types: ZELVIN_KERNEL_BUILD_NAME(TriangleMesh__new)(...).
// Null when memory is exhausted.
ZELVIN_KERNEL_HIDDEN void* ZELVIN_KERNEL_BUILD_NAME(TriangleMesh__new)(const float* positions,
                                                                       const float* motionVectors, const float* normals,
                                                                       const float* texcoords, int32_t numVertices,
                                                                       const int32_t* triangles, int32_t numTriangles);
inline void* ZELVIN_KERNEL_BUILD_NAME(TriangleMesh__new)(const vec3fa* positions, const vec3fa* motionVectors,
                                                         const vec3fa* normals, const vec2f* texcoords,
                                                         int32_t numVertices, const vec4i* triangles,
                                                         int32_t numTriangles) {
  return ZELVIN_KERNEL_BUILD_NAME(TriangleMesh__new)(
      reinterpret_cast<const float*>(positions), reinterpret_cast<const float*>(motionVectors),
      reinterpret_cast<const float*>(normals), reinterpret_cast<const float*>(texcoords), numVertices,
      reinterpret_cast<const int32_t*>(triangles), numTriangles);
}

// The three vertex indices of each lane's triangle (lanes outside `active`
// get 0), reading each lane's triangle record once.
inline void triangleIndices(const TriangleMesh* mesh, const vint& primID, const vbool& active, vint& a, vint& b,
                            vint& c) {
  // A lane's triangle in one load, the four turned into rows (see gather).
  const int bits = movemask(active);
  const auto triangle = [&](int lane) {
    return bits & (1 << lane) ? _mm_loadu_ps(reinterpret_cast<const float*>(&mesh->triangles[primID[lane]]))
                              : _mm_setzero_ps();
  };
  __m128 t0 = triangle(0), t1 = triangle(1), t2 = triangle(2), t3 = triangle(3);
  _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
  a = vint(_mm_castps_si128(t0));
  b = vint(_mm_castps_si128(t1));
  c = vint(_mm_castps_si128(t2));
}

ZELVIN_KERNEL_END
