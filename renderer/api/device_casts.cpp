/*
 * Turns the opaque pointers the host passes in into checked handle objects, throwing
 * std::runtime_error for an unfit one. A pointer goes through handleOf, which looks it up among
 * the live handles, then castHandle, which checks its C++ class, and for parameters and constants
 * a last test of the kind. The committed functions then take the kernel object out of a checked
 * handle.
 */
#include "api/device_casts.h"
#include "zelvin/keys.h"

namespace zelvin {
namespace {

bool accepts(ParameterKind kind, const SimdNormalHandle& h) {
  const uint16_t type = h.type();
  switch (kind) {
    case ParameterKind::SHAPE:
      return h.role() == SimdNormalHandle::ROLE_SHAPE;
    case ParameterKind::LIGHT:
      return h.role() == SimdNormalHandle::ROLE_LIGHT;
    case ParameterKind::MATERIAL:
      // The top bits of the code tell the family: 0x7012 & 0xf000 gives 0x7000 and passes, 0x5012
      // does not.
      return (type & 0xf000) == 0x7000;
    case ParameterKind::CAMERA:
      return (type & 0xf000) == 0x3000;
    case ParameterKind::TEXTURE:
      return (type & 0xf000) == 0x5000;
    case ParameterKind::RENDERER:
      return (type & 0xf000) == 0x9000;
    case ParameterKind::TONEMAPPER:
      return (type & 0xff00) == 0xa500;
    case ParameterKind::SPHERICAL:
      return type == zelvin::kind::SphericalBackplate;
  }
  return false;
}

[[noreturn]] void invalid(const char* name) { throw std::runtime_error(std::string("invalid ") + name + " handle"); }

} // namespace

_RTHandle* handleOf(Device::__RTHandle* handle) {
  // Null is let through; castHandle then fails on it with the named error.
  if (!handle) return nullptr;
  // Has to come before any dynamic_cast, which would read the object behind a dangling pointer.
  if (!live_handles::contains(handle)) throw std::runtime_error("invalid handle");
  return reinterpret_cast<_RTHandle*>(handle);
}

SimdNormalHandle* castParameter(Device::__RTHandle* handle, const char* name, ParameterKind kind) {
  SimdNormalHandle* h = castHandle<SimdNormalHandle>(handleOf(handle), name);
  if (!accepts(kind, *h)) invalid(name);
  return h;
}

SimdConstHandle* castConstant(Device::__RTHandle* handle, const char* name, SimdConstHandle::Kind kind) {
  SimdConstHandle* h = castHandle<SimdConstHandle>(handleOf(handle), name);
  if (h->kind() != kind) invalid(name);
  return h;
}

SceneHandle* castScene(Device::__RTHandle* handle) { return castHandle<SceneHandle>(handleOf(handle), "scene"); }

void* committedObject(const SimdNormalHandle* handle, const char* name) {
  if (!handle->object()) throw std::runtime_error(std::string(name) + " handle not committed");
  return handle->object().ptr();
}

void* committedScene(const SceneHandle* scene) {
  if (!scene->kernelScene()) throw std::runtime_error("scene handle not committed");
  return scene->kernelScene().ptr();
}

SimdRef rendererBesidePass(Device::__RTRenderer* renderer) {
  // Held until the returned SimdRef is built: replaceObject swaps under the same mutex, so a
  // commit cannot take the object away between the read and the new reference.
  const std::lock_guard<std::recursive_mutex> guard(live_handles::mutex());
  return SimdRef(committedObject(castParameter(renderer, "renderer", ParameterKind::RENDERER), "renderer"));
}

} // namespace zelvin
