/*
 * Builds tagged values from plain components, kernel objects, text and data arrays. Plain values
 * are packed into the shared word storage, and the tag is computed from the component count, so
 * the code leans on the order of the Type enum.
 */
#include "api/variant.h"

#include <stdexcept>

namespace zelvin {

Variant::Variant(Type type, const SimdRef& object) : type_(type) {
  (type == BACKPLATE ? backplate_ : object_) = object;
}

Variant::Variant(const Ref<IESHelper>& ies) : type_(IES), ies_(ies) {}

// An element type outside BOOL1 to FLOAT4 throws in elementBytes, before any stream is made.
Variant::Variant(const Ref<Data>& data, Type elementType, size_t count, size_t stride, size_t offset)
    : type_(elementType), data_(new DataStream(data, count, stride, offset, elementBytes(elementType))) {}

Variant::Variant(const std::string& text) : type_(STRING), string_(text) {}

// Packs one byte per flag, so four fit into the first word. n must be 1 to 4: a 5 would give the
// tag INT1.
Variant Variant::bools(const bool* values, int n) {
  Variant v;
  v.type_ = Type(BOOL1 + n - 1);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(v.words_);
  for (int i = 0; i < n; ++i) bytes[i] = values[i] ? 1 : 0;
  return v;
}

Variant Variant::ints(const int32_t* values, int n) {
  Variant v;
  v.type_ = Type(INT1 + n - 1);
  std::memcpy(v.words_, values, n * sizeof(int32_t));
  return v;
}

Variant Variant::floats(const float* values, int n) {
  Variant v;
  v.type_ = Type(FLOAT1 + n - 1);
  std::memcpy(v.words_, values, n * sizeof(float));
  return v;
}

Variant Variant::transform(const float* twelve) {
  Variant v;
  v.type_ = TRANSFORM;
  // Twelve floats fill the word storage completely.
  std::memcpy(v.words_, twelve, 12 * sizeof(float));
  return v;
}

size_t Variant::elementBytes(Type elementType) {
  const int n = components(elementType);
  if (elementType >= BOOL1 && elementType <= BOOL4) return n;
  if (elementType >= INT1 && elementType <= FLOAT4) return 4 * n;
  throw std::runtime_error("unknown array type: " + std::to_string(int(elementType)));
}

int Variant::components(Type type) {
  // Relies on three runs of four types: INT3 is 7, and (7 - 1) % 4 + 1 gives 3.
  if (type >= BOOL1 && type <= FLOAT4) return (type - BOOL1) % 4 + 1;
  return 0;
}

} // namespace zelvin
