/*
 * Builds indexed triangle meshes from caller arrays, hands them to Embree and answers per-lane
 * queries about their triangles. Creation first cuts the counts to the data, then copies the
 * arrays, then repairs bad vertex indices. The later readers rely on that order and check only the
 * primitive number, not the indices. A transform builds a second mesh from the already repaired
 * one, so it skips the repair. Both ways of building start from null arrays, so one cleanup
 * routine serves a failure at any point.
 */
#include "core/shapes/TriangleMesh.h"

#include <cmath>
#include <cstring>

ZELVIN_KERNEL_BEGIN

namespace {

template <class T>
T* allocArray(int32_t count) {
  // The size is computed in size_t: 200 million vertices of 16 bytes are 3.2 billion bytes, more
  // than an int32_t holds. The count must not be negative, as it would convert to a huge size.
  return static_cast<T*>(kernelAlloc(size_t(count) * sizeof(T)));
}

template <class T>
bool copyArray(T*& out, const T* in, int32_t count) {
  // An absent optional array counts as success and leaves `out` as it was, which is null after
  // constructEmpty. False therefore means only a failed allocation.
  if (!in) return true;
  out = allocArray<T>(count);
  if (!out) return false;
  std::memcpy(out, in, size_t(count) * sizeof(T));
  return true;
}

void freeArrays(TriangleMesh* mesh) {
  kernelFree(mesh->positions);
  kernelFree(mesh->motionVectors);
  kernelFree(mesh->normals);
  kernelFree(mesh->texcoords);
  kernelFree(mesh->triangles);
  // Nulling the pointers keeps a later call on the same record from freeing the arrays twice.
  mesh->positions = mesh->motionVectors = mesh->normals = nullptr;
  mesh->texcoords = nullptr;
  mesh->triangles = nullptr;
}

// Slots and counts, all arrays null.
void constructEmpty(TriangleMesh* self, int32_t numVertices, int32_t numTriangles) {
  // The slots are passed by position, so their order must match the parameters of
  // Shape__Constructor.
  Shape__Constructor(&self->base, &TriangleMesh__Destructor, &TriangleMesh__getNumVertices,
                     &TriangleMesh__getNumTriangles, &TriangleMesh__postIntersect, &TriangleMesh__transform,
                     &TriangleMesh__add, &TriangleMesh__getUVcoordinates, &TriangleMesh__getPositions,
                     &TriangleMesh__getTexCoords, &TriangleMesh__getNormals);
  self->numVertices = numVertices;
  self->numTriangles = numTriangles;
  // Must come before the first allocation: if a copy fails halfway, freeArrays then finds null,
  // not garbage, in the fields not yet reached.
  self->positions = self->motionVectors = self->normals = nullptr;
  self->texcoords = nullptr;
  self->triangles = nullptr;
}

// An index outside the vertex array would make every reader (Embree
// included) read past it: such a triangle becomes (0, 0, 0), which has no
// area and is never hit.
void holdIndicesToVertices(vec4i* triangles, int32_t numTriangles, int32_t numVertices) {
  // With 4 vertices, (0, 2, 4) becomes (0, 0, 0), as 4 is one past the last index. The triangle is
  // kept, not removed, so that the primitive numbers of those after it still match the caller's
  // array. Vertex 0 exists whenever this loop runs, because a mesh without vertices has its
  // triangle count set to 0 first.
  for (int32_t i = 0; i < numTriangles; ++i) {
    vec4i& t = triangles[i];
    const auto outside = [&](int32_t index) { return index < 0 || index >= numVertices; };
    if (outside(t.x) || outside(t.y) || outside(t.z)) t.x = t.y = t.z = 0;
  }
}

bool isIdentity(const AffineSpace3f& x) {
  // The comparison is exact: a matrix off by one rounding step, or holding a NaN, is not an
  // identity and costs a full copy.
  return x.vx.x == 1 && x.vx.y == 0 && x.vx.z == 0 && x.vy.x == 0 && x.vy.y == 1 && x.vy.z == 0 && x.vz.x == 0 &&
         x.vz.y == 0 && x.vz.z == 1 && x.p.x == 0 && x.p.y == 0 && x.p.z == 0;
}

// Each element of `in` through `map`, fourth float 0.
template <class Map>
bool mapArray(vec3fa*& out, const vec3fa* in, int32_t count, Map map) {
  if (!in) return true;
  out = allocArray<vec3fa>(count);
  if (!out) return false;
  // Unlike copyArray, which carries the fourth float along, this drops it.
  for (int32_t j = 0; j < count; ++j) out[j] = vec3fa(map(vec3f(in[j])), 0.0f);
  return true;
}

// The cast works because `base` is the first member of TriangleMesh, so both have the same
// address.
const TriangleMesh* asMesh(const Shape* shape) { return reinterpret_cast<const TriangleMesh*>(shape); }

vbool inRange(const TriangleMesh* mesh, const vint& primID, const vbool& active) {
  // The test is signed, so the -1 of a ray without a hit drops out along with numbers past the
  // end.
  return active & (primID >= vint(0)) & (primID < vint(mesh->numTriangles));
}

// The three per-vertex values of each lane's triangle, from `array`.
template <class Lanes, class Element>
vbool vertexAttributes(const TriangleMesh* mesh, const Element* array, const vint& primID, Lanes& a, Lanes& b, Lanes& c,
                       const vbool& active) {
  // A missing array answers false in every lane and leaves a, b and c untouched.
  if (!array) return false;
  const vbool lanes = inRange(mesh, primID, active);
  if (none(lanes)) return lanes;
  vint ia, ib, ic;
  triangleIndices(mesh, primID, lanes, ia, ib, ic);
  // Lanes outside the mask keep what the caller had in a, b and c. triangleIndices gives those
  // lanes index 0, which must not be taken for a result.
  a = select(lanes, gather(lanes, array, ia), a);
  b = select(lanes, gather(lanes, array, ib), b);
  c = select(lanes, gather(lanes, array, ic), c);
  return lanes;
}

} // namespace

bool TriangleMesh__Constructor(TriangleMesh* self, const vec3fa* positions, const vec3fa* motionVectors,
                               const vec3fa* normals, const vec2f* texcoords, int32_t numVertices,
                               const vec4i* triangles, int32_t numTriangles) {
  // The vertex count is settled first because the triangle count depends on it.
  if (!positions || numVertices < 0) numVertices = 0;
  if (!triangles || numTriangles < 0 || numVertices == 0) numTriangles = 0;
  constructEmpty(self, numVertices, numTriangles);
  // Positions and triangles always exist, so that readers need no test.
  static const vec3fa noVertex(0.0f, 0.0f, 0.0f);
  static const vec4i noTriangle{0, 0, 0, 0};
  // The static elements only get an empty mesh past copyArray's null test; with a count of 0, none
  // of their bytes are copied. The && chain stops at the first failed allocation.
  const bool copied = copyArray(self->positions, numVertices ? positions : &noVertex, numVertices) &&
                      copyArray(self->motionVectors, motionVectors, numVertices) &&
                      copyArray(self->normals, normals, numVertices) &&
                      copyArray(self->texcoords, texcoords, numVertices) &&
                      copyArray(self->triangles, numTriangles ? triangles : &noTriangle, numTriangles);
  if (!copied) {
    // Only the arrays are released; the record still belongs to the caller.
    freeArrays(self);
    return false;
  }
  holdIndicesToVertices(self->triangles, numTriangles, numVertices);
  return true;
}

void TriangleMesh__Destructor(RefCount* self, const vbool& active) {
  freeArrays(reinterpret_cast<TriangleMesh*>(self));
  Shape__Destructor(self, active);
}

int32_t TriangleMesh__getNumVertices(const Shape* self) { return asMesh(self)->numVertices; }
int32_t TriangleMesh__getNumTriangles(const Shape* self) { return asMesh(self)->numTriangles; }

Shape* TriangleMesh__transform(Shape* self, const AffineSpace3f& xfm) {
  // The result may be `self`, so a caller can't assume that it got a separate object.
  if (isIdentity(xfm)) return self;
  const TriangleMesh* source = asMesh(self);
  TriangleMesh* mesh = kernelNew<TriangleMesh>();
  if (!mesh) return nullptr;
  const int32_t n = source->numVertices;
  constructEmpty(mesh, n, source->numTriangles);
  // Points take the translation and motion vectors do not: a shift by (5, 0, 0) moves position (1,
  // 0, 0) to (6, 0, 0) but leaves a displacement of (1, 0, 0) alone. Normals need their own rule
  // to stay perpendicular under uneven scaling, and are not rescaled to unit length here.
  const bool built =
      mapArray(mesh->positions, source->positions, n, [&](const vec3f& v) { return xfmPoint(xfm, v); }) &&
      mapArray(mesh->motionVectors, source->motionVectors, n, [&](const vec3f& v) { return xfmVector(xfm, v); }) &&
      mapArray(mesh->normals, source->normals, n, [&](const vec3f& v) { return xfmNormal(xfm, v); }) &&
      copyArray(mesh->texcoords, source->texcoords, n) &&
      copyArray(mesh->triangles, source->triangles, source->numTriangles);
  if (!built) {
    freeArrays(mesh);
    kernelFree(mesh);
    return nullptr;
  }
  return &mesh->base;
}

uint32_t TriangleMesh__add(RTCScene scene, Shape* self, vec3f& lower, vec3f& upper) {
  const TriangleMesh* mesh = asMesh(self);
  RTCDevice device = rtcGetSceneDevice(scene);
  RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  // rtcGetSceneDevice returned a counted reference; the geometry holds its own.
  rtcReleaseDevice(device);
  // Embree interpolates linearly between two time steps, each with its own vertex buffer slot.
  const unsigned timeSteps = mesh->motionVectors ? 2 : 1;
  rtcSetGeometryTimeStepCount(geometry, timeSteps);

  auto* index = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                               3 * sizeof(uint32_t), size_t(mesh->numTriangles)));
  // The fourth int of each triangle is left out, as the stride here is 12 bytes. A null buffer
  // skips the loop.
  for (int32_t i = 0; index && i < mesh->numTriangles; ++i) {
    index[3 * i + 0] = uint32_t(mesh->triangles[i].x);
    index[3 * i + 1] = uint32_t(mesh->triangles[i].y);
    index[3 * i + 2] = uint32_t(mesh->triangles[i].z);
  }

  // An inverted box is the neutral start for min and max, and is also what a mesh without vertices
  // returns. Vertices that no triangle uses still widen the box.
  vec3f lo(INFINITY), hi(-INFINITY);
  auto* v0 = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                         sizeof(vec3fa), size_t(mesh->numVertices)));
  for (int32_t j = 0; v0 && j < mesh->numVertices; ++j) {
    const vec3f p = mesh->positions[j];
    // The stride is that of vec3fa, four floats, hence 4 * j; the fourth is not written.
    v0[4 * j + 0] = p.x, v0[4 * j + 1] = p.y, v0[4 * j + 2] = p.z;
    lo = min(lo, p);
    hi = max(hi, p);
  }
  if (mesh->motionVectors) {
    // The bounds stay those of the first time step.
    auto* v1 = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 1, RTC_FORMAT_FLOAT3,
                                                           sizeof(vec3fa), size_t(mesh->numVertices)));
    for (int32_t j = 0; v1 && j < mesh->numVertices; ++j) {
      const vec3f p = vec3f(mesh->positions[j]) + vec3f(mesh->motionVectors[j]);
      v1[4 * j + 0] = p.x, v1[4 * j + 1] = p.y, v1[4 * j + 2] = p.z;
    }
  }
  rtcCommitGeometry(geometry);
  // The id is the geomID that Embree reports for hits on this mesh. Committing the scene is left
  // to the caller.
  const uint32_t id = rtcAttachGeometry(scene, geometry);
  rtcReleaseGeometry(geometry); // the scene keeps it
  lower = lo;
  upper = hi;
  return id;
}

vvec2f TriangleMesh__getUVcoordinates(const Shape* self, const vint& primID, const vfloat& u, const vfloat& v,
                                      const vbool& active) {
  const TriangleMesh* mesh = asMesh(self);
  const vvec2f uv(u, v);
  // Without texture coordinates the barycentrics themselves serve, as they do below in lanes that
  // are inactive or out of range.
  if (!mesh->texcoords) return uv;
  const vbool lanes = inRange(mesh, primID, active);
  if (none(lanes)) return uv;
  vint a, b, c;
  triangleIndices(mesh, primID, lanes, a, b, c);
  // w weighs corner a, u corner b and v corner c. For u = 0.25, v = 0.5 and corners (0, 0), (1,
  // 0), (1, 1), w is 0.25 and the result (0.75, 0.5).
  const vfloat w = vfloat(1.0f) - u - v;
  const vvec2f st = w * gather(lanes, mesh->texcoords, a) + u * gather(lanes, mesh->texcoords, b) +
                    v * gather(lanes, mesh->texcoords, c);
  return select(lanes, st, uv);
}

vbool TriangleMesh__getPositions(const Shape* self, const vint& primID, vvec3f& a, vvec3f& b, vvec3f& c,
                                 const vbool& active) {
  const TriangleMesh* mesh = asMesh(self);
  return vertexAttributes(mesh, mesh->positions, primID, a, b, c, active);
}

vbool TriangleMesh__getTexCoords(const Shape* self, const vint& primID, vvec2f& a, vvec2f& b, vvec2f& c,
                                 const vbool& active) {
  const TriangleMesh* mesh = asMesh(self);
  // Unlike TriangleMesh__getUVcoordinates, this has no substitute for missing coordinates: the
  // returned mask is false.
  return vertexAttributes(mesh, mesh->texcoords, primID, a, b, c, active);
}

vbool TriangleMesh__getNormals(const Shape* self, const vint& primID, vvec3f& a, vvec3f& b, vvec3f& c,
                               const vbool& active) {
  const TriangleMesh* mesh = asMesh(self);
  return vertexAttributes(mesh, mesh->normals, primID, a, b, c, active);
}

ZELVIN_KERNEL_EXPORT(void*, TriangleMesh__new,
                     (const float* positions, const float* motionVectors, const float* normals, const float* texcoords,
                      int32_t numVertices, const int32_t* triangles, int32_t numTriangles),
                     (positions, motionVectors, normals, texcoords, numVertices, triangles, numTriangles)) {
  TriangleMesh* mesh = kernelNew<TriangleMesh>();
  if (!mesh) return nullptr;
  // The casts fix the layout the caller must supply: four floats per position, motion vector and
  // normal, two per texture coordinate, four ints per triangle.
  if (!TriangleMesh__Constructor(mesh, reinterpret_cast<const vec3fa*>(positions),
                                 reinterpret_cast<const vec3fa*>(motionVectors),
                                 reinterpret_cast<const vec3fa*>(normals), reinterpret_cast<const vec2f*>(texcoords),
                                 numVertices, reinterpret_cast<const vec4i*>(triangles), numTriangles)) {
    // The constructor has already released the arrays, so just the record remains.
    kernelFree(mesh);
    throw std::bad_alloc();
  }
  return mesh;
}

ZELVIN_KERNEL_END
