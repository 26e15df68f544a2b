#pragma once
// What the scenes use of the emitter material: the mesh emitter light that
// an emitting material makes for a primitive's shape. The emitter material
// defines it; until it is part of the build the declaration is weak and
// its address is null, so callers test it first (emitterAvailable).

#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct Material;

// The material's mesh emitter light: made for the given shape on the first
// call, the same light on every later call; the material keeps a reference.
__attribute__((weak)) AreaLight* Emitter__AddNewLight(Material* emitter, Shape* shape);

inline bool emitterAvailable() { return &Emitter__AddNewLight != nullptr; }

ZELVIN_KERNEL_END
