// No input through the device puts a non-finite value in a pixel: all keys
// of each material, light, camera, tone-mapper and renderer kind set
// together to each odd value, rendered by each tracer on one device in turn
// (the sweep program runs the keys one at a time as well).

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "api/device.h"
#include "sweep.h"
#include "zelvin/keys.h"

namespace {

class NonFinitePixels : public ::testing::TestWithParam<uint16_t> {};

TEST_P(NonFinitePixels, NoneFromAnyKindsKeysTogether) {
  std::unique_ptr<zelvin::Device> device{create(0, nullptr)};
  for (const zelvin_sweep::Case& c : zelvin_sweep::togetherCases())
    EXPECT_EQ(zelvin_sweep::nonFinitePixels(*device, c, GetParam(), 8, 2), 0) << c.name();
}

INSTANTIATE_TEST_SUITE_P(EveryTracer, NonFinitePixels,
                         ::testing::Values(zelvin::kind::PathTracer, zelvin::kind::MisPathTracer,
                                           zelvin::kind::FastPathTracer, zelvin::kind::VplRenderer,
                                           zelvin::kind::ElementTracer),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Tracer%x", info.param);
                           return std::string(name);
                         });

} // namespace
