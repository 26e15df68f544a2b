/*
 * Turns a centre, radius, ring count and segment count into an indexed triangle mesh. create reads
 * and checks the keys, fills rows of vertices from the +y pole to the -y pole through eval, joins
 * neighbouring rows with triangles and hands the arrays to TriangleMesh__new. The vertex loop and
 * the triangle loop must agree on one layout: vertex j of row i has index i * segments + j.
 */
#include "shapes/sphere.h"

#include "api/bridges/table_read.h"
#include "shapes/shape_arrays.h"

#include <climits>
#include <cmath>
#include <memory>

namespace zelvin {

Vector3f eval(float theta, float phi) {
  return {std::cos(phi) * std::sin(theta), std::cos(theta), std::sin(phi) * std::sin(theta)};
}

SimdRef Sphere::create(const Parms& p) {
  constexpr uint16_t K = kind::Sphere;
  const Vector3f centre = read<K, key::SphereCentre, Vector3f>(p);
  const Vector3f motion = read<K, key::SphereMotion, Vector3f>(p);
  const float radius = read<K, key::SphereRadius, float>(p);
  const int rings = read<K, key::SphereRings, int32_t>(p), segments = read<K, key::SphereSegments, int32_t>(p);
  // 1/R and 1/S must exist, and every count must fit the kernel's int32.
  if (rings < 1 || segments < 1 || (int64_t(rings) + 1) * segments * 2 > INT_MAX)
    throw std::runtime_error("invalid sphere tessellation");

  // The check above also keeps rings + 1 within int. The triangle capacity is an upper bound: the
  // pole bands leave 2 * segments places unused, so the kernel gets count instead.
  const size_t vertexCapacity = size_t(rings + 1) * segments, triangleCapacity = size_t(2) * rings * segments;
  Vec3faArray positions(vertexCapacity), normals(vertexCapacity);
  Vec2fArray texcoords(vertexCapacity);
  TriangleArray triangles(triangleCapacity);
  const bool moving = motion.x != 0 || motion.y != 0 || motion.z != 0;
  // Without motion the kernel gets a null pointer, not an array of zeros; otherwise each vertex
  // carries the same vector.
  std::unique_ptr<Vec3faArray> motions(moving ? new Vec3faArray(vertexCapacity) : nullptr);

  const float rcpRings = 1.0f / rings, rcpSegments = 1.0f / segments;
  const float pi = float(M_PI);
  size_t vertices = 0;
  for (int i = 0; i <= rings; ++i) {
    const float theta = i * pi * rcpRings, v = i * rcpRings;
    for (int j = 0; j < segments; ++j, ++vertices) {
      const Vector3f d = eval(theta, 2 * j * pi * rcpSegments);
      put(positions[vertices], centre + radius * d);
      put(normals[vertices], normalize(d));
      texcoords[vertices][0] = j * rcpSegments;
      texcoords[vertices][1] = v;
      if (motions) put((*motions)[vertices], motion);
    }
  }

  size_t count = 0;
  for (int i = 1; i <= rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      // Wraps the last column to the first, as a row holds no second vertex at the seam: with 4
      // segments, j = 3 gives next = 0.
      const int next = (j + 1) % segments;
      const int cur = i * segments, prev = (i - 1) * segments;
      // The pole bands get only the triangle that is not degenerate.
      if (i >= 2) put(triangles[count++], cur + j, prev + j, prev + next);
      if (i < rings) put(triangles[count++], cur + next, cur + j, prev + next);
    }
  }
  if (vertices > vertexCapacity || count > triangleCapacity) throw std::runtime_error("internal error");

  return SimdRef(ZELVIN_CALL(TriangleMesh__new, positions.data(), motions ? motions->data() : nullptr, normals.data(),
                             texcoords.data(), int(vertices), triangles.data(), int(count)));
}

void Sphere::updateParms(void*, const Parms&) {}

} // namespace zelvin
