#pragma once
// Shared declarations of the parameter bridges: each bridge reads its
// kind's keys with their defaults, converts a few values and calls the
// kernel creator (create) or updater (updateParms) through the kernel table.

#include "api/kernel_table.h"
#include "api/math.h"
#include "api/parms.h"
#include "api/simd_ref.h"
#include "zelvin/keys.h"

#include <cstdint>
#include <new>

// A bridge class for SimdCreateHandle<T>: kind name of its "unknown ...
// type" error, handle role, and the two operations.
#define ZELVIN_BRIDGE(Name, kind, role)                                  \
  struct Name {                                                          \
    static constexpr const char* kKind = kind;                           \
    static constexpr int kRole = role;                                   \
    static ::zelvin::SimdRef create(const ::zelvin::Parms& parms);       \
    static void updateParms(void* object, const ::zelvin::Parms& parms); \
  }

// ZELVIN_LISTED_BRIDGE(Name, kind, role): a bridge of a kind list
// (zelvin/ParameterKeys.h), declared as above unless its group's header
// writes it out because it says more: such bridges are named here.
#define ZELVIN_BRIDGE_WRITTEN_OUT_IESPointLight ~, 1
#define ZELVIN_BRIDGE_WRITTEN_OUT_SkyModelLight ~, 1
#define ZELVIN_BRIDGE_SECOND_(a, b, ...) b
#define ZELVIN_BRIDGE_SECOND(...) ZELVIN_BRIDGE_SECOND_(__VA_ARGS__, 0, ~)
#define ZELVIN_BRIDGE_JOIN_(a, b) a##b
#define ZELVIN_BRIDGE_JOIN(a, b) ZELVIN_BRIDGE_JOIN_(a, b)
#define ZELVIN_BRIDGE_UNLESS_0(Name, kind, role) ZELVIN_BRIDGE(Name, kind, role);
#define ZELVIN_BRIDGE_UNLESS_1(Name, kind, role)
#define ZELVIN_LISTED_BRIDGE(Name, kind, role) \
  ZELVIN_BRIDGE_JOIN(ZELVIN_BRIDGE_UNLESS_, ZELVIN_BRIDGE_SECOND(ZELVIN_BRIDGE_WRITTEN_OUT_##Name))(Name, kind, role)

namespace zelvin {

constexpr int kRoleShape = 1, kRoleLight = 2, kRoleOther = 8;

inline const float* ptr(const Vec2<float>& v) { return &v.x; }
inline const float* ptr(const Vector3f& v) { return &v.x; }
inline const float* ptr(const Color& c) { return &c.r; }

// Adopts a kernel object that a creator returned with count 0. A creator
// returns null only when it could not allocate its record.
inline SimdRef adopt(void* object) {
  if (!object) throw std::bad_alloc();
  return SimdRef(object);
}

// A texture with its uv offset and scale (api/bridges/table_read.h reads
// them).
struct TextureSlot {
  SimdRef texture;
  Vec2<float> offset, scale;
  TextureSlot(const SimdRef& texture, const Vec2<float>& offset, const Vec2<float>& scale)
      : texture(texture), offset(offset), scale(scale) {}
};

} // namespace zelvin

namespace zelvin {
inline void noPostStep(void*, const Parms&) {}
} // namespace zelvin

// Defines Name::create and Name::updateParms for a kind whose creator and
// updater take the same arguments (the updater the object first).
// argsFn(parms, f) reads the keys and calls f with the converted arguments;
// postStep(object, parms) runs after either call.
#define ZELVIN_DEFINE_BRIDGE(Name, Creator, Updater, argsFn, postStep)                                               \
  ::zelvin::SimdRef Name::create(const ::zelvin::Parms& parms) {                                                     \
    ::zelvin::SimdRef object = ::zelvin::adopt(argsFn(parms, [](auto... a) { return ZELVIN_CALL(Creator, a...); })); \
    postStep(object.ptr(), parms);                                                                                   \
    return object;                                                                                                   \
  }                                                                                                                  \
  void Name::updateParms(void* object, const ::zelvin::Parms& parms) {                                               \
    argsFn(parms, [object](auto... a) { ZELVIN_CALL(Updater, object, a...); });                                      \
    postStep(object, parms);                                                                                         \
  }
