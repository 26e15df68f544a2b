#pragma once
// Whether this build runs under AddressSanitizer, which reserves terabytes of
// shadow address space: an address-space limit (RLIMIT_AS) of a few gigabytes
// cannot hold such a process.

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

} // namespace zelvin
