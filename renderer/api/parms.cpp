#include "api/parms.h"

namespace zelvin {

const Variant* Parms::find(uint16_t key, Variant::Type type) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->second.type() != type || it->second.isArray()) return nullptr;
  return &it->second;
}

int32_t Parms::getInt(uint16_t key, int32_t def) const {
  const Variant* v = find(key, Variant::INT1);
  return v ? v->intAt(0) : def;
}

float Parms::getFloat(uint16_t key, float def) const {
  const Variant* v = find(key, Variant::FLOAT1);
  return v ? v->floatAt(0) : def;
}

bool Parms::getBool(uint16_t key, bool def) const {
  const Variant* v = find(key, Variant::BOOL1);
  return v ? v->boolAt(0) : def;
}

Vec2<float> Parms::getVec2f(uint16_t key, const Vec2<float>& def) const {
  const Variant* v = find(key, Variant::FLOAT2);
  return v ? Vec2<float>(v->floatAt(0), v->floatAt(1)) : def;
}

Color Parms::getColor(uint16_t key, const Color& def) const {
  const Variant* v = find(key, Variant::FLOAT3);
  return v ? Color(v->floatAt(0), v->floatAt(1), v->floatAt(2)) : def;
}

Vector3f Parms::getVector3f(uint16_t key, const Vector3f& def) const {
  const Variant* v = find(key, Variant::FLOAT3);
  return v ? Vector3f(v->floatAt(0), v->floatAt(1), v->floatAt(2)) : def;
}

AffineSpace3f Parms::getTransform(uint16_t key, const AffineSpace3f& def) const {
  const Variant* v = find(key, Variant::TRANSFORM);
  if (!v) return def;
  float f[12];
  for (int i = 0; i < 12; ++i) f[i] = v->floatAt(i);
  return AffineSpace3f::fromColumns(f);
}

SimdRef Parms::getImage(uint16_t key, const SimdRef& def) const {
  const Variant* v = find(key, Variant::IMAGE);
  return v ? v->object() : def;
}

SimdRef Parms::getTexture(uint16_t key, const SimdRef& def) const {
  const Variant* v = find(key, Variant::TEXTURE);
  return v ? v->object() : def;
}

SimdRef Parms::getBackplate(uint16_t key, const SimdRef& def) const {
  const Variant* v = find(key, Variant::BACKPLATE);
  return v ? v->backplate() : def;
}

Ref<IESHelper> Parms::getIESData(uint16_t key, const Ref<IESHelper>& def) const {
  const Variant* v = find(key, Variant::IES);
  return v ? v->ies() : def;
}

Variant Parms::getData(uint16_t key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? Variant() : it->second;
}

} // namespace zelvin
