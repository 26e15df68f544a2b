#include "api/bridges/cameras.h"

#include "api/bridges/table_read.h"

#include "api/exception.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace zelvin {
namespace {

constexpr float kMinimumExtent = 1.0f / 8388608.0f; // 2^-23

// Pinhole and spherical cameras: (up, target, eye, distance, aspect, fov,
// lens radius).
// Up vector, target and eye, in the order the creators take them.
template <uint16_t K>
struct View {
  Vector3f up, to, from;
  explicit View(const Parms& p)
      : up(read<K, key::CameraUp, Vector3f>(p)), to(read<K, key::CameraTarget, Vector3f>(p)),
        from(read<K, key::CameraEye, Vector3f>(p)) {}
};

template <uint16_t K, typename F>
auto perspectiveArgs(const Parms& p, F&& f) {
  const View<K> v(p);
  const float aspect = read<K, key::CameraAspect, float>(p);
  const float fov = read<K, key::CameraFieldOfView, float>(p);
  const float lens = read<K, key::CameraLensRadius, float>(p);
  const float lensRadius = lens < 0 ? 0.0f : lens;
  const float distance = read<K, key::CameraFocalDistance>(p, length(v.to - v.from));
  return f(ptr(v.up), ptr(v.to), ptr(v.from), &distance, &aspect, &fov, &lensRadius);
}

template <typename F>
auto parallelArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::ParallelCamera;
  const View<K> v(p);
  const float value = read<K, key::CameraExtent, float>(p);
  const float extent = value < kMinimumExtent ? kMinimumExtent : value;
  return f(ptr(v.up), ptr(v.to), ptr(v.from), &extent);
}

// One of the sample-point arrays of the baking camera, copied out of its
// data array; `message` is the key's wrong-format error.
template <typename T, int N>
std::vector<T> bakeArray(const Parms& p, uint16_t key, Variant::Type type, const char* message) {
  const Variant value = p.getData(key);
  std::vector<T> out;
  if (value.type() == Variant::EMPTY) return out;
  if (value.type() != type || !value.isArray()) throw ZelvinException(ERROR_WRONG_ARRAY_FORMAT, message);
  const DataStream& array = *value.array();
  out.resize(array.count() * N);
  for (size_t i = 0; i < array.count(); ++i) {
    const uint8_t* element = array.element(i);
    if constexpr (std::is_same<T, int32_t>::value) {
      out[i] = element[0] != 0 ? 1 : 0; // one byte per flag, widened
    } else {
      std::memcpy(&out[i * N], element, N * sizeof(T));
    }
  }
  return out;
}

template <typename F>
auto bakingArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::BakingCamera;
  const Vec2<float> size = read<K, key::BakeSize, Vec2<float>>(p);
  const std::vector<float> positions =
      bakeArray<float, 3>(p, keyOf<K, key::BakePositions>(), Variant::FLOAT3, "wrong position format");
  const std::vector<float> normals =
      bakeArray<float, 3>(p, keyOf<K, key::BakeNormals>(), Variant::FLOAT3, "wrong normal format");
  const std::vector<int32_t> valid =
      bakeArray<int32_t, 1>(p, keyOf<K, key::BakeValid>(), Variant::BOOL1, "wrong bake valid format");
  // The kernel reads one element of each array per pixel of the bake image:
  // refuse what would make it read past the arrays.
  const size_t count = positions.size() / 3;
  const double pixels = double(std::max(0.0f, std::floor(size.x))) * double(std::max(0.0f, std::floor(size.y)));
  if (count == 0) throw ZelvinException(ERROR_WRONG_ARRAY_FORMAT, "missing bake points");
  if (normals.size() / 3 < count || valid.size() < count || double(count) < pixels || count > size_t(INT32_MAX))
    throw ZelvinException(ERROR_WRONG_ARRAY_FORMAT, "too few bake points");
  return f(ptr(size), positions.data(), normals.data(), valid.data(), int(count));
}

} // namespace

ZELVIN_DEFINE_BRIDGE(PinHoleCamera, PinHoleCamera__new, PinHoleCamera__Update, perspectiveArgs<kind::PinholeCamera>,
                     noPostStep)
ZELVIN_DEFINE_BRIDGE(SphericalCamera, SphericalCamera__new, SphericalCamera__Update,
                     perspectiveArgs<kind::SphericalCamera>, noPostStep)
ZELVIN_DEFINE_BRIDGE(ParallelCamera, ParallelCamera__new, ParallelCamera__Update, parallelArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(BakingCamera, BakingCamera__new, BakingCamera__Update, bakingArgs, noPostStep)

} // namespace zelvin
