#include "shapes/trianglemesh.h"

#include "api/bridges/table_read.h"
#include "shapes/shape_arrays.h"

#include <climits>
#include <cstring>
#include <memory>

namespace zelvin {
namespace {

// The data array under `key` (null when the key is not set); anything else
// than an array of `type` fails with `message`.
Ref<DataStream> arrayOf(const Parms& p, uint16_t key, Variant::Type type, const char* message) {
  const Variant value = p.getData(key);
  if (value.type() == Variant::EMPTY) return Ref<DataStream>();
  if (value.type() != type || !value.isArray()) throw std::runtime_error(message);
  if (value.array()->count() > size_t(INT_MAX)) throw std::runtime_error(message);
  return value.array();
}

// Copies N floats (or ints) of each element; the stride may be larger.
template <typename Array, typename T, int N>
std::unique_ptr<Array> copyOut(const Ref<DataStream>& in, size_t needed, const char* shortMessage) {
  if (!in) return nullptr;
  // Every vertex array is read for each position.
  if (in->count() < needed) throw std::runtime_error(shortMessage);
  std::unique_ptr<Array> out(new Array(in->count()));
  for (size_t i = 0; i < in->count(); ++i) {
    T v[N];
    std::memcpy(v, in->element(i), sizeof(v));
    T* o = (*out)[i];
    for (int c = 0; c < N; ++c) o[c] = v[c];
    if constexpr (N == 3) o[3] = v[2]; // a vec3fa repeats z; triangles get their 0 below
  }
  return out;
}

} // namespace

SimdRef SimdTriangleMesh::create(const Parms& p) {
  const Ref<DataStream> positionsIn =
      arrayOf(p, keyOf<kind::TriangleMesh, key::MeshPositions>(), Variant::FLOAT3, "wrong position format");
  const Ref<DataStream> motionIn =
      arrayOf(p, keyOf<kind::TriangleMesh, key::MeshMotion>(), Variant::FLOAT3, "wrong motion vector format");
  const Ref<DataStream> normalsIn =
      arrayOf(p, keyOf<kind::TriangleMesh, key::MeshNormals>(), Variant::FLOAT3, "wrong normal format");
  Ref<DataStream> texcoordsIn =
      arrayOf(p, keyOf<kind::TriangleMesh, key::MeshTexCoords>(), Variant::FLOAT2, "wrong texcoords0 format");
  if (const Ref<DataStream> second =
          arrayOf(p, keyOf<kind::TriangleMesh, key::MeshTexCoords2>(), Variant::FLOAT2, "wrong texcoords0 format"))
    texcoordsIn = second;
  const Ref<DataStream> trianglesIn =
      arrayOf(p, keyOf<kind::TriangleMesh, key::MeshTriangles>(), Variant::INT3, "wrong triangle format");

  const size_t vertices = positionsIn ? positionsIn->count() : 0;
  const auto positions = copyOut<Vec3faArray, float, 3>(positionsIn, 0, "");
  const auto motion = copyOut<Vec3faArray, float, 3>(motionIn, vertices, "too few motion vectors");
  const auto normals = copyOut<Vec3faArray, float, 3>(normalsIn, vertices, "too few normals");
  const auto texcoords = copyOut<Vec2fArray, float, 2>(texcoordsIn, vertices, "too few texcoords0");
  const auto triangles = copyOut<TriangleArray, int32_t, 3>(trianglesIn, 0, "");
  const size_t triangleCount = triangles ? triangles->count() : 0;
  for (size_t t = 0; t < triangleCount; ++t) {
    int32_t* tri = (*triangles)[t];
    tri[3] = 0;
    // An index outside the vertex array would make the kernel read past it.
    for (int c = 0; c < 3; ++c)
      if (tri[c] < 0 || size_t(tri[c]) >= vertices) throw std::runtime_error("triangle index out of range");
  }

  const auto raw = [](const auto& array) { return array ? array->data() : nullptr; };
  return SimdRef(ZELVIN_CALL(TriangleMesh__new, raw(positions), raw(motion), raw(normals), raw(texcoords),
                             int(vertices), raw(triangles), int(triangleCount)));
}

void SimdTriangleMesh::updateParms(void*, const Parms&) {}

} // namespace zelvin
