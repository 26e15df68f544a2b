#include "api/live_handles.h"

#include <unordered_set>

namespace zelvin {
namespace live_handles {
namespace {

// Never destroyed: a handle may still go during the program's exit.
std::unordered_set<const void*>& handles() {
  static auto* set = new std::unordered_set<const void*>();
  return *set;
}

} // namespace

std::recursive_mutex& mutex() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

void add(const void* handle) {
  const std::lock_guard<std::recursive_mutex> guard(mutex());
  handles().insert(handle);
}

void remove(const void* handle) {
  const std::lock_guard<std::recursive_mutex> guard(mutex());
  handles().erase(handle);
}

bool contains(const void* handle) {
  const std::lock_guard<std::recursive_mutex> guard(mutex());
  return handles().count(handle) != 0;
}

} // namespace live_handles
} // namespace zelvin
