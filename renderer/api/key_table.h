#pragma once
// The device's lists of kinds and keys (zelvin/ParameterKeys.h) as
// data: the rows the bridges read through at compile time, and the tables
// the key-table tests, the sweep and the key reference walk.

#include "zelvin/ParameterKeys.h"
#include "zelvin/keys.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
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

// One key as one kind reads it: what the bridges read through at compile
// time (table_read.h) and the tools walk.
struct KeyRow {
  const char* name;
  uint16_t key;
  ValueType type;
  int count;          // floats in the default; 0: none, or found as `range` says
  float fallback[12]; // the first `count` are the default
  Check check;
  const char* range;
  const char* refused; // beyond the check
};

inline std::vector<float> fallbackOf(const KeyRow& row) { return {row.fallback, row.fallback + row.count}; }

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

constexpr int countOf(std::initializer_list<float> values) { return int(values.size()); }

// The rows of a kind's table, or of a table several kinds share.
template <uint16_t Table>
struct Rows;

namespace shared_table {
// A code no kind has.
constexpr uint16_t TracerShared = 0;
#define ZELVIN_KIND_IS_NOT_SHARED(name, code, maker, what) \
  static_assert(code != TracerShared, "a kind has the code of a shared table");
ZELVIN_HANDLE_KINDS(ZELVIN_KIND_IS_NOT_SHARED)
#undef ZELVIN_KIND_IS_NOT_SHARED
} // namespace shared_table

#define ZELVIN_UNPAREN(...) __VA_ARGS__
#define ZELVIN_KEY_ROW(name, type, fallback, check, range, refused)                                               \
  KeyRow{#name,        key::name, ValueType::type, countOf({ZELVIN_UNPAREN fallback}), {ZELVIN_UNPAREN fallback}, \
         Check::check, range,     refused},
#define ZELVIN_TABLE_ROWS(Table, code)                                         \
  template <>                                                                  \
  struct Rows<code> {                                                          \
    static constexpr KeyRow rows[] = {ZELVIN_KEYS_OF_##Table(ZELVIN_KEY_ROW)}; \
  };
#define ZELVIN_KIND_ROWS(K) ZELVIN_TABLE_ROWS(K, kind::K)
ZELVIN_KINDS_WITH_KEYS(ZELVIN_KIND_ROWS)
ZELVIN_TABLE_ROWS(TracerShared, shared_table::TracerShared)
#undef ZELVIN_KIND_ROWS
#undef ZELVIN_TABLE_ROWS
#undef ZELVIN_KEY_ROW
#undef ZELVIN_UNPAREN

// Every kind's table, in the order of ZELVIN_KINDS_WITH_KEYS.
inline const std::vector<KindTable>& kindTables() {
#define ZELVIN_KIND_TABLE(K) \
  KindTable{#K, kind::K, std::vector<KeyRow>(std::begin(Rows<kind::K>::rows), std::end(Rows<kind::K>::rows))},
  static const std::vector<KindTable> all = {ZELVIN_KINDS_WITH_KEYS(ZELVIN_KIND_TABLE)};
#undef ZELVIN_KIND_TABLE
  return all;
}

} // namespace key_table
} // namespace zelvin
