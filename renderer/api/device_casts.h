#pragma once
// Checks of the handles the host passes to the device: the handle must be
// of the class and kind the operation expects, else "invalid <name>
// handle".

#include "api/device.h"
#include "api/handle.h"
#include "api/scene_handle.h"

namespace zelvin {

// The live handle behind a host pointer, or null for null; any pointer the
// device did not hand out, or whose handle is gone, is "invalid handle".
_RTHandle* handleOf(Device::__RTHandle* handle);

template <typename Opaque>
Opaque* opaque(_RTHandle* handle) {
  return reinterpret_cast<Opaque*>(handle);
}

enum class ParameterKind { SHAPE, LIGHT, MATERIAL, CAMERA, TEXTURE, RENDERER, TONEMAPPER, SPHERICAL };

// A parameter handle of the kind (e.g. a light handle is no "shape").
SimdNormalHandle* castParameter(Device::__RTHandle* handle, const char* name, ParameterKind kind);
SimdConstHandle* castConstant(Device::__RTHandle* handle, const char* name, SimdConstHandle::Kind kind);
SceneHandle* castScene(Device::__RTHandle* handle);

// The kernel object of a committed handle; "<name> handle not committed"
// when there is none yet.
void* committedObject(const SimdNormalHandle* handle, const char* name);
void* committedScene(const SceneHandle* scene);

// The committed kernel object of a renderer handle, read by the operations
// that run beside a pass and so without the device mutex.
SimdRef rendererBesidePass(Device::__RTRenderer* renderer);

} // namespace zelvin
