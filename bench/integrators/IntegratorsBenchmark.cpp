// A pass of the demo room per path tracer, kernel build (SSE2, SSE4.1) and
// thread cap (tbb::global_control): the tracer's own ray count per second
// (the MIS tracer's omits its component rays), against rtcIntersect4 and
// rtcOccluded4 on as many rays of half and half from the room's inside.
// Counters: rays/s, the ratio to Embree and the scaling efficiency (rays/s
// over threads times the one-thread rate of the same tracer and build).

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "api/device_casts.h"
#include "api/scene_handle.h"
#include "api/simd_device.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/renderer/Renderer.h"
#include "core/scene/Scene.h"
#include "room.h"
#include "zelvin/keys.h"

namespace zelvin {
void forceKernelLevel(int level);
}

ZELVIN_KERNEL_BEGIN
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Stage {
  std::unique_ptr<Device> device{new SimdDevice(0, nullptr)};
  pathtrace_room::Room room;
  Device::__RTRenderer* tracer = nullptr;
  Device::__RTFrameBuffer* frame = nullptr;
  Renderer* renderer = nullptr;
  Scene* scene = nullptr;

  Stage(uint16_t type) {
    Device& d = *device;
    room = pathtrace_room::buildRoom(d, kWidth, kHeight);
    tracer = pathtrace_room::newTracer(d, type, 6, 1);
    frame = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kWidth, kHeight, 1, nullptr, nullptr);
    Device::RenderFrameParams params{0, 0, 1}; // builds the sampler and the camera's image
    d.rtRenderFrame(tracer, room.camera, room.scene, room.toneMapper, frame, params);
    renderer = static_cast<Renderer*>(committedObject(castParameter(tracer, "renderer", ParameterKind::RENDERER), "r"));
    scene = static_cast<Scene*>(committedScene(castScene(room.scene)));
  }
  ~Stage() {
    for (Device::__RTHandle* h :
         std::initializer_list<Device::__RTHandle*>{frame, tracer, room.toneMapper, room.camera, room.scene})
      device->rtDecRef(h);
  }
};

// One accumulating pass through the tracer's slot (the device does not
// hand the ray count back); its ray count.
uint32_t raysOfPass(Stage& s) {
  Camera* camera =
      static_cast<Camera*>(committedObject(castParameter(s.room.camera, "camera", ParameterKind::CAMERA), "c"));
  void* chain = castConstant(s.frame, "framebuffer", SimdConstHandle::FRAMEBUFFER)->object().ptr();
  void* toneMapper = committedObject(castParameter(s.room.toneMapper, "tonemapper", ParameterKind::TONEMAPPER), "t");
  return s.renderer->renderFrame(s.renderer, camera, s.scene, static_cast<ToneMapper*>(toneMapper),
                                 static_cast<SwapChain*>(chain), 1);
}

// Rates measured so far: Embree's per thread count, the tracers' at one
// thread per (type, build). The Embree runs are registered first.
std::map<int, double> embreeRate;
std::map<std::pair<int, int>, double> oneThreadRate;

void BM_TracerPass(benchmark::State& state) {
  const uint16_t type = uint16_t(state.range(0));
  const int level = int(state.range(1)), threads = int(state.range(2));
  forceKernelLevel(level);
  tbb::global_control cap(tbb::global_control::max_allowed_parallelism, size_t(threads));
  Stage stage(type);
  uint64_t rays = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rays += raysOfPass(stage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = double(rays) / seconds;
  if (threads == 1) oneThreadRate[{type, level}] = rate;
  state.counters["rays/s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
  if (embreeRate.count(threads)) state.counters["vs_embree"] = rate / embreeRate[threads];
  if (oneThreadRate.count({type, level}))
    state.counters["efficiency"] = rate / (threads * oneThreadRate[{type, level}]);
  forceKernelLevel(-1);
}

// rtcIntersect4 on half the rays, rtcOccluded4 on the other half, from
// points inside the room in fixed pseudo-random directions.
void BM_EmbreeRays(benchmark::State& state) {
  const int threads = int(state.range(0));
  tbb::global_control cap(tbb::global_control::max_allowed_parallelism, size_t(threads));
  Stage stage(zelvin::kind::PathTracer);
  const RTCScene scene = stage.scene->scene;
  constexpr int kPackets = 1 << 16;
  uint64_t rays = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    tbb::parallel_for(0, kPackets / 256, [&](int chunk) {
      uint32_t h = uint32_t(chunk) * 2654435761u + 1;
      auto next = [&] {
        h ^= h << 13, h ^= h >> 17, h ^= h << 5;
        return float(h >> 8) * (1.0f / 16777216.0f);
      };
      for (int p = 0; p < 256; ++p) {
        RTCRay ray = {};
        for (int l = 0; l < 4; ++l) {
          ray.org.x[l] = 1.6f * next() - 0.8f, ray.org.y[l] = 1.6f * next() - 0.8f, ray.org.z[l] = 0.2f + 1.6f * next();
          const float x = next() - 0.5f, y = next() - 0.5f, z = next() - 0.5f;
          const float n = std::sqrt(x * x + y * y + z * z) + 1e-6f;
          ray.dir.x[l] = x / n, ray.dir.y[l] = y / n, ray.dir.z[l] = z / n;
        }
        ray.tnear = vfloat(1e-4f);
        ray.tfar = vfloat(p & 1 ? 1.0f : INFINITY);
        ray.geomID = ray.primID = ray.instID = vint(-1);
        if (p & 1) rtcOccluded4(vbool(true), scene, ray);
        else rtcIntersect4(vbool(true), scene, ray);
        benchmark::DoNotOptimize(ray.geomID);
      }
    });
    rays += uint64_t(kPackets) * 4;
  }
  embreeRate[threads] = double(rays) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["rays/s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
}

void threadArgs(benchmark::internal::Benchmark* b, bool withTracer) {
  const int logical = int(sysconf(_SC_NPROCESSORS_CONF));
  std::vector<int> counts;
  for (int n = 1; n < logical; n *= 2) counts.push_back(n);
  counts.push_back(logical);
  if (!withTracer) {
    for (int n : counts) b->Arg(n);
    return;
  }
  for (int type : {zelvin::kind::MisPathTracer, zelvin::kind::PathTracer})
    for (int level : {0, 1})
      for (int n : counts) b->Args({type, level, n});
}

BENCHMARK(BM_EmbreeRays)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, false); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TracerPass)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, true); })
    ->ArgNames({"type", "sse41", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
ZELVIN_KERNEL_END
