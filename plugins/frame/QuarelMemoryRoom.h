#pragma once
// How many more bytes this process can take before an allocation fails or
// the system starts to take memory back: the least of what the system has
// available (MemAvailable), what the process's control group still allows
// (memory.max less memory.current along the group's ancestors, or the
// memory controller's limit less its usage where groups are of the first kind) and what its
// address-space limit leaves (RLIMIT_AS less the address space it uses).
#include <cstdint>
#include <string>

namespace Quarel {

uint64_t QuarelMemoryRoom();

// The parts of it, for tests: each is UINT64_MAX where nothing limits it.
namespace memory_room {
uint64_t systemAvailable(const std::string& meminfoText);
// Room in a group from the texts of its limit ("max" or a number of bytes)
// and its usage files.
uint64_t groupRoom(const std::string& maxText, const std::string& currentText);
}  // namespace memory_room

}  // namespace Quarel
