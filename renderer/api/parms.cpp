/*
 * Reads typed values out of a handle's parameter list. A getter first reports the read to note(),
 * which appends it to the thread's log if one is set, and then asks find() for a stored value that
 * fits; a null answer makes it return the caller's default. Because the report comes before the
 * look-up, a read is logged whether or not the key is present. getData() skips find() and takes
 * the stored value as it is.
 */
#include "api/parms.h"

#include <initializer_list>

namespace zelvin {
namespace {

// Borrowed: the vector must outlive the recording, which ends with recordParmsReads(nullptr).
// Reads on other threads do not reach it.
thread_local std::vector<ParmsRead>* readLog = nullptr;

// Every read of every commit passes here: the default's values become a
// vector only while a test records the reads.
void note(uint16_t key, Variant::Type type, std::initializer_list<float> fallback = {}) {
  if (readLog) readLog->push_back({key, type, std::vector<float>(fallback)});
}

} // namespace

void recordParmsReads(std::vector<ParmsRead>* log) { readLog = log; }

// The result points into the map, so it holds only until the key is set again or removed; the
// getters copy out of it before they return.
const Variant* Parms::find(uint16_t key, Variant::Type type) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->second.type() != type || it->second.isArray()) return nullptr;
  return &it->second;
}

bool Parms::has(uint16_t key, Variant::Type type) const {
  note(key, type);
  return find(key, type) != nullptr;
}

int32_t Parms::getInt(uint16_t key, int32_t def) const {
  // The log holds floats, so a default above 2^24 may be rounded there (16777217 becomes
  // 16777216); the returned int is not affected.
  note(key, Variant::INT1, {float(def)});
  const Variant* v = find(key, Variant::INT1);
  return v ? v->intAt(0) : def;
}

float Parms::getFloat(uint16_t key, float def) const {
  note(key, Variant::FLOAT1, {def});
  const Variant* v = find(key, Variant::FLOAT1);
  return v ? v->floatAt(0) : def;
}

bool Parms::getBool(uint16_t key, bool def) const {
  note(key, Variant::BOOL1, {def ? 1.0f : 0.0f});
  const Variant* v = find(key, Variant::BOOL1);
  return v ? v->boolAt(0) : def;
}

Vec2<float> Parms::getVec2f(uint16_t key, const Vec2<float>& def) const {
  note(key, Variant::FLOAT2, {def.x, def.y});
  const Variant* v = find(key, Variant::FLOAT2);
  return v ? Vec2<float>(v->floatAt(0), v->floatAt(1)) : def;
}

Color Parms::getColor(uint16_t key, const Color& def) const {
  note(key, Variant::FLOAT3, {def.r, def.g, def.b});
  const Variant* v = find(key, Variant::FLOAT3);
  return v ? Color(v->floatAt(0), v->floatAt(1), v->floatAt(2)) : def;
}

Vector3f Parms::getVector3f(uint16_t key, const Vector3f& def) const {
  note(key, Variant::FLOAT3, {def.x, def.y, def.z});
  const Variant* v = find(key, Variant::FLOAT3);
  return v ? Vector3f(v->floatAt(0), v->floatAt(1), v->floatAt(2)) : def;
}

AffineSpace3f Parms::getTransform(uint16_t key, const AffineSpace3f& def) const {
  note(key, Variant::TRANSFORM,
       {def.l.vx.x, def.l.vx.y, def.l.vx.z, def.l.vy.x, def.l.vy.y, def.l.vy.z, def.l.vz.x, def.l.vz.y, def.l.vz.z,
        def.p.x, def.p.y, def.p.z});
  const Variant* v = find(key, Variant::TRANSFORM);
  if (!v) return def;
  // The stored order is the x, y and z columns, then the translation: f[3] is l.vy.x and f[9] is
  // p.x.
  float f[12];
  for (int i = 0; i < 12; ++i) f[i] = v->floatAt(i);
  return AffineSpace3f::fromColumns(f);
}

SimdRef Parms::getImage(uint16_t key, const SimdRef& def) const {
  note(key, Variant::IMAGE);
  const Variant* v = find(key, Variant::IMAGE);
  return v ? v->object() : def;
}

SimdRef Parms::getTexture(uint16_t key, const SimdRef& def) const {
  note(key, Variant::TEXTURE);
  const Variant* v = find(key, Variant::TEXTURE);
  return v ? v->object() : def;
}

SimdRef Parms::getBackplate(uint16_t key, const SimdRef& def) const {
  note(key, Variant::BACKPLATE);
  const Variant* v = find(key, Variant::BACKPLATE);
  return v ? v->backplate() : def;
}

Ref<IESHelper> Parms::getIESData(uint16_t key, const Ref<IESHelper>& def) const {
  note(key, Variant::IES);
  const Variant* v = find(key, Variant::IES);
  return v ? v->ies() : def;
}

Variant Parms::getData(uint16_t key) const {
  // Logged as EMPTY because a value of any type is returned, arrays included.
  note(key, Variant::EMPTY);
  const auto it = values_.find(key);
  return it == values_.end() ? Variant() : it->second;
}

} // namespace zelvin
