#pragma once
// The digest the tests that hold a tracer's frames to their bytes compare:
// FNV-1a over the frame's floats, written in hexadecimal.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace frame_digest {

inline uint64_t digest(const std::vector<float>& pixels) {
  uint64_t h = 0xcbf29ce484222325ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  for (size_t i = 0; i < pixels.size() * sizeof(float); ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

inline std::string hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
  return text;
}

} // namespace frame_digest
