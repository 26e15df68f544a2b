#pragma once
// Whether this build runs under AddressSanitizer, which reserves terabytes of
// shadow address space: an address-space limit (RLIMIT_AS) of a few gigabytes
// cannot hold such a process. And the address space a process has mapped,
// which such a limit counts.

#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace zelvin {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The process's mapped bytes (its VmSize), 0 where /proc cannot tell.
inline uint64_t mappedBytes() {
  unsigned long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
}

} // namespace zelvin
