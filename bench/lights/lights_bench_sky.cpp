// lights_bench_sky: the sky-model light's commit through the device (sky
// image, sun radiance, kernel light with its distribution) against the bare
// 3 x 1024 x 512 sky-model evaluations it makes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "api/device.h"
#include "lights/SampledSpectrum.h"
#include "lights/skylighthelpers/ArHosekSkyModel.h"
#include "zelvin/keys.h"

namespace {

using Device = zelvin::Device;

// Each iteration sets a new elevation and commits the one light made before the loop, so making
// and releasing the light stay outside the timing.
void BM_SkyCommit(benchmark::State& state) {
  std::unique_ptr<Device> device(create(0, nullptr));
  Device::__RTLight* sky = device->rtNewLight(zelvin::kind::SkyModelLight);
  float elevation = 10;
  for (auto _ : state) {
    // The elevation runs 11, 12, ... 80, then 10 and round again, so no two commits in a row get
    // the same value.
    elevation = elevation < 80 ? elevation + 1 : 10;
    device->rtSetFloat1(sky, zelvin::key::SunElevation, elevation);
    device->rtCommit(sky);
  }
  device->rtDecRef(sky);
}
BENCHMARK(BM_SkyCommit)->Unit(benchmark::kMillisecond);

void BM_SkyEvaluations(benchmark::State& state) {
  for (auto _ : state) {
    zelvin::ArHosekXYZSkyModelState* s[3];
    // One state per colour channel, made and freed inside the timed loop.
    for (int c = 0; c < 3; ++c) s[c] = zelvin::arhosek_xyz_skymodelstate_alloc_init(3, 0.3, 0.3);
    double sum = 0;
    for (int j = 0; j < 512; ++j) {
      // Angles are taken at pixel centres, so theta stays strictly between 0 and pi/2.
      const double theta = (j + 0.5) / 512 * M_PI / 2;
      for (int k = 0; k < 1024; ++k) {
        const double gamma = (k + 0.5) / 1024 * M_PI;
        for (int c = 0; c < 3; ++c) sum += zelvin::arhosek_xyz_skymodel_radiance(s[c], theta, gamma, c);
      }
    }
    for (auto* state : s) zelvin::arhosek_xyz_skymodelstate_free(state);
    // Without a use of the sum the compiler could drop the evaluations.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SkyEvaluations)->Unit(benchmark::kMillisecond);

} // namespace
