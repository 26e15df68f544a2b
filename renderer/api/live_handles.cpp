#include "api/live_handles.h"

#include <unordered_set>

namespace zelvin {
namespace live_handles {
namespace {

struct Registry {
  std::recursive_mutex mutex;
  std::unordered_set<const void*> handles;
};

// Made on first use, so that handles made by other libraries' static
// initialisers find it.
Registry& registry() {
  static Registry r;
  return r;
}

} // namespace

std::recursive_mutex& mutex() { return registry().mutex; }

void add(const void* handle) {
  Registry& r = registry();
  const std::lock_guard<std::recursive_mutex> guard(r.mutex);
  r.handles.insert(handle);
}

void remove(const void* handle) {
  Registry& r = registry();
  const std::lock_guard<std::recursive_mutex> guard(r.mutex);
  r.handles.erase(handle);
}

bool contains(const void* handle) {
  Registry& r = registry();
  const std::lock_guard<std::recursive_mutex> guard(r.mutex);
  return r.handles.count(handle) != 0;
}

} // namespace live_handles
} // namespace zelvin
