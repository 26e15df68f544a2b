/*
 * Defines the handle members that are not inline, among them the tagging of wrapped kernel objects
 * and the two writable integers of a primitive.
 */
#include "api/handle.h"

namespace zelvin {

std::string unknownTypeMessage(const char* kind, uint16_t code) {
  return std::string("unknown ") + kind + " type: " + std::to_string(code);
}

SimdConstHandle::SimdConstHandle(const SimdRef& object, uint16_t type, Kind kind)
    : _RTHandle(type), object_(object), kind_(kind) {
  RefCount__SetType(object_.ptr(), type);
}

void PrimitiveHandle::set(uint16_t key, const Variant& value) {
  // Other keys are dropped without an error.
  if (key == kKeyFirstInt) firstInt = int(value.wordAt(0));
  else if (key == kKeySecondInt) secondInt = int(value.wordAt(0));
}

} // namespace zelvin
