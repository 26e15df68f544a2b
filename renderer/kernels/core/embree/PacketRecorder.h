#pragma once
// An off-by-default tap on the packets the kernels hand to Embree, so that
// benchmarks can replay a frame's traversal through Embree's own calls and
// tell the traversal's share of the frame time. Shared by both kernel
// builds (one inline variable). The adapter reads the pointer once per
// call: when off that is a load and a branch that always goes the same way,
// and the recorder only reads, so results do not change.

#include <embree3/rtcore.h>

#include <atomic>
#include <cstdint>

namespace zelvin {

struct TracedPacket {
  alignas(16) int32_t valid[4]; // the lanes handed to Embree (-1 on)
  RTCRay4 ray;                  // the rays as Embree got them
  // The caller's masks (path depths): with the rays' times all that filters
  // read of the caller's packet besides what Embree hands them.
  alignas(16) int32_t mask[4];
  bool occluded; // rtcOccluded4, else rtcIntersect4
};

class PacketRecorder {
public:
  virtual ~PacketRecorder() = default;
  // Called from any render thread, once per packet that reaches Embree.
  virtual void record(const TracedPacket& packet) = 0;
};

// Null: recording off.
inline std::atomic<PacketRecorder*> g_packetRecorder{nullptr};

} // namespace zelvin
