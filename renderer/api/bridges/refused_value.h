#pragma once
// Values a bridge refuses at commit and update: every value that is not
// finite, and the values its kernel would divide by zero with or turn into
// NaN. A refusal leaves the handle's kernel object as it was, so every
// check runs before the bridge's first kernel call.

#include "api/parms.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zelvin {

// Raised by a bridge; the handle adds its kind and type code to the text.
class RefusedValue : public std::runtime_error {
public:
  RefusedValue(uint16_t key, float value, const std::string& reason);
  uint16_t key() const { return key_; }
  float value() const { return value_; }
  const std::string& reason() const { return reason_; }

private:
  uint16_t key_;
  float value_;
  std::string reason_;
};

// "<kind> 0x<type> key 0x<key>: <value> refused (<reason>)".
std::string refusedValueMessage(const char* kind, uint16_t type, const RefusedValue& refused);

// Every float of every plain float and transform value of the list.
void refuseNonFinite(const Parms& parms);

// Checks of one value; each returns the value, so that a bridge reads and
// checks a key in one expression. `what` starts the reason.
float positive(uint16_t key, float value, const char* what);
float nonZero(uint16_t key, float value, const char* what);
Color withinUnit(uint16_t key, const Color& value, const char* what);
// A product or quotient the bridge computed from `key`'s value.
float finiteResult(uint16_t key, float value, float result, const char* what);
Color finiteResult(uint16_t key, float value, const Color& result, const char* what);
// A light or backplate frame the kernel inverts.
const AffineSpace3f& invertible(uint16_t key, const AffineSpace3f& frame);

} // namespace zelvin
