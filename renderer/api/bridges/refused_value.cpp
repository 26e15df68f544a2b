/*
 * Checks parameter values and throws RefusedValue, with the key, the value and a reason, at the
 * first one that fails. refuseNonFinite sweeps a whole parameter list, while the small checks each
 * test one value or computed result and hand it back for use in the same expression.
 * refusedValueMessage then puts the kind and type code in front of the exception's text.
 */
#include "api/bridges/refused_value.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace zelvin {
namespace {

// Four digits at most: "0xffff" and its terminator take 7 of the 8 bytes.
std::string hex(uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%x", unsigned(v));
  return text;
}

std::string decimal(float v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", double(v));
  return text;
}

bool finite(const Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b); }

} // namespace

RefusedValue::RefusedValue(uint16_t key, float value, const std::string& reason)
    : std::runtime_error("key " + hex(key) + ": " + decimal(value) + " refused (" + reason + ")"), key_(key),
      value_(value), reason_(reason) {}

std::string refusedValueMessage(const char* kind, uint16_t type, const RefusedValue& refused) {
  return std::string(kind) + " " + hex(type) + " " + refused.what();
}

void refuseNonFinite(const Parms& parms) {
  parms.forEach([](uint16_t key, const Variant& value) {
    const bool floats = value.type() >= Variant::FLOAT1 && value.type() <= Variant::FLOAT4;
    // Floats to test per value: 1 to 4 for the float types, 12 for a transform, 0 for other types,
    // which pass unread.
    const int count = floats ? Variant::components(value.type()) : value.type() == Variant::TRANSFORM ? 12 : 0;
    if (!value.isArray()) {
      for (int i = 0; i < count; ++i)
        if (!std::isfinite(value.floatAt(i))) throw RefusedValue(key, value.floatAt(i), "not finite");
      return;
    }
    // A data array of floats (mesh vertices, normals, bake points).
    const DataStream& array = *value.array();
    for (size_t e = 0; floats && e < array.count(); ++e) {
      float element[4];
      // Copied out first, so the test needs no alignment from the array's storage.
      std::memcpy(element, array.element(e), size_t(count) * sizeof(float));
      for (int i = 0; i < count; ++i)
        if (!std::isfinite(element[i]))
          throw RefusedValue(key, element[i], "element " + std::to_string(e) + " is not finite");
    }
  });
}

float positive(uint16_t key, float value, const char* what) {
  // Written as a negation so that NaN, for which value > 0 is false, is refused along with 0 and
  // negatives.
  if (!(value > 0)) throw RefusedValue(key, value, std::string(what) + " must be positive");
  return value;
}

// Refuses -0 too, as it compares equal to 0. NaN compares unequal and passes, so it is left to
// refuseNonFinite.
float nonZero(uint16_t key, float value, const char* what) {
  if (value == 0) throw RefusedValue(key, value, std::string(what) + " must not be 0");
  return value;
}

Color withinUnit(uint16_t key, const Color& value, const char* what) {
  for (float c : {value.r, value.g, value.b})
    if (!(c >= 0 && c <= 1)) throw RefusedValue(key, c, std::string(what) + " must lie in [0, 1]");
  return value;
}

// The exception carries the input, not the result: 1e38 scaled by 10 overflows to infinity and is
// reported as 1e+38.
float finiteResult(uint16_t key, float value, float result, const char* what) {
  if (!std::isfinite(result)) throw RefusedValue(key, value, std::string(what) + " is not finite");
  return result;
}

Color finiteResult(uint16_t key, float value, const Color& result, const char* what) {
  if (!finite(result)) throw RefusedValue(key, value, std::string(what) + " is not finite");
  return result;
}

// Returns the caller's own frame, not the inverse. A uniform scale of 1e-16 is refused, since its
// determinant of 1e-48 underflows to 0 in a float.
const AffineSpace3f& invertible(uint16_t key, const AffineSpace3f& frame) {
  // Inverted as the kernels invert it: cofactors over the determinant, in
  // floats; the value named is the determinant.
  const float det = frame.l.det();
  const AffineSpace3f inverse = frame.inverse();
  const Vector3f columns[] = {inverse.l.vx, inverse.l.vy, inverse.l.vz, inverse.p};
  bool finite = det != 0 && std::isfinite(det);
  for (const Vector3f& c : columns) finite = finite && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
  if (!finite) throw RefusedValue(key, det, "the frame must have a finite inverse");
  return frame;
}

} // namespace zelvin
