// zelvin_renderer_debug_benchmark: the debug renderer's frame against the
// bare Embree traversal of its rays.
//
//   BM_DebugRendererFrame/<level>  one pass: camera rays, rtcIntersect4,
//       frame-buffer writes, on the tile tasks (level 0 SSE2, 1 SSE4.1)
//   BM_Embree4Rays/<level>         rtcIntersect4 alone on the same rays,
//       packets spread over the same number of threads
// Both report rays per second; their ratio is the frame loop's overhead.

#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cameras/Camera.h"
#include "cameras/CameraExports.h"
#include "core/RefCountExports.h"
#include "core/frame/FrameExports.h"
#include "core/renderer/RendererExports.h"
#include "core/scene/Scene.h"
#include "core/simd/simd.h"
#include "../common/CameraRayPackets.h"
#include "../common/KernelSceneEntries.h"
#include "../common/SphereMesh.h"

extern "C" {
int g_serverID = 0;
int g_serverCount = 1;
}

namespace zelvin {
void forceKernelLevel(int level);
void* kernelAlloc(std::size_t bytes);
} // namespace zelvin

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kRings = 256, kSegments = 256; // 2 * 256 * 255 = 130560 triangles

// Every kernel object made with the given build forced, released at the end.
class Setup {
public:
  // The level is forced before anything is made, so every object below comes from that build.
  // Objects are then made in the order they need each other: mesh, Embree scene, instance, flat
  // scene, and last the camera, chain and renderer.
  explicit Setup(int level) {
    zelvin::forceKernelLevel(level);
    device_ = rtcNewDevice(nullptr);
    RTCScene scene = rtcNewScene(device_);
    std::vector<float> positions;
    std::vector<int32_t> indices;
    sphereMesh(kRings, kSegments, positions, indices);
    // Four ints per triangle and, below, four floats per vertex, hence both divisions by 4.
    triangles = long(indices.size() / 4);
    void* mesh = TriangleMesh__new(positions.data(), nullptr, nullptr, nullptr, int(positions.size() / 4),
                                   indices.data(), int(triangles));
    float lower[3], upper[3];
    const uint32_t id = Shape__add(scene, mesh, lower, upper);
    // Embree needs the commit after the last geometry is added and before the first ray is traced.
    rtcCommitScene(scene);
    void** instances = static_cast<void**>(zelvin::kernelAlloc(sizeof(void*)));
    instances[0] = Instance__new(mesh, nullptr, nullptr, id);
    RefCount__incref(instances[0]);
    scene_ = hold(FlatScene__new(scene, 0, nullptr, nullptr, 0, nullptr, 0, nullptr, 1, instances));
    // Gives up the local reference only. embreeScene() reads the same handle later, so the flat
    // scene has to keep it alive.
    rtcReleaseScene(scene);

    const float up[3] = {0, 1, 0}, to[3] = {0, 0, 0}, from[3] = {0, 0.3f, 2.6f};
    const float distance = 2.6f, aspect = float(kWidth) / kHeight, fov = 45, lens = 0;
    camera_ = hold(PinHoleCamera__new(up, to, from, &distance, &aspect, &fov, &lens));
    chain_ = hold(SwapChainRGBA8__new(kWidth, kHeight, 1, nullptr));
    const int depth = 1, spp = 1;
    renderer_ = hold(DebugRenderer__new(&depth, &spp));
  }
  ~Setup() {
    // Released in the reverse of the order they were made, with the device after all of them. Only
    // then is the forced level lifted.
    for (void* object : {renderer_, chain_, camera_, scene_}) RefCount__decref(object);
    rtcReleaseDevice(device_);
    zelvin::forceKernelLevel(-1);
  }
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;

  // Accumulation is off and the pass number stays 1, so every iteration renders a first pass and
  // the cost does not drift.
  void renderPass() { Renderer__renderFrame(renderer_, camera_, scene_, nullptr, chain_, 0, 0, 1); }
  void* camera() const { return camera_; }
  // Reads the field through this file's own build of Scene whichever level made the object, so the
  // field must have the same place in both builds.
  RTCScene embreeScene() const { return static_cast<zelvin::ZELVIN_ISA::Scene*>(scene_)->scene; }

  long triangles = 0;

private:
  static void* hold(void* object) {
    RefCount__incref(object);
    return object;
  }
  RTCDevice device_;
  void *scene_, *camera_, *chain_, *renderer_;
};

void BM_DebugRendererFrame(benchmark::State& state) {
  Setup setup(int(state.range(0)));
  for (auto _ : state) setup.renderPass();
  state.counters["triangles"] = double(setup.triangles);
  // A constant 1920 x 1080 = 2073600 rays per iteration. This counter kind multiplies by the
  // iterations and divides by the time.
  state.counters["rays"] = benchmark::Counter(double(kWidth) * kHeight, benchmark::Counter::kIsIterationInvariantRate);
}
// The work is spread over several threads, so the rates are taken from wall time and not from the
// main thread's CPU time.
BENCHMARK(BM_DebugRendererFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Embree4Rays(benchmark::State& state) {
  Setup setup(int(state.range(0)));
  const std::vector<RTCRayHit4> rays = cameraRays(setup.camera(), kWidth, kHeight);
  // Tracing writes the hit and a shorter tfar into the packet. Each iteration therefore traces a
  // fresh copy, and the copying is part of the measured time.
  std::vector<RTCRayHit4> work(rays.size());
  const RTCScene scene = setup.embreeScene();
  for (auto _ : state) {
    // Ranges of 256 packets or fewer are not split further, which keeps the scheduling cost small
    // beside the tracing.
    tbb::parallel_for(tbb::blocked_range<size_t>(0, rays.size(), 256), [&](const tbb::blocked_range<size_t>& r) {
      // -1 switches a lane on, and Embree requires 16-byte alignment for this mask.
      alignas(16) const int valid[4] = {-1, -1, -1, -1};
      RTCIntersectContext context;
      rtcInitIntersectContext(&context);
      for (size_t i = r.begin(); i != r.end(); ++i) {
        work[i] = rays[i];
        rtcIntersect4(valid, scene, &context, &work[i]);
      }
    });
  }
  state.counters["rays"] = benchmark::Counter(double(kWidth) * kHeight, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Embree4Rays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
