/*
 * Turns three corner keys into a mesh of one triangle with a single flat normal, built in host
 * arrays and handed to the mesh constructor.
 */
#include "api/bridges/triangle.h"

#include "api/bridges/table_read.h"

#include "shapes/shape_arrays.h"

namespace zelvin {

SimdRef Triangle::create(const Parms& p) {
  constexpr uint16_t K = kind::SingleTriangle;
  const Vector3f a = read<K, key::TriangleCorner0, Vector3f>(p);
  const Vector3f b = read<K, key::TriangleCorner1, Vector3f>(p);
  const Vector3f c = read<K, key::TriangleCorner2, Vector3f>(p);
  // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1); swapping the operands would flip the normal.
  const Vector3f n = normalize(cross(c - a, b - a));
  Vec3faArray positions(3), normals(3);
  Vec2fArray texcoords(3);
  TriangleArray triangle(1);
  const Vector3f corners[3] = {a, b, c};
  const float uv[3][2] = {{0, 0}, {0, 1}, {1, 0}};
  for (int i = 0; i < 3; ++i) {
    put(positions[i], corners[i]);
    put(normals[i], n);
    texcoords[i][0] = uv[i][0];
    texcoords[i][1] = uv[i][1];
  }
  put(triangle[0], 0, 1, 2);
  return SimdRef(ZELVIN_CALL(TriangleMesh__new, positions.data(), nullptr, normals.data(), texcoords.data(), 3,
                             triangle.data(), 1));
}

// Does nothing, so changed corners take effect only through create.
void Triangle::updateParms(void*, const Parms&) {}

} // namespace zelvin
