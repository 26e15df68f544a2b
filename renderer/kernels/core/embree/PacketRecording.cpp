/*
 * Collects the packets the adapter traces and replays them straight through Embree. Construction
 * publishes the object in g_packetRecorder, render threads then append under the mutex, and stop
 * or destruction withdraws it. Counting and replaying read the vector without the lock, so they
 * belong after the recorded frames are done.
 */
#include "core/embree/PacketRecording.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstring>

ZELVIN_KERNEL_BEGIN

PacketRecording::PacketRecording() { g_packetRecorder.store(this); }

PacketRecording::~PacketRecording() { stop(); }

void PacketRecording::stop() {
  PacketRecorder* self = this;
  // Clears the pointer only while it still names this object, so stopping twice, or after a newer
  // recorder took over, changes nothing.
  g_packetRecorder.compare_exchange_strong(self, nullptr);
}

void PacketRecording::record(const TracedPacket& packet) {
  std::lock_guard<std::mutex> lock(mutex_);
  packets_.push_back(packet);
}

size_t PacketRecording::rays() const {
  size_t n = 0;
  // Valid entries are -1 or 0, hence the test against 0 rather than a sum: -1, 0, -1, -1 counts as
  // 3.
  for (const TracedPacket& p : packets_)
    for (int32_t lane : p.valid) n += lane != 0;
  return n;
}

void PacketRecording::replay(RTCScene scene) const {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, packets_.size(), 64), [&](const tbb::blocked_range<size_t>& r) {
    RTCRay caller;
    // Filters reached through this packet get only mask and time from the recording; its other
    // fields stay zero.
    std::memset(&caller, 0, sizeof caller);
    IntersectContext context;
    rtcInitIntersectContext(&context.embree);
    context.ray = &caller;
    for (size_t i = r.begin(); i != r.end(); ++i) {
      const TracedPacket& p = packets_[i];
      caller.mask = vint::load(p.mask);
      caller.time = vfloat::load(p.ray.time);
      if (p.occluded) {
        // Embree overwrites tfar, so it gets a copy and the recording can be replayed again.
        RTCRay4 ray = p.ray;
        ::rtcOccluded4(p.valid, scene, &context.embree, &ray);
      } else {
        RTCRayHit4 rayhit;
        rayhit.ray = p.ray;
        for (int k = 0; k < 4; ++k)
          rayhit.hit.geomID[k] = rayhit.hit.primID[k] = rayhit.hit.instID[0][k] = RTC_INVALID_GEOMETRY_ID;
        ::rtcIntersect4(p.valid, scene, &context.embree, &rayhit);
      }
    }
  });
}

ZELVIN_KERNEL_END
