#pragma once
// The device's lists of kinds and keys (core/dispatch/ParameterKeys.h) as
// data to walk: what the key-table tests, the sweep and the key reference
// are made from.

#include "core/dispatch/ParameterKeys.h"

#include <cstdint>
#include <vector>

namespace zelvin {
namespace key_table {

enum class ValueType { Float1, Float2, Float3, Int1, Bool1, Texture, Image, Backplate, Ies, Transform, Array, String };
enum class Check { Any, Positive, WithinUnit, NonZero, Invertible };

inline const char* typeName(ValueType t) {
  static const char* const names[] = {"float", "float2",    "float3",   "int",       "bool",       "texture",
                                      "image", "backplate", "IES data", "transform", "data array", "string"};
  return names[int(t)];
}

struct KindInfo {
  const char* name;
  uint16_t code;
  const char* maker;
  const char* what;
};

struct KeyInfo {
  const char* name;
  uint16_t code;
  ValueType type;
  const char* meaning;
};

// One key as one kind reads it.
struct KeyRow {
  const char* name;
  uint16_t key;
  ValueType type;
  std::vector<float> fallback; // empty: none, or found as `range` says
  Check check;
  const char* range;
  const char* refused; // beyond the check
};

// What the check refuses, for a value of the row's type.
inline const char* checkText(const KeyRow& row) {
  const bool channels = row.type == ValueType::Float3;
  switch (row.check) {
    case Check::Any:
      return "";
    case Check::Positive:
      return channels ? "a channel not above 0" : "not above 0";
    case Check::WithinUnit:
      return "a channel outside [0, 1]";
    case Check::NonZero:
      return "0";
    case Check::Invertible:
      return "a frame without finite inverse";
  }
  return "";
}

struct KindTable {
  const char* name;
  uint16_t kind;
  std::vector<KeyRow> rows;
};

inline const std::vector<KindInfo>& kinds() {
#define ZELVIN_KIND_INFO(name, code, maker, what) {#name, code, maker, what},
  static const std::vector<KindInfo> all = {ZELVIN_HANDLE_KINDS(ZELVIN_KIND_INFO)};
#undef ZELVIN_KIND_INFO
  return all;
}

inline const std::vector<KeyInfo>& keys() {
#define ZELVIN_KEY_INFO(name, code, type, meaning) {#name, code, ValueType::type, meaning},
  static const std::vector<KeyInfo> all = {ZELVIN_PARAMETER_KEYS(ZELVIN_KEY_INFO)};
#undef ZELVIN_KEY_INFO
  return all;
}

namespace detail {
#define ZELVIN_KEY_CODE(name, code, type, meaning) constexpr uint16_t name = code;
ZELVIN_PARAMETER_KEYS(ZELVIN_KEY_CODE)
#undef ZELVIN_KEY_CODE
namespace kind {
#define ZELVIN_KIND_CODE(name, code, maker, what) constexpr uint16_t name = code;
ZELVIN_HANDLE_KINDS(ZELVIN_KIND_CODE)
#undef ZELVIN_KIND_CODE
} // namespace kind
} // namespace detail

#define ZELVIN_UNPAREN(...) __VA_ARGS__
// Every kind's table, in the order of ZELVIN_KINDS_WITH_KEYS.
inline const std::vector<KindTable>& kindTables() {
#define ZELVIN_KEY_ROW(name, type, fallback, check, range, refused)                                \
  KeyRow{#name,        detail::name, ValueType::type, std::vector<float>{ZELVIN_UNPAREN fallback}, \
         Check::check, range,        refused},
#define ZELVIN_KIND_TABLE(K) KindTable{#K, detail::kind::K, {ZELVIN_KEYS_OF_##K(ZELVIN_KEY_ROW)}},
  static const std::vector<KindTable> all = {ZELVIN_KINDS_WITH_KEYS(ZELVIN_KIND_TABLE)};
#undef ZELVIN_KIND_TABLE
#undef ZELVIN_KEY_ROW
  return all;
}
#undef ZELVIN_UNPAREN

} // namespace key_table
} // namespace zelvin
