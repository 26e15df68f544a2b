#pragma once
// A tagged parameter value as the set operations store it.

#include "api/data.h"
#include "api/ies_helper.h"
#include "api/math.h"
#include "api/simd_ref.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace zelvin {

class Variant {
public:
  enum Type : int32_t {
    EMPTY = 0,
    BOOL1 = 1,
    BOOL2 = 2,
    BOOL3 = 3,
    BOOL4 = 4,
    INT1 = 5,
    INT2 = 6,
    INT3 = 7,
    INT4 = 8,
    FLOAT1 = 9,
    FLOAT2 = 10,
    FLOAT3 = 11,
    FLOAT4 = 12,
    STRING = 13,
    IMAGE = 14,
    BACKPLATE = 15,
    TEXTURE = 16,
    TRANSFORM = 17,
    IES = 18,
  };

  Variant() = default;
  // A kernel object: BACKPLATE goes to the backplate field, IMAGE and
  // TEXTURE to the image-or-texture field.
  Variant(Type type, const SimdRef& object);
  explicit Variant(const Ref<IESHelper>& ies);
  // A data array of `elementType` (BOOL1 .. FLOAT4) over `data`.
  Variant(const Ref<Data>& data, Type elementType, size_t count, size_t stride, size_t offset);
  explicit Variant(const std::string& text);
  // Plain values of 1 to 4 components.
  static Variant bools(const bool* values, int n);
  static Variant ints(const int32_t* values, int n);
  static Variant floats(const float* values, int n);
  static Variant transform(const float* twelve);

  Type type() const { return type_; }
  bool isArray() const { return bool(data_); }

  bool boolAt(int i) const { return reinterpret_cast<const uint8_t*>(words_)[i] != 0; }
  int32_t intAt(int i) const { return load<int32_t>(i); }
  float floatAt(int i) const { return load<float>(i); }
  uint32_t wordAt(int i) const { return words_[i]; }

  const std::string& string() const { return string_; }
  const Ref<DataStream>& array() const { return data_; }
  const SimdRef& object() const { return object_; }
  const SimdRef& backplate() const { return backplate_; }
  const Ref<IESHelper>& ies() const { return ies_; }

  // Element size in bytes of a data array's element type, and the number of
  // components of a BOOLn, INTn or FLOATn type.
  static size_t elementBytes(Type elementType);
  static int components(Type type);

private:
  template <typename T>
  T load(int i) const {
    T value;
    std::memcpy(&value, &words_[i], sizeof(T));
    return value;
  }

  Type type_ = EMPTY;
  uint32_t words_[12] = {};
  std::string string_;
  Ref<DataStream> data_;
  SimdRef object_; // image or texture
  SimdRef backplate_;
  Ref<IESHelper> ies_;
};

} // namespace zelvin
