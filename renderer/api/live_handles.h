#pragma once
// The handles the device has made and not yet destroyed. The host holds
// handles as bare pointers, so a stale or garbage pointer is told apart
// from a live handle by its value alone, never by reading through it.

#include <mutex>

namespace zelvin {
namespace live_handles {

void add(const void* handle);
void remove(const void* handle);
bool contains(const void* handle);

// Held while a handle is added or removed and while a parameter handle's
// kernel object is replaced: the operations that reach a renderer during a
// pass, without the device mutex, read the handle under it.
std::recursive_mutex& mutex();

} // namespace live_handles
} // namespace zelvin
