/*
 * Works through the triangles four at a time, one per SIMD lane, then unpacks each lane into the
 * output array and adds its length to the sum.
 */
#include "lights/TriangleNormals.h"

ZELVIN_KERNEL_BEGIN

float orientedTriangleNormals(const Shape* shape, int32_t numTriangles, vec3f* normals) {
  float sum = 0.0f;
  for (int32_t first = 0; first < numTriangles; first += 4) {
    const vint i = vint(first) + vint(0, 1, 2, 3);
    const vbool active = i < vint(numTriangles);
    vvec3f q0(vfloat(0.0f)), q1(vfloat(0.0f)), q2(vfloat(0.0f));
    shape->getPositions(shape, i, q0, q1, q2, active);
    vvec3f N = cross(q1 - q0, q2 - q0);
    vvec3f n0(vfloat(0.0f)), n1(vfloat(0.0f)), n2(vfloat(0.0f));
    const vbool hasNormals = shape->getNormals(shape, i, n0, n1, n2, active);
    N = select(hasNormals & (dot(N, n0) < vfloat(0.0f)), -N, N);
    // With 5 triangles the second group has one live lane, so this bound keeps the other three out
    // of both the array and the sum.
    for (int lane = 0; lane < 4 && first + lane < numTriangles; ++lane) {
      const vec3f n(N.x[lane], N.y[lane], N.z[lane]);
      normals[first + lane] = n;
      sum += sqrt(dot(n, n));
    }
  }
  return sum;
}

ZELVIN_KERNEL_END
