// zelvin_renderer_fast_element_benchmark: passes of the fast path tracer
// and of the element tracer against the bare Embree traversal of their
// camera rays.
//
//   BM_FastPathTracerPass/<level>        one pass, 1 sample per pixel
//   BM_ElementTracerPass/<mode>/<level>  one pass of element mode 0, 4 or 8
//   BM_Embree4CameraRays/<level>         rtcIntersect4 alone on the camera rays
// Each reports rays per second from the pass's own ray count (the camera
// rays for the baseline); level 0 is SSE2, 1 SSE4.1. The passes also report
// "embree/pass": the time of one pass's packets (recorded once) traced
// again through Embree's own rtcIntersect4/rtcOccluded4, over the pass time.

#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "cameras/Camera.h"
#include "cameras/CameraExports.h"
#include "core/RefCountExports.h"
#include "core/embree/PacketRecording.h"
#include "core/frame/FrameExports.h"
#include "core/renderer/Renderer.h"
#include "core/renderer/RendererExports.h"
#include "core/scene/Scene.h"
#include "core/simd/simd.h"
#include "../common/CameraRayPackets.h"
#include "../common/KernelSceneEntries.h"
#include "../common/SphereMesh.h"

extern "C" {
int g_serverID = 0;
int g_serverCount = 1;
void* Matte__new(const float* colour, void* texture, const float* offset, const float* scale, float roughness);
void* PointLight__new(const float* position, const float* intensity);
void* FastPathTracer__new(const int* depth, const float* minContribution, const float* epsilon, const int* samples,
                          const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,
                          void* image, void* backplate, void* groundMaterial, const float* cropStart,
                          const float* cropEnd);
void* ElementTracer__new(const int* depth, const float* minContribution, const float* epsilon, const float* depthScale,
                         const int* mode, void* image, const float* nearDistance);
}

namespace zelvin {
void forceKernelLevel(int level);
void* kernelAlloc(std::size_t bytes);
} // namespace zelvin

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kRings = 256, kSegments = 256;

// Takes a reference and hands back the same pointer, so it can wrap a constructor call. Each use
// on a member is matched by a decref in ~Setup.
void* hold(void* object) {
  RefCount__incref(object);
  return object;
}

// A matte sphere on a matte floor under a point light, a pinhole camera
// and a float chain, made with the given build forced.
class Setup {
public:
  explicit Setup(int level) {
    zelvin::forceKernelLevel(level);
    device_ = rtcNewDevice(nullptr);
    RTCScene scene = rtcNewScene(device_);
    const float grey[3] = {0.7f, 0.7f, 0.7f}, zero[2] = {0, 0}, one[2] = {1, 1};
    // Has to exist before the addMesh calls below, which read matte_ for the instances.
    matte_ = hold(Matte__new(grey, nullptr, zero, one, 0.0f));
    std::vector<float> sphere;
    std::vector<int32_t> sphereTriangles;
    sphereMesh(kRings, kSegments, sphere, sphereTriangles);
    // A 10 x 10 square at y = -1, four floats per vertex with the last one unused as a coordinate.
    // The corner order 0, 2, 1 and 0, 3, 2 makes both triangles' normals point up, towards the
    // light at y = 4.
    const std::vector<float> floor = {-5, -1, -5, 0, 5, -1, -5, 0, 5, -1, 5, 0, -5, -1, 5, 0};
    const std::vector<int32_t> floorTriangles = {0, 2, 1, 0, 0, 3, 2, 0};
    void** instances = static_cast<void**>(zelvin::kernelAlloc(2 * sizeof(void*)));
    // addMesh writes the new instance straight into the array slot, so both slots are filled
    // before the array goes to FlatScene__new.
    addMesh(scene, sphere, sphereTriangles, instances[0]);
    addMesh(scene, floor, floorTriangles, instances[1]);
    rtcCommitScene(scene);
    const float position[3] = {2, 4, 3}, intensity[3] = {30, 30, 30};
    void** lights = static_cast<void**>(zelvin::kernelAlloc(sizeof(void*)));
    lights[0] = hold(PointLight__new(position, intensity));
    scene_ = hold(FlatScene__new(scene, 0, nullptr, nullptr, 1, lights, 0, nullptr, 2, instances));
    // The flat scene must hold the Embree scene from here on, because embreeScene() hands it out
    // for the replays and the baseline.
    rtcReleaseScene(scene);
    const float up[3] = {0, 1, 0}, to[3] = {0, 0, 0}, from[3] = {0, 0.3f, 3.2f};
    const float distance = 3.2f, aspect = float(kWidth) / kHeight, fov = 45, lens = 0;
    camera_ = hold(PinHoleCamera__new(up, to, from, &distance, &aspect, &fov, &lens));
    chain_ = hold(SwapChainRGBFloat32__new(kWidth, kHeight, 1, nullptr));
  }
  ~Setup() {
    for (void* object : {renderer_, chain_, camera_, scene_, matte_})
      if (object) RefCount__decref(object);
    rtcReleaseDevice(device_);
    zelvin::forceKernelLevel(-1);
  }
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;

  // Makes the renderer that pass() uses. Call either this or elementTracer() once, before the
  // first pass; until then renderer_ is null.
  void fastPathTracer() {
    const int depth = 10, samples = 1, filter = 0x2002;
    // The epsilon is 2^-18, about 3.8e-6.
    const float minContribution = 0.01f, epsilon = 1.0f / 262144.0f, crop[2] = {0, 0};
    const bool off = false, on = true;
    renderer_ = hold(FastPathTracer__new(&depth, &minContribution, &epsilon, &samples, &filter, &off, &on, &off,
                                         nullptr, nullptr, nullptr, crop, crop));
  }
  // The mode is one of the benchmark's own arguments; all other settings are the same for every
  // mode, so the runs differ in nothing else.
  void elementTracer(int mode) {
    const int depth = 10;
    const float minContribution = 0.01f, epsilon = 1.0f / 262144.0f, scale = 0.2f, nearDistance = 2.0f;
    renderer_ = hold(ElementTracer__new(&depth, &minContribution, &epsilon, &scale, &mode, nullptr, &nearDistance));
  }
  // One accumulating pass; its ray count.
  uint32_t pass() {
    // Calls the renderer's own renderFrame because its return value is the ray count that the
    // reports need. The last argument is false while iteration is 0, so the first pass starts the
    // image and later ones accumulate onto it.
    auto* r = static_cast<zelvin::ZELVIN_ISA::Renderer*>(renderer_);
    return r->renderFrame(r, static_cast<zelvin::ZELVIN_ISA::Camera*>(camera_),
                          static_cast<zelvin::ZELVIN_ISA::Scene*>(scene_), nullptr,
                          static_cast<zelvin::ZELVIN_ISA::SwapChain*>(chain_), r->iteration > 0);
  }
  void* camera() const { return camera_; }
  RTCScene embreeScene() const { return static_cast<zelvin::ZELVIN_ISA::Scene*>(scene_)->scene; }

private:
  // Turns one vertex and index list into a mesh in the Embree scene and an instance of it. It must
  // run before rtcCommitScene and after matte_ is made.
  void addMesh(RTCScene scene, const std::vector<float>& positions, const std::vector<int32_t>& triangles,
               void*& instance) {
    void* mesh = TriangleMesh__new(positions.data(), nullptr, nullptr, nullptr, int(positions.size() / 4),
                                   triangles.data(), int(triangles.size() / 4));
    float lower[3], upper[3];
    const uint32_t id = Shape__add(scene, mesh, lower, upper);
    // The reference taken here belongs to the array slot. ~Setup does not release the instances
    // one by one.
    instance = hold(Instance__new(mesh, matte_, nullptr, id));
  }
  RTCDevice device_;
  // All start as null so that ~Setup can skip what was never made: BM_Embree4CameraRays has no
  // renderer.
  void *scene_ = nullptr, *camera_ = nullptr, *chain_ = nullptr, *renderer_ = nullptr, *matte_ = nullptr;
};

void reportRays(benchmark::State& state, uint64_t rays, uint64_t passes) {
  // The total over all passes, which the library divides by the measured wall time.
  state.counters["rays"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
  // Average over passes and pixels. Two passes with 12441600 rays together make 6220800 per pass,
  // and over 2073600 pixels that is 3 rays per pixel.
  state.counters["rays/pixel"] = double(rays) / double(passes) / (double(kWidth) * kHeight);
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Timed passes, then one recorded pass replayed against the mean pass time.
void timePasses(benchmark::State& state, Setup& setup) {
  uint64_t rays = 0, passes = 0;
  double passSeconds = 0;
  for (auto _ : state) {
    // Each pass is also timed by hand, since the ratio at the end needs the mean pass time in
    // seconds.
    const Clock::time_point start = Clock::now();
    rays += setup.pass(), ++passes;
    passSeconds += seconds(start);
  }
  reportRays(state, rays, passes);

  // Recording starts only after the timed loop, so its cost is in neither the pass times nor the
  // ray counts. It covers the single pass between here and stop().
  zelvin::sse2::PacketRecording recording;
  setup.pass();
  recording.stop();
  recording.replay(setup.embreeScene()); // pages the packets in
  // The mean of three replays steadies the figure. The untimed replay before them takes the cost
  // of first touching the recorded memory.
  const int replays = 3;
  const Clock::time_point start = Clock::now();
  for (int k = 0; k < replays; ++k) recording.replay(setup.embreeScene());
  // Mean replay time over mean pass time. Three replays in 0.3 s are 0.1 s each; against passes of
  // 0.2 s the counter shows 0.5, so bare traversal would need half the time of a pass.
  state.counters["embree/pass"] = seconds(start) / replays / (passSeconds / double(passes));
}

void BM_FastPathTracerPass(benchmark::State& state) {
  Setup setup(int(state.range(0)));
  // The renderer has to be made before timePasses, whose first act is a pass. Set-up stays outside
  // the timed loop.
  setup.fastPathTracer();
  timePasses(state, setup);
}
BENCHMARK(BM_FastPathTracerPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ElementTracerPass(benchmark::State& state) {
  // The arguments come as mode first and level second, so the level is range(1) here but range(0)
  // in the other benchmarks.
  Setup setup(int(state.range(1)));
  setup.elementTracer(int(state.range(0)));
  timePasses(state, setup);
}
// Every mode with every level, six runs in all.
BENCHMARK(BM_ElementTracerPass)->ArgsProduct({{0, 4, 8}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Embree4CameraRays(benchmark::State& state) {
  Setup setup(int(state.range(0)));
  // The rays are generated once, before timing, from the same camera that the tracers use, and are
  // kept unchanged as the master copy.
  const std::vector<RTCRayHit4> rays = cameraRays(setup.camera(), kWidth, kHeight);
  std::vector<RTCRayHit4> work(rays.size());
  const RTCScene scene = setup.embreeScene();
  uint64_t traced = 0;
  for (auto _ : state) {
    tbb::parallel_for(tbb::blocked_range<size_t>(0, rays.size(), 256), [&](const tbb::blocked_range<size_t>& r) {
      alignas(16) const int valid[4] = {-1, -1, -1, -1};
      RTCIntersectContext context;
      rtcInitIntersectContext(&context);
      for (size_t i = r.begin(); i != r.end(); ++i) {
        // Restores the packet before tracing, as the last iteration left its hit and shortened
        // tfar there. Without it the later iterations would trace shorter rays.
        work[i] = rays[i];
        rtcIntersect4(valid, scene, &context, &work[i]);
      }
    });
    // Counted per iteration and turned into a rate at the end, so the figure can be set beside the
    // tracers' rays per second.
    traced += uint64_t(kWidth) * kHeight;
  }
  state.counters["rays"] = benchmark::Counter(double(traced), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Embree4CameraRays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
