/*
 * Traces the kernels' four-lane packets through Embree 3 and brings hits and filter callbacks back
 * into the caller's RTCRay. Each call copies the packet into Embree's structure, builds a Query
 * that drops the lanes Embree cannot take, hands the packet to a recorder if one is set, traces
 * it, and writes only to lanes that hit. During the trace runFilter reaches the caller's packet
 * through the context pointer and rebuilds a packet for the filter. The ray ids written by
 * toEmbreeRays tie the two halves together, as they name the lane of each candidate.
 */
#include "core/embree/EmbreeAdapter.h"

#include <cmath>
#include <cstring>

#include "core/embree/PacketRecorder.h"

ZELVIN_KERNEL_BEGIN

namespace {

int32_t* ints(unsigned int* p) { return reinterpret_cast<int32_t*>(p); }

// Debian's Embree asserts on rays it cannot trace (and aborts the process):
// coordinates that are not finite or beyond 1.844e18, a NaN distance, a
// negative near distance. Such lanes (a degenerate camera gives NaN
// directions) are not traced: they miss and are not occluded. A negative
// near distance starts the ray at its origin instead.
vbool traceable(const RTCRay& ray) {
  const vfloat large(1.844e18f);
  // A comparison with NaN is false, so this one test turns away NaN as well as infinite and
  // oversized coordinates.
  const vbool finite = (abs(ray.org.x) <= large) & (abs(ray.org.y) <= large) & (abs(ray.org.z) <= large) &
                       (abs(ray.dir.x) <= large) & (abs(ray.dir.y) <= large) & (abs(ray.dir.z) <= large);
  // Only NaN is refused here: a tfar of +infinity, the usual unbounded ray, passes.
  return finite & !isnan(ray.tnear) & !isnan(ray.tfar);
}

// The packet's rays as Embree 3 reads them: mask all ones, id = lane.
void toEmbreeRays(const RTCRay& ray, RTCRay4& out) {
  store(out.org_x, ray.org.x);
  store(out.org_y, ray.org.y);
  store(out.org_z, ray.org.z);
  store(out.tnear, max(ray.tnear, vfloat(0.0f)));
  store(out.dir_x, ray.dir.x);
  store(out.dir_y, ray.dir.y);
  store(out.dir_z, ray.dir.z);
  store(out.time, ray.time);
  store(out.tfar, ray.tfar);
  store(ints(out.mask), vint(-1));
  // runFilter relies on these ids: the position of a ray in a filter call need not be its lane.
  store(ints(out.id), vint::laneIndex());
  store(ints(out.flags), vint(0));
}

// The lane mask and context for one Embree call. The context keeps a pointer to the caller's
// packet, not a copy, so a Query must not outlive that packet.
struct Query {
  alignas(16) int32_t valid[4];
  IntersectContext context;

  Query(const vbool& lanes, const RTCRay& ray) {
    // Embree wants -1 for a lane to trace and 0 for one to skip. With lanes 0 to 2 requested and a
    // NaN direction in lane 1, this stores -1, 0, -1, 0.
    store(valid, vint((lanes & traceable(ray)).asInt()));
    rtcInitIntersectContext(&context.embree);
    context.ray = &ray;
  }

  // The lanes handed to Embree.
  vbool traced() const { return vbool(vint::load(valid).m); }
};

// Out of line: only benchmarks record, and the traced path stays small.
__attribute__((noinline, cold)) void recordPacket(PacketRecorder& recorder, const Query& query, const RTCRay4& rays,
                                                  bool occluded) {
  TracedPacket packet;
  // The packet stores the reduced mask, not the one the caller passed, so a replay traces the same
  // lanes.
  std::memcpy(packet.valid, query.valid, sizeof packet.valid);
  packet.ray = rays;
  store(packet.mask, query.context.ray->mask);
  packet.occluded = occluded;
  recorder.record(packet);
}

} // namespace

void rtcIntersect4(const vbool& valid, RTCScene scene, RTCRay& ray) {
  RTCRayHit4 rayhit;
  toEmbreeRays(ray, rayhit.ray);
  // Embree writes hit fields only for lanes that hit, so the ids must start out invalid for a miss
  // to be told apart afterwards.
  store(ints(rayhit.hit.geomID), vint(int32_t(RTC_INVALID_GEOMETRY_ID)));
  store(ints(rayhit.hit.primID), vint(int32_t(RTC_INVALID_GEOMETRY_ID)));
  store(ints(rayhit.hit.instID[0]), vint(int32_t(RTC_INVALID_GEOMETRY_ID)));
  Query query(valid, ray);
  // With no lane left there is nothing to trace or record, and the caller's packet stays
  // untouched.
  if (none(query.traced())) return;
  // Recording has to come before the trace, because Embree shortens tfar in the same structure
  // when it finds a hit.
  if (PacketRecorder* recorder = g_packetRecorder.load(std::memory_order_relaxed))
    recordPacket(*recorder, query, rayhit.ray, false);
  ::rtcIntersect4(query.valid, scene, &query.context.embree, &rayhit);

  const vint geomID = vint::load(ints(rayhit.hit.geomID));
  // The invalid id is all ones, so it compares as -1 in signed lanes. This mask guards every write
  // below, which is how lanes that miss keep their old fields.
  const vbool hit = query.traced() & (geomID != vint(int32_t(RTC_INVALID_GEOMETRY_ID)));
  maskedAssign(hit, ray.tfar, vfloat::load(rayhit.ray.tfar));
  maskedAssign(hit, ray.Ng,
               vvec3f(vfloat::load(rayhit.hit.Ng_x), vfloat::load(rayhit.hit.Ng_y), vfloat::load(rayhit.hit.Ng_z)));
  maskedAssign(hit, ray.u, vfloat::load(rayhit.hit.u));
  maskedAssign(hit, ray.v, vfloat::load(rayhit.hit.v));
  maskedAssign(hit, ray.geomID, geomID);
  maskedAssign(hit, ray.primID, vint::load(ints(rayhit.hit.primID)));
  maskedAssign(hit, ray.instID, vint::load(ints(rayhit.hit.instID[0])));
}

void rtcOccluded4(const vbool& valid, RTCScene scene, RTCRay& ray) {
  RTCRay4 shadow;
  toEmbreeRays(ray, shadow);
  Query query(valid, ray);
  if (none(query.traced())) return;
  if (PacketRecorder* recorder = g_packetRecorder.load(std::memory_order_relaxed))
    recordPacket(*recorder, query, shadow, true);
  ::rtcOccluded4(query.valid, scene, &query.context.embree, &shadow);

  // Embree 3 marks an occluded ray with tfar = -inf.
  const vfloat minusInf(-INFINITY);
  // A lane that came in with tfar = -inf would look occluded without having been hit, so the last
  // test leaves it out. A lane going from 10 to -inf counts; one that was -inf all along does not.
  const vbool occluded = query.traced() & (vfloat::load(shadow.tfar) == minusInf) & (ray.tfar != minusInf);
  maskedAssign(occluded, ray.geomID, vint(0));
}

namespace embree_detail {

// Bridges an Embree 3 filter call to a filter of the Embree 2 form. It scatters the candidates
// into a copy of the caller's packet, runs the filter once for all of them, then turns each
// negative geomID into a cleared valid entry.
void runFilter(const RTCFilterFunctionNArguments* args, RayFilterFunc filter) {
  // The cast back works because the Embree context is the first member of IntersectContext and
  // both adapter calls pass that member's address.
  const auto* context = reinterpret_cast<const IntersectContext*>(args->context);
  // Working on a copy keeps candidates out of the caller's packet, while mask and time still hold
  // the caller's values. Of what the filter writes to it, only the sign of geomID is read back.
  RTCRay ray = *context->ray;
  RTCRayN* rays = args->ray;
  RTCHitN* hits = args->hit;
  const unsigned n = args->N;

  // Each candidate goes to the lane its ray came from.
  alignas(16) int32_t active[4] = {0, 0, 0, 0};
  for (unsigned k = 0; k < n; ++k) {
    if (!args->valid[k]) continue;
    // If Embree passes a single ray with id 2, then n is 1 and k is 0, yet the candidate belongs
    // in lane 2.
    const int lane = int(RTCRayN_id(rays, n, k) & 3u);
    active[lane] = -1;
    ray.org.x[lane] = RTCRayN_org_x(rays, n, k);
    ray.org.y[lane] = RTCRayN_org_y(rays, n, k);
    ray.org.z[lane] = RTCRayN_org_z(rays, n, k);
    ray.dir.x[lane] = RTCRayN_dir_x(rays, n, k);
    ray.dir.y[lane] = RTCRayN_dir_y(rays, n, k);
    ray.dir.z[lane] = RTCRayN_dir_z(rays, n, k);
    ray.tnear[lane] = RTCRayN_tnear(rays, n, k);
    // In a filter call tfar holds the distance of the candidate hit, not the caller's limit.
    ray.tfar[lane] = RTCRayN_tfar(rays, n, k);
    ray.Ng.x[lane] = RTCHitN_Ng_x(hits, n, k);
    ray.Ng.y[lane] = RTCHitN_Ng_y(hits, n, k);
    ray.Ng.z[lane] = RTCHitN_Ng_z(hits, n, k);
    ray.u[lane] = RTCHitN_u(hits, n, k);
    ray.v[lane] = RTCHitN_v(hits, n, k);
    ray.geomID[lane] = int32_t(RTCHitN_geomID(hits, n, k));
    ray.primID[lane] = int32_t(RTCHitN_primID(hits, n, k));
    ray.instID[lane] = int32_t(RTCHitN_instID(hits, n, k, 0));
  }
  const vbool lanes(vint::load(active).m);
  if (none(lanes)) return;

  filter(args->geometryUserPtr, ray, lanes);

  for (unsigned k = 0; k < n; ++k) {
    // Entries that were not valid must be skipped: their lanes still hold the caller's geomID,
    // which may well be negative.
    if (!args->valid[k]) continue;
    const int lane = int(RTCRayN_id(rays, n, k) & 3u);
    if (ray.geomID[lane] < 0) args->valid[k] = 0;
  }
}

void setGeometryFilters(RTCScene scene, unsigned geomID, void* userPtr, RTCFilterFunctionN intersect,
                        RTCFilterFunctionN occluded) {
  RTCGeometry geometry = rtcGetGeometry(scene, geomID);
  // An id without a geometry in the scene is passed over silently.
  if (!geometry) return;
  rtcSetGeometryUserData(geometry, userPtr);
  rtcSetGeometryIntersectFilterFunction(geometry, intersect);
  rtcSetGeometryOccludedFilterFunction(geometry, occluded);
  // Embree takes up changes to a geometry only once it is committed.
  rtcCommitGeometry(geometry);
}

} // namespace embree_detail

ZELVIN_KERNEL_END
