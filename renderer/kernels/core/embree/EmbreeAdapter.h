#pragma once
// The kernels' calls into Embree 3, shaped as the Embree 2 calls they
// replace.
//
// Debian's Embree is built with ray masks on, while the kernels keep the
// path depth in RTCRay::mask: Embree always gets the mask 0xFFFFFFFF, and
// the filters see the caller's packet (its mask and time) through the
// extended intersect context. Ray ids carry the lane numbers.
//
// Filters are written as in Embree 2: filter(userPtr, ray, active) sees the
// candidate hit of each active lane in the packet (tfar, Ng, u, v, geomID,
// primID, instID) and rejects it by setting the lane's geomID to -1.
//
// Both calls hand each packet that reaches Embree to the packet recorder
// when one is set (PacketRecorder.h; off by default, for benchmarks).

#include <embree3/rtcore.h>

#include "core/embree/RTCRay.h"

ZELVIN_KERNEL_BEGIN

// Embree sees only the first member.
struct IntersectContext {
  RTCIntersectContext embree;
  const RTCRay* ray; // the caller's packet as it was passed in
};

// Closest hits of the valid lanes. Lanes that hit get tfar, Ng, u, v,
// geomID, primID and instID; the others keep every field. Lanes that Embree
// cannot trace (coordinates not finite, a NaN tnear or tfar) miss; a
// negative tnear counts as 0.
void rtcIntersect4(const vbool& valid, RTCScene scene, RTCRay& ray);

// Occlusion of the valid lanes: an occluded lane gets geomID 0 ("no longer
// negative"); all other fields, and the other lanes, stay as they were.
void rtcOccluded4(const vbool& valid, RTCScene scene, RTCRay& ray);

typedef void (*RayFilterFunc)(void* userPtr, RTCRay& ray, const vbool& active);

namespace embree_detail {
void runFilter(const RTCFilterFunctionNArguments* args, RayFilterFunc filter);
template <RayFilterFunc Filter>
void filterEntry(const RTCFilterFunctionNArguments* args) {
  runFilter(args, Filter);
}
void setGeometryFilters(RTCScene scene, unsigned geomID, void* userPtr, RTCFilterFunctionN intersect,
                        RTCFilterFunctionN occluded);
} // namespace embree_detail

// Sets geometry geomID's user data and its intersection and occlusion
// filters, e.g. installFilters<&Kind__IntersectionFilter,
// &Kind__OcclusionFilter>(scene->scene, id, scene), and commits the
// geometry. Embree 3 reads a scene's filter set-up when the scene is
// committed: commit the scene again (rtcCommitScene) after installing or
// clearing filters and before the next ray is traced.
template <RayFilterFunc Intersect, RayFilterFunc Occluded>
inline void installFilters(RTCScene scene, unsigned geomID, void* userPtr) {
  embree_detail::setGeometryFilters(scene, geomID, userPtr, &embree_detail::filterEntry<Intersect>,
                                    &embree_detail::filterEntry<Occluded>);
}

// User data and both filters back to null.
inline void clearFilters(RTCScene scene, unsigned geomID) {
  embree_detail::setGeometryFilters(scene, geomID, nullptr, nullptr, nullptr);
}

// The bounds of a committed scene, as Embree 2's rtcGetBounds gave them.
inline void rtcGetBounds(RTCScene scene, RTCBounds& bounds) { rtcGetSceneBounds(scene, &bounds); }

// Embree 3 has no debug hook; the passes still call it where they did.
inline void rtcDebug() {}

ZELVIN_KERNEL_END
