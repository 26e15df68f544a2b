#pragma once
// The digest the tests that hold a tracer's frames to their bytes compare:
// FNV-1a over the frame's floats, written in hexadecimal; and the digest of
// Embree's answers to a fixed set of rays on this processor. Embree picks
// its kernels by processor (with fused multiply-adds where there are), and
// their hits may differ in the last bits, which a path tracer carries into
// whole pixels: recorded frames hold only where Embree answers as it did
// where they were recorded.

#include <embree3/rtcore.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace frame_digest {

inline uint64_t digest(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

inline uint64_t digest(const std::vector<float>& pixels) {
  return digest(pixels.data(), pixels.size() * sizeof(float));
}

// Tilted triangles hit by 4096 rays from pseudo-random points in pseudo-random
// directions: the digest of every hit's distance, coordinates, normal and
// ids. config as for rtcNewDevice.
inline uint64_t embreeHitsDigest(const char* config = nullptr) {
  RTCDevice device = rtcNewDevice(config);
  RTCScene scene = rtcNewScene(device);
  const float corners[] = {-3.1f, -2.7f, 1.3f,  2.9f,  -1.1f, 3.7f, -0.7f, 3.3f,  0.9f,
                           2.3f,  2.1f,  -1.9f, -2.9f, 1.7f,  2.6f, 1.3f,  -3.3f, -0.6f};
  RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  auto* v = static_cast<float*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 6));
  std::memcpy(v, corners, sizeof corners);
  auto* index = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), 2));
  const unsigned triangles[] = {0, 1, 2, 3, 4, 5};
  std::memcpy(index, triangles, sizeof triangles);
  rtcCommitGeometry(g);
  rtcAttachGeometry(scene, g);
  rtcReleaseGeometry(g);
  rtcCommitScene(scene);
  uint32_t state = 2463534242u;
  const auto next = [&] {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return float(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
  };
  uint64_t h = 0xcbf29ce484222325ull;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  for (int i = 0; i < 4096; ++i) {
    RTCRayHit r = {};
    r.ray.org_x = 4.0f * next(), r.ray.org_y = 4.0f * next(), r.ray.org_z = 8.0f * next();
    r.ray.dir_x = next(), r.ray.dir_y = next(), r.ray.dir_z = next();
    r.ray.tfar = 100.0f, r.ray.mask = ~0u;
    r.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene, &context, &r);
    if (r.hit.geomID == RTC_INVALID_GEOMETRY_ID) continue;
    const float answer[] = {r.ray.tfar, r.hit.u, r.hit.v, r.hit.Ng_x, r.hit.Ng_y, r.hit.Ng_z};
    h = digest(answer, sizeof answer, h);
    h = digest(&r.hit.primID, sizeof r.hit.primID, h);
  }
  rtcReleaseScene(scene);
  rtcReleaseDevice(device);
  return h;
}

// Embree's answers where the frames were recorded (its AVX2 kernels; its
// SSE2, SSE4.2 and AVX ones answer 0x56af0cf7e2c1a1f9).
constexpr uint64_t kRecordingEmbree = 0xa372093cf9c808e5ull;
constexpr const char* kNotAsRecorded =
    "Embree's hits on this processor differ from those where the frames were recorded";

inline bool embreeAnswersAsWhereRecorded() {
  static const bool same = embreeHitsDigest() == kRecordingEmbree;
  return same;
}

inline std::string hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
  return text;
}

} // namespace frame_digest
