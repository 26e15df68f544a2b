// lights_demo: every light kind through the device, its power and the
// Monte Carlo estimate of that power from the rays it emits, then the sky
// model's image, tone-mapped, as a PNG.
//
//   lights_demo [sky.png]

#include "QuarelToolOptions.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/bridges/lights.h"
#include "api/device.h"
#include "api/handle.h"
#include "image/image.h"
#include "core/dispatch/CpuLevel.h"
#include "lights/Light.h"
#include "raykernels/rtcore_additions.h"
#include "zelvin/keys.h"

namespace {

using Device = zelvin::Device;
namespace k = zelvin::sse2;

struct Kind {
  uint16_t type;
  const char* name;
};
const Kind kKinds[] = {{zelvin::kind::AmbientLight, "ambient"},   {zelvin::kind::PointLight, "point"},
                       {zelvin::kind::SpotLight, "spot"},         {zelvin::kind::DirectionalLight, "directional"},
                       {zelvin::kind::DistantLight, "distant"},   {zelvin::kind::HdriLight, "hdri"},
                       {zelvin::kind::TriangleLight, "triangle"}, {zelvin::kind::SkyModelLight, "sky model"},
                       {zelvin::kind::IesPointLight, "ies point"}};

// The mean flux of n emitted rays, channel sum, with its standard error.
void estimate(const k::Light* l, const RTCBoundingSphere& sphere, int n, double& mean, double& error) {
  // The state starts from the same nonzero value at each call, so every light sees the same random
  // sequence and runs can be compared. Zero would not do: the xorshift steps would keep it at zero
  // for good.
  uint64_t state = 88172645463325252ull;
  auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    // The shift keeps the top 24 bits, which a float holds exactly, and the factor is 2 to the
    // power -24. The result lies in [0, 1): the largest is 16777215 / 16777216, so 1 itself does
    // not occur.
    return float(state >> 40) * (1.0f / 16777216.0f);
  };
  auto lanes = [&] { return k::vfloat(next(), next(), next(), next()); };
  double sum = 0, squares = 0;
  // Rays are made four at a time, one per SSE lane, and a remainder is dropped: n = 10 traces 8
  // rays. count below uses the same rounding.
  for (int i = 0; i < n / 4; ++i) {
    k::RTCRay ray{};
    k::vfloat cosine, density;
    const k::vvec2f s1(lanes(), lanes()), s2(lanes(), lanes());
    const k::vvec3f L = l->emit(l, sphere, s1, s2, lanes(), lanes(), ray, cosine, density, k::vbool(true));
    for (int j = 0; j < 4; ++j) {
      // Each ray's value is its radiance, summed over the channels, times the cosine and divided
      // by the sampling density. A lane with density 0 adds 0 but still counts as a ray, because
      // leaving it out would raise the mean.
      const double v = density[j] > 0 ? double((L.x[j] + L.y[j] + L.z[j]) * cosine[j] / density[j]) : 0.0;
      sum += v, squares += v * v;
    }
  }
  const double count = double(n / 4 * 4);
  mean = sum / count;
  // The standard error is the square root of the variance over the count. When all rays carry the
  // same value, rounding can make the variance slightly negative, so it is clamped before the
  // root.
  error = std::sqrt(std::max(0.0, squares / count - mean * mean) / count);
}

// Gets the kernel object behind a device handle and throws when the handle is of another type or
// has none. The result is a plain pointer that adds no reference, so the caller must keep the
// handle alive while using it.
void* kernelObject(Device::__RTHandle* h) {
  auto* handle = dynamic_cast<zelvin::SimdNormalHandle*>(reinterpret_cast<zelvin::_RTHandle*>(h));
  if (!handle || !handle->object()) throw std::runtime_error("light without kernel object");
  return handle->object().ptr();
}

// Exposure, Reinhard and the sRGB curve.
uint8_t toneMapped(float v, float exposure) {
  // Negative values become 0. An input of 1 after exposure gives r = 0.5, s of about 0.735 and the
  // byte 188; large values approach 255.
  const float x = std::max(0.0f, v * exposure);
  const float r = x / (1 + x);
  const float s = r <= 0.0031308f ? 12.92f * r : 1.055f * std::pow(r, 1 / 2.4f) - 0.055f;
  return uint8_t(std::lround(std::min(1.0f, s) * 255));
}

} // namespace

const char* const kUsage =
    "usage: lights_demo [sky.png]\n"
    "  Prints every light kind's power and its Monte Carlo estimate, and writes\n"
    "  the sky model's image as a PNG (default sky.png).\n";

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage);
  if (optionStatus >= 0) return optionStatus;
  const std::string output = argc > 1 ? argv[1] : "sky.png";
  // The power estimate reads the lights with the SSE2 build's types, so
  // that build makes them.
  zelvin::forceKernelLevel(0);
  try {
    std::unique_ptr<Device> device(create(0, nullptr));
    Device& d = *device;
    RTCBoundingSphere sphere{};
    sphere.radius = 5;
    // One over the area of a disc with the sphere's radius, pi * 5 * 5, so the two fields must
    // change together.
    sphere.invArea = 1 / (3.14159265f * 25);
    // Keeps the handles until the end of the run, where the loop after the image releases them.
    std::vector<Device::__RTHandle*> held;
    std::printf("%-12s %12s %12s %10s\n", "light", "power", "estimate", "std.err");
    for (const Kind& kind : kKinds) {
      Device::__RTLight* l = d.rtNewLight(kind.type);
      held.push_back(l);
      if (kind.type == zelvin::kind::HdriLight) {
        std::vector<float> pixels(64 * 32 * 3, 0.4f);
        // A row has 64 * 3 = 192 floats, so the band starts at float 4608 and fills rows 24 to 27
        // of 32.
        for (int i = 0; i < 3 * 64 * 4; ++i) pixels[size_t(3 * 64 * 24 + i)] = 6; // a bright band below the zenith
        Device::__RTImage* image = d.rtNewImage(zelvin::kind::ImageRgbFloat, 64, 32, pixels.data(), true);
        d.rtSetImage(l, zelvin::key::EnvironmentImage, image);
        // Drops the demo's own reference once the image has been set on the light.
        d.rtDecRef(image);
      }
      if (kind.type == zelvin::kind::IesPointLight) {
        zelvin::Ref<zelvin::IESHelper> ies(new zelvin::IESHelper);
        // A flat profile: every intensity and every weight is 1.
        ies->intensity.assign(zelvin::IESHelper::kWidth * zelvin::IESHelper::kHeight, 1.0f);
        ies->weights = zelvin::Array2D<float>(zelvin::IESHelper::kHeight, zelvin::IESHelper::kWidth);
        for (auto& row : ies->weights.data) row.assign(row.size(), 1.0f);
        ies->value1 = 1;
        ies->value2 = 3.14159265f;
        d.rtSetIESData(l, zelvin::key::IesProfile, ies);
      }
      // The same keys are set on each light whatever its kind, which spares a case per kind.
      d.rtSetFloat3(l, zelvin::key::LightDirection, 0.2f, 0.1f, -1);
      d.rtSetFloat3(l, zelvin::key::LightColour, 1, 0.9f, 0.8f);
      d.rtSetFloat3(l, zelvin::key::TriangleCorner0, -1, -1, 2);
      d.rtSetFloat3(l, zelvin::key::TriangleCorner1, 1, -1, 2);
      d.rtSetFloat3(l, zelvin::key::TriangleCorner2, 0, 1, 2);
      d.rtSetFloat3(l, zelvin::key::EnvironmentColour, 1, 0.9f, 0.8f);
      d.rtCommit(l);
      // The pointer arrives as void*, so this cast is unchecked. It holds only while the kernel
      // level forced above matches the types named by k.
      const auto* light = static_cast<const k::Light*>(kernelObject(l));
      const k::vec3f p = light->power(light, sphere);
      double mean, error;
      estimate(light, sphere, 400000, mean, error);
      std::printf("%-12s %12.5g %12.5g %10.3g\n", kind.name, double(p.x + p.y + p.z), mean, error);
    }

    // The default sky: 18 degrees of sun, turbidity 3, albedo 0.3.
    const float elevation = 0.31415927f;
    // A unit vector pointing down and away from the sun, the way its light travels: about (-0.951,
    // 0, -0.309) at 18 degrees.
    const zelvin::Vector3f sun(-std::cos(elevation), 0, -std::sin(elevation));
    const zelvin::SkyModelLight::Sky sky = zelvin::SkyModelLight::setSunDirection_private(
        zelvin::LinearSpace3f(), sun, zelvin::Color(0.3f), 1, 1, 3, elevation, 3.14159265, 0.5f);
    const int w = zelvin::SkyModelLight::kWidth, h = zelvin::SkyModelLight::kHeight;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    // The zenith row is the image's last: show it at the top.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          rgb[(size_t(y) * w + x) * 3 + c] = toneMapped(sky.pixels[(size_t(h - 1 - y) * w + x) * 3 + c], 0.08f);
    std::printf("sky model: sun radiance (%.0f, %.0f, %.0f)\n", double(sky.sunColour.r), double(sky.sunColour.g),
                double(sky.sunColour.b));
    zelvin::Ref<zelvin::Image> image(
        new zelvin::Image3c(w, h, reinterpret_cast<zelvin::Col3uc*>(rgb.data()), true, output));
    // Removes an old image first; otherwise the check after storeImage could find that file and
    // report success for a failed write.
    std::remove(output.c_str());
    zelvin::storeImage(image, zelvin::FileName(output));
    if (!std::ifstream(output).good()) throw std::runtime_error("cannot write " + output);
    std::cout << "wrote " << output << "\n";
    for (Device::__RTHandle* handle : held) d.rtDecRef(handle);
  } catch (const std::exception& e) {
    std::cerr << "lights_demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
