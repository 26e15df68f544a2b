#pragma once
// A bridge reads a key of its kind through the kind's key table
// (zelvin/ParameterKeys.h): read<Kind, Key, T>(parms) fails to
// compile unless the table lists the key for the kind with the type T is
// read as, and falls back to the table's default; a key the table gives a
// check is read only with checked<>, which refuses what the check refuses.

#include "api/bridges/bridge.h"
#include "api/bridges/refused_value.h"
#include "api/key_table.h"
#include "api/math.h"
#include "api/parms.h"
#include "zelvin/keys.h"

#include <cstdint>
#include <type_traits>

namespace zelvin {
namespace table_read {

using Type = key_table::ValueType;
using Check = key_table::Check;
using Row = key_table::KeyRow;

template <uint16_t Kind>
constexpr int indexOf(uint16_t key) {
  int i = 0;
  for (const Row& r : key_table::Rows<Kind>::rows) {
    if (r.key == key) return i;
    ++i;
  }
  return -1;
}

template <uint16_t Kind, uint16_t Key>
constexpr const Row& rowOf() {
  static_assert(indexOf<Kind>(Key) >= 0, "the kind's key table does not list this key");
  return key_table::Rows<Kind>::rows[indexOf<Kind>(Key)];
}

// The value type each C++ type is read as, and how it is read.
template <typename T>
struct Reader;

template <>
struct Reader<float> {
  static constexpr Type type = Type::Float1;
  static float get(const Parms& p, uint16_t key, const Row& r) { return p.getFloat(key, r.fallback[0]); }
};
template <>
struct Reader<int32_t> {
  static constexpr Type type = Type::Int1;
  static int32_t get(const Parms& p, uint16_t key, const Row& r) { return p.getInt(key, int32_t(r.fallback[0])); }
};
template <>
struct Reader<bool> {
  static constexpr Type type = Type::Bool1;
  static bool get(const Parms& p, uint16_t key, const Row& r) { return p.getBool(key, r.fallback[0] != 0); }
};
template <>
struct Reader<Vec2<float>> {
  static constexpr Type type = Type::Float2;
  static Vec2<float> get(const Parms& p, uint16_t key, const Row& r) {
    return p.getVec2f(key, {r.fallback[0], r.fallback[1]});
  }
};
template <>
struct Reader<Color> {
  static constexpr Type type = Type::Float3;
  static Color get(const Parms& p, uint16_t key, const Row& r) {
    return p.getColor(key, Color(r.fallback[0], r.fallback[1], r.fallback[2]));
  }
};
template <>
struct Reader<Vector3f> {
  static constexpr Type type = Type::Float3;
  static Vector3f get(const Parms& p, uint16_t key, const Row& r) {
    return p.getVector3f(key, Vector3f(r.fallback[0], r.fallback[1], r.fallback[2]));
  }
};
template <>
struct Reader<AffineSpace3f> {
  static constexpr Type type = Type::Transform;
  static AffineSpace3f get(const Parms& p, uint16_t key, const Row& r) {
    return p.getTransform(key, AffineSpace3f::fromColumns(r.fallback));
  }
};

} // namespace table_read

// The value of `Key` as kind `Kind` reads it: as a T, or the table's
// default. A key whose default the table leaves to its range (computed,
// or given only when the key is unset) is read with `fallback`.
template <uint16_t Kind, uint16_t Key, typename T>
T read(const Parms& p) {
  constexpr const table_read::Row& r = table_read::rowOf<Kind, Key>();
  static_assert(r.type == table_read::Reader<T>::type, "the key table gives this key another type");
  static_assert(r.count > 0, "the key table gives this key no default: read it with a fallback");
  static_assert(r.check == table_read::Check::Any, "the key table refuses some values of this key: use checked<>");
  return table_read::Reader<T>::get(p, Key, r);
}

// The value of `Key` as read<> gives it, refused by the table's check for
// the kind: `what` names the value in the refusal ("a refractive index
// must be positive").
template <uint16_t Kind, uint16_t Key, typename T>
T checked(const Parms& p, const char* what) {
  using table_read::Check;
  constexpr const table_read::Row& r = table_read::rowOf<Kind, Key>();
  static_assert(r.type == table_read::Reader<T>::type, "the key table gives this key another type");
  static_assert(r.count > 0 && r.check != Check::Any, "the key table gives this key no default or no check");
  const T value = table_read::Reader<T>::get(p, Key, r);
  if constexpr (r.check == Check::Positive && std::is_same<T, float>::value) positive(Key, value, what);
  if constexpr (r.check == Check::Positive && std::is_same<T, Color>::value)
    for (float channel : {value.r, value.g, value.b}) positive(Key, channel, what);
  if constexpr (r.check == Check::WithinUnit) withinUnit(Key, value, what);
  if constexpr (r.check == Check::NonZero) nonZero(Key, value, what);
  if constexpr (r.check == Check::Invertible) invertible(Key, value);
  return value;
}

// For a number whose default the table leaves to its range: computed by
// the bridge, or read only once the key is known to be set.
template <uint16_t Kind, uint16_t Key, typename T>
T read(const Parms& p, T fallback) {
  constexpr const table_read::Row& r = table_read::rowOf<Kind, Key>();
  static_assert(r.type == table_read::Reader<T>::type, "the key table gives this key another type");
  static_assert(r.count == 0, "the key table gives this key a default: read it without one");
  static_assert(r.check == table_read::Check::Any, "the key table refuses some values of this key");
  if constexpr (std::is_same<T, int32_t>::value) return p.getInt(Key, fallback);
  else return p.getFloat(Key, fallback);
}

// A key of a handle, texture, image or data type, for the getters that
// take no default.
template <uint16_t Kind, uint16_t Key>
constexpr uint16_t keyOf() {
  constexpr const table_read::Row& r = table_read::rowOf<Kind, Key>();
  static_assert(r.count == 0, "the key table gives this key a default: read it with read<>");
  return Key;
}

// Whether a kind's table lists a key: for the reads that only check the
// key is set.
template <uint16_t Kind, uint16_t Key>
bool isSet(const Parms& p, Variant::Type type) {
  static_assert(table_read::indexOf<Kind>(Key) >= 0, "the kind's key table does not list this key");
  return p.has(Key, type);
}

// A texture key with its uv offset and scale keys, their defaults from the
// kind's table.
template <uint16_t Kind, uint16_t TextureKey, uint16_t OffsetKey, uint16_t ScaleKey>
TextureSlot textureSlot(const Parms& p) {
  return TextureSlot(p.getTexture(keyOf<Kind, TextureKey>()), read<Kind, OffsetKey, Vec2<float>>(p),
                     read<Kind, ScaleKey, Vec2<float>>(p));
}

} // namespace zelvin
