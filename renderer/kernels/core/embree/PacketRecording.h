#pragma once
// A recorder that keeps every packet of the frames traced while it is set,
// and traces them again through Embree's own rtcIntersect4/rtcOccluded4
// (the baseline of the renderer benchmarks).

#include <cstddef>
#include <mutex>
#include <vector>

#include "core/embree/EmbreeAdapter.h"
#include "core/embree/PacketRecorder.h"

ZELVIN_KERNEL_BEGIN

class PacketRecording : public PacketRecorder {
public:
  // Records until destroyed or stopped.
  PacketRecording();
  ~PacketRecording() override;
  PacketRecording(const PacketRecording&) = delete;
  PacketRecording& operator=(const PacketRecording&) = delete;

  void record(const TracedPacket& packet) override;
  void stop();

  const std::vector<TracedPacket>& packets() const { return packets_; }
  // Lanes handed to Embree over all packets.
  size_t rays() const;
  // Traces every packet again, spread over the task threads, each with the
  // context a kernel call gives it (filters included).
  void replay(RTCScene scene) const;

private:
  std::mutex mutex_;
  std::vector<TracedPacket> packets_;
};

ZELVIN_KERNEL_END
