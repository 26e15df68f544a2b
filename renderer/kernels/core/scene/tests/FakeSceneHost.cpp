// Built once (not per instruction set): the host's look-ups have C linkage.
#include "core/scene/tests/FakeSceneHost.h"

extern "C" void* DynamicSceneGetInstance(void* handle, int kind, int id) {
  auto* host = static_cast<FakeSceneHost*>(handle);
  const std::map<int, void*>* objects = kind == 0 ? &host->scenes : kind == 1 ? &host->instances : nullptr;
  if (!objects) return nullptr;
  const auto it = objects->find(id);
  return it == objects->end() ? nullptr : it->second;
}

extern "C" void DynamicSceneUpdateMaterial(void* handle, int id, void* material) {
  static_cast<FakeSceneHost*>(handle)->materialUpdates.emplace_back(id, material);
}
