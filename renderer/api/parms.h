#pragma once
// The parameter list of a handle: one value per key, in key order. Every
// getter falls back to its default when the key is missing or holds a value
// of another type (also of another component count, or an array); a wrong
// set operation is thus ignored, never an error.

#include "api/variant.h"

#include <cstdint>
#include <map>
#include <vector>

namespace zelvin {

// One read of a parameter list: the key, the value type the getter takes
// and the default it falls back to (its floats; ints and bools as floats;
// none for handles and data).
struct ParmsRead {
  uint16_t key;
  Variant::Type type;
  std::vector<float> fallback;
};

// Appends every read of any parameter list on this thread to `log` until
// called with null: how the tests hold the bridges to the key tables.
void recordParmsReads(std::vector<ParmsRead>* log);

class Parms {
public:
  void set(uint16_t key, const Variant& value) { values_[key] = value; }
  void remove(uint16_t key) { values_.erase(key); }
  void clear() { values_.clear(); }
  bool empty() const { return values_.empty(); }
  size_t size() const { return values_.size(); }

  int32_t getInt(uint16_t key, int32_t def) const;
  float getFloat(uint16_t key, float def) const;
  bool getBool(uint16_t key, bool def) const;
  Vec2<float> getVec2f(uint16_t key, const Vec2<float>& def) const;
  Color getColor(uint16_t key, const Color& def) const;
  Vector3f getVector3f(uint16_t key, const Vector3f& def) const;
  AffineSpace3f getTransform(uint16_t key, const AffineSpace3f& def) const;
  // The counted getters hand out a new reference of their own.
  SimdRef getImage(uint16_t key, const SimdRef& def = SimdRef()) const;
  SimdRef getTexture(uint16_t key, const SimdRef& def = SimdRef()) const;
  SimdRef getBackplate(uint16_t key, const SimdRef& def = SimdRef()) const;
  Ref<IESHelper> getIESData(uint16_t key, const Ref<IESHelper>& def = Ref<IESHelper>()) const;
  // A copy of the stored value, or an EMPTY one for a missing key.
  Variant getData(uint16_t key) const;

  // True when `key` holds a plain (non-array) value of `type`: what the
  // typed getters accept.
  bool has(uint16_t key, Variant::Type type) const;

  // Calls f(key, value) for every value, in key order.
  template <typename F>
  void forEach(F&& f) const {
    for (const auto& entry : values_) f(entry.first, entry.second);
  }

private:
  const Variant* find(uint16_t key, Variant::Type type) const;
  std::map<uint16_t, Variant> values_;
};

} // namespace zelvin
