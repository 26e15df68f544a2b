// Plays the desktop host's part for the ray-kernel library: builds a small
// Embree scene, asks for its bounding sphere and sets the worker priority.
#include "QuarelToolOptions.h"
#include "raykernels/rtcore_additions.h"
#include "raykernels/task_scheduler.h"

#include <cstdio>

namespace {

// Adds an axis-aligned box to the scene as one triangle geometry with 8 shared corners and 12
// triangles. main creates the device and scene, adds two overlapping boxes and commits the scene
// before it asks for the bounding sphere. It tries the worker priority once before the scene
// exists and once after the build, because the answer depends on whether a scheduler is running.
void addBox(RTCDevice device, RTCScene scene, float x0, float y0, float z0, float x1, float y1, float z1) {
  RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  // The geometry owns this buffer, so it is filled in place and never freed here.
  auto* v = static_cast<float*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 8));
  for (int i = 0; i < 8; ++i) {
    // The bits of the corner number pick the side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // is binary 101 and lies at (x1, y0, z1).
    v[3 * i + 0] = (i & 1) ? x1 : x0;
    v[3 * i + 1] = (i & 2) ? y1 : y0;
    v[3 * i + 2] = (i & 4) ? z1 : z0;
  }
  // Two triangles per side, in the order z0, z1, y0, y1, x0, x1. The indices rely on the corner
  // numbering above: 0 to 3 have bit 2 clear and so form the z0 side. By the right-hand rule the
  // windings all point into the box.
  static const unsigned faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                        {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
  auto* idx = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), 12));
  for (int f = 0; f < 12; ++f)
    for (int k = 0; k < 3; ++k) idx[3 * f + k] = faces[f][k];
  // The commit comes after both buffers are filled, as Embree takes in their contents at this
  // point.
  rtcCommitGeometry(g);
  rtcAttachGeometry(scene, g);
  // Attaching gave the scene a reference of its own, so the geometry lives on after this one is
  // dropped.
  rtcReleaseGeometry(g);
}

} // namespace

const char* const kUsage =
    "usage: raykernels_demo\n"
    "  Builds a small Embree scene, prints its bounding sphere and sets the worker priority.\n";

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage);
  if (optionStatus >= 0) return optionStatus;
  RTCDevice device = rtcNewDevice(nullptr);
  if (!device) {
    std::fprintf(stderr, "raykernels_demo: cannot create the Embree device\n");
    return 1;
  }
  std::printf("priority before the scheduler started: %s\n", rtcThreadPriority(0) ? "taken" : "no scheduler");

  RTCScene scene = rtcNewScene(device);
  addBox(device, scene, 0, 0, 0, 2, 4, 4);
  // Overlaps the first box between 0 and 0.5 on each axis and moves the lower bound to -1, so the
  // whole measures 3 by 5 by 5.
  addBox(device, scene, -1, -1, -1, 0.5f, 0.5f, 0.5f);
  // Attached geometry takes effect with this commit, and the bounds are known only after it.
  rtcCommitScene(scene);

  RTCBoundingSphere sphere;
  rtcBoundingSphere(scene, &sphere);
  std::printf("two boxes spanning (-1,-1,-1)..(2,4,4)\n");
  std::printf("bounding sphere: centre (%g, %g, %g), radius %g, inverse area %g\n", sphere.centerX, sphere.centerY,
              sphere.centerZ, sphere.radius, sphere.invArea);
  // Embree builds small scenes on the calling thread, so the scheduler may
  // not have started any worker yet.
  const bool taken = rtcThreadPriority(0);
  // The instance may be null, which is reported as a normal outcome and leaves the exit status at
  // 0.
  if (embree::TaskSchedulerTBB* scheduler = embree::TaskSchedulerTBB::instance())
    std::printf("worker priority 0: %s by %zu worker threads\n", taken ? "taken" : "refused", scheduler->threadCount());
  else std::printf("worker priority 0: no worker thread has started yet\n");

  rtcReleaseScene(scene);
  rtcReleaseDevice(device);
  return 0;
}
