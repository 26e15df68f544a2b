#pragma once
// What the tests that compare tracers through the device by their images'
// means share: a tracer made for a test, and the mean of a run of passes'
// image means with its standard error.

#include <cmath>
#include <vector>

#include "api/device.h"
#include "zelvin/keys.h"

namespace pass_estimate {

// A committed tracer of the type with one depth for every path (the
// virtual point lights' light and camera paths too), the samples per pixel
// and pass, and no ground plane.
inline zelvin::Device::__RTRenderer* newTracer(zelvin::Device& d, uint16_t type, int depth, int samples) {
  zelvin::Device::__RTRenderer* r = d.rtNewRenderer(type);
  d.rtSetInt1(r, zelvin::key::MaxDepth, depth);
  d.rtSetInt1(r, zelvin::key::VplFirstDepth, depth);
  d.rtSetInt1(r, zelvin::key::VplSecondDepth, depth);
  d.rtSetInt1(r, zelvin::key::SamplesPerPixel, samples);
  d.rtSetFloat3(r, zelvin::key::GroundColourA, 1, 1, 1);
  d.rtSetFloat3(r, zelvin::key::GroundColourB, 0, 0, 0);
  d.rtCommit(r);
  return r;
}

struct Estimate {
  double mean = 0, error = 0;
};

inline Estimate estimate(const std::vector<double>& passes) {
  Estimate e;
  for (double x : passes) e.mean += x;
  e.mean /= double(passes.size());
  double v = 0;
  for (double x : passes) v += (x - e.mean) * (x - e.mean);
  e.error = std::sqrt(v / double(passes.size() - 1) / double(passes.size()));
  return e;
}

} // namespace pass_estimate
