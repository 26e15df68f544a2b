// Device operations on handles and their parameters.
#include "api/simd_device.h"

#include "api/device_casts.h"
#include "api/exception.h"
#include "api/render_gate.h"
#include "zelvin/keys.h"

namespace zelvin {
namespace {

// Keys that rtSetInt1 recognises when it is called with a null handle.
constexpr uint16_t kKeyServerID = key::RenderServerIndex, kKeyServerCount = key::RenderServerCount;

// The checks of every set operation: the handle, then the key.
_RTHandle* settable(Device::__RTHandle* handle, uint16_t key) {
  // The handle is tested first, so a call with a null handle and key 0 reports the handle.
  if (!handle) throw std::runtime_error("invalid handle");
  // Key 0 stands for no property and is refused before it reaches a handle.
  if (key == 0) throw std::runtime_error("invalid property");
  return handleOf(handle);
}

// N is deduced from the length of the array, so the setters need not pass a count: {x, y, z}
// becomes make(values, 3). F is one of the Variant factories bools, ints or floats, chosen to
// match the element type T.
template <typename T, typename F, int N>
void setValues(Device::__RTHandle* handle, uint16_t key, const T (&values)[N], F make) {
  settable(handle, key)->set(key, make(values, N));
}

} // namespace

// The count is changed under the mutex, so it cannot overlap another locked operation on the same
// handle.
void SimdDevice::rtIncRef(__RTHandle* handle) {
  Lock lock(mutex_);
  if (handle) handleOf(handle)->incRef();
}

// This may drop the last reference, so the caller must not use the handle afterwards unless it
// holds another one.
void SimdDevice::rtDecRef(__RTHandle* handle) {
  Lock lock(mutex_);
  if (handle) handleOf(handle)->decRef();
}

// The key is tested before the handle, the reverse of settable: a null handle with key 0 throws,
// while a null handle with a valid key does nothing.
void SimdDevice::rtUnSet(__RTHandle* handle, uint16_t key) {
  Lock lock(mutex_);
  if (key == 0) throw ZelvinException(ERROR_INVALID_PROPERTY, "invalid property");
  if (handle) handleOf(handle)->unset(key);
}

// The bool setters differ only in the length of the local array, from which setValues takes the
// component count.
void SimdDevice::rtSetBool1(__RTHandle* h, uint16_t key, bool x) {
  Lock lock(mutex_);
  const bool v[] = {x};
  setValues(h, key, v, &Variant::bools);
}
void SimdDevice::rtSetBool2(__RTHandle* h, uint16_t key, bool x, bool y) {
  Lock lock(mutex_);
  const bool v[] = {x, y};
  setValues(h, key, v, &Variant::bools);
}
void SimdDevice::rtSetBool3(__RTHandle* h, uint16_t key, bool x, bool y, bool z) {
  Lock lock(mutex_);
  const bool v[] = {x, y, z};
  setValues(h, key, v, &Variant::bools);
}
void SimdDevice::rtSetBool4(__RTHandle* h, uint16_t key, bool x, bool y, bool z, bool w) {
  Lock lock(mutex_);
  const bool v[] = {x, y, z, w};
  setValues(h, key, v, &Variant::bools);
}

// The key is checked here because the branch for a null handle returns before setValues could
// check it.
void SimdDevice::rtSetInt1(__RTHandle* h, uint16_t key, int x) {
  Lock lock(mutex_);
  if (key == 0) throw std::runtime_error("invalid property");
  if (!h) {
    // A null handle addresses the distributed-rendering settings.
    if (key == kKeyServerCount) {
      // The tiles divide by the count.
      if (x < 1) throw std::runtime_error("invalid server count");
      // The count is a global, not a parameter of some handle, so it needs no commit. A value of 1
      // is the smallest accepted; 0 or less has thrown above.
      g_serverCount = x;
    } else if (key == kKeyServerID) {
      g_serverID = x;
    }
    // Another key with a null handle is ignored without an error, whereas the setters that go
    // through settable throw for a null handle.
    return;
  }
  // One element makes N equal to 1, so a single value takes the same path as the longer forms.
  const int32_t v[] = {x};
  setValues(h, key, v, &Variant::ints);
}
void SimdDevice::rtSetInt2(__RTHandle* h, uint16_t key, int x, int y) {
  Lock lock(mutex_);
  const int32_t v[] = {x, y};
  setValues(h, key, v, &Variant::ints);
}
void SimdDevice::rtSetInt3(__RTHandle* h, uint16_t key, int x, int y, int z) {
  Lock lock(mutex_);
  const int32_t v[] = {x, y, z};
  setValues(h, key, v, &Variant::ints);
}
void SimdDevice::rtSetInt4(__RTHandle* h, uint16_t key, int x, int y, int z, int w) {
  Lock lock(mutex_);
  const int32_t v[] = {x, y, z, w};
  setValues(h, key, v, &Variant::ints);
}

void SimdDevice::rtSetFloat1(__RTHandle* h, uint16_t key, float x) {
  Lock lock(mutex_);
  const float v[] = {x};
  setValues(h, key, v, &Variant::floats);
}
void SimdDevice::rtSetFloat2(__RTHandle* h, uint16_t key, float x, float y) {
  Lock lock(mutex_);
  const float v[] = {x, y};
  setValues(h, key, v, &Variant::floats);
}
void SimdDevice::rtSetFloat3(__RTHandle* h, uint16_t key, float x, float y, float z) {
  Lock lock(mutex_);
  const float v[] = {x, y, z};
  setValues(h, key, v, &Variant::floats);
}
void SimdDevice::rtSetFloat4(__RTHandle* h, uint16_t key, float x, float y, float z, float w) {
  Lock lock(mutex_);
  const float v[] = {x, y, z, w};
  setValues(h, key, v, &Variant::floats);
}

// The data handle is cast before the target and key are checked, so if several arguments are bad
// the data is reported first.
void SimdDevice::rtSetArray(__RTHandle* h, uint16_t key, uint16_t type, __RTData* data, size_t count, size_t stride,
                            size_t offset) {
  Lock lock(mutex_);
  const auto* buffer = castHandle<ConstHandle<Data>>(handleOf(data), "data");
  _RTHandle* target = settable(h, key);
  // This range test bounds the subtraction below, so the computed element type cannot fall before
  // BOOL1.
  if (type < zelvin::data::Bool1 || type > zelvin::data::Float4)
    throw std::runtime_error(unknownTypeMessage("array", type));
  // The device's type codes and Variant's types have to run in the same order without gaps: type
  // Bool1 + 2 becomes BOOL1 + 2. Adding a type to one list alone would shift the ones after it.
  const Variant::Type element = Variant::Type(Variant::BOOL1 + (type - zelvin::data::Bool1));
  // Only size_t(-1) is replaced, by the size of one element; another stride, including 0, is kept
  // as given.
  if (stride == size_t(-1)) stride = Variant::elementBytes(element);
  target->set(key, Variant(buffer->object(), element, count, stride, offset));
}

// Null text is replaced by an empty string because std::string cannot be constructed from a null
// pointer.
void SimdDevice::rtSetString(__RTHandle* h, uint16_t key, const char* text) {
  Lock lock(mutex_);
  settable(h, key)->set(key, Variant(std::string(text ? text : "")));
}

void SimdDevice::rtSetImage(__RTHandle* h, uint16_t key, __RTImage* image) {
  Lock lock(mutex_);
  _RTHandle* target = settable(h, key);
  const SimdConstHandle* i = castConstant(image, "image", SimdConstHandle::IMAGE);
  // The handle can be of the right kind and still hold no image, so the object is tested
  // separately from the cast.
  if (!i->object()) throw std::runtime_error("invalid image value");
  target->set(key, Variant(Variant::IMAGE, i->object()));
}

void SimdDevice::rtSetTexture(__RTHandle* h, uint16_t key, __RTTexture* texture) {
  Lock lock(mutex_);
  _RTHandle* target = settable(h, key);
  const SimdNormalHandle* t = castParameter(texture, "texture", ParameterKind::TEXTURE);
  // The parameter receives the texture's current object, not its handle, so the texture should be
  // built before it is set here.
  target->set(key, Variant(Variant::TEXTURE, t->object()));
}

void SimdDevice::rtSetIESData(__RTHandle* h, uint16_t key, const Ref<IESHelper>& ies) {
  Lock lock(mutex_);
  settable(h, key)->set(key, Variant(ies));
}

void SimdDevice::rtSetSpherical(__RTHandle* h, uint16_t key, __RTBackplate* backplate) {
  Lock lock(mutex_);
  _RTHandle* target = settable(h, key);
  const SimdNormalHandle* b = castParameter(backplate, "spherical", ParameterKind::SPHERICAL);
  target->set(key, Variant(Variant::BACKPLATE, b->object()));
}

void SimdDevice::rtSetTransform(__RTHandle* h, uint16_t key, const float* transform) {
  Lock lock(mutex_);
  _RTHandle* target = settable(h, key);
  // Tested before Variant::transform is given the pointer to read from.
  if (!transform) throw std::runtime_error("invalid transform value");
  target->set(key, Variant::transform(transform));
}

void SimdDevice::rtClear(__RTHandle* h) {
  Lock lock(mutex_);
  if (!h) throw std::runtime_error("invalid handle");
  handleOf(h)->clear();
}

void SimdDevice::rtCommit(__RTHandle* h) {
  Lock lock(mutex_);
  if (!h) throw std::runtime_error("invalid handle");
  // Values set earlier take effect in the object through create, so a host sets its parameters
  // first and commits afterwards.
  handleOf(h)->create();
}

void SimdDevice::rtUpdate(__RTHandle* h, __RTScene* scene, uint32_t id) {
  Lock lock(mutex_);
  if (!h) throw std::runtime_error("invalid handle");
  if (!scene) {
    handleOf(h)->updateParms();
    return;
  }
  SceneHandle* s = castScene(scene);
  auto* parameters = dynamic_cast<SimdNormalHandle*>(handleOf(h));
  // A handle that is not a SimdNormalHandle has no parameters to pass to the scene's object, so
  // the call ends quietly.
  if (!parameters) return;
  // The scene's own copy of the primitive's light (or shape) changes.
  SimdRef object;
  // The role decides which lookup is used for id. For a role other than light or shape, object
  // stays null and nothing is updated.
  if (parameters->role() == SimdNormalHandle::ROLE_LIGHT) object = s->getLightPrimitive(id);
  else if (parameters->role() == SimdNormalHandle::ROLE_SHAPE) object = s->getShapePrimitive(id);
  if (object) parameters->updateParms(object);
}

} // namespace zelvin
