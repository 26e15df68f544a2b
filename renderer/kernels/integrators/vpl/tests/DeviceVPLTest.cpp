// Through the device: renderer type 0x9004 commits, its keys reach the
// record, and an update keeps the record's state.

#include <gtest/gtest.h>

#include <memory>

#include "api/device_casts.h"
#include "api/simd_device.h"
#include "core/tests/ThisBuild.h"
#include "integrators/vpl/VPL.h"
#include "zelvin/keys.h"

// Drives the integrator through the public device calls and then looks into the kernel record
// behind the handle, to check how parameters are limited at commit and what an update leaves
// alone.
ZELVIN_KERNEL_BEGIN
namespace {

using Device = zelvin::Device;

// The cast holds only for a handle made with the VplRenderer kind, and the object exists only
// after a commit.
VPL* recordOf(Device::__RTRenderer* renderer) {
  return static_cast<VPL*>(zelvin::committedObject(
      zelvin::castParameter(renderer, "renderer", zelvin::ParameterKind::RENDERER), "renderer"));
}

TEST(ZELVIN_ISA_SUITE(DeviceVPL), KeysReachTheRecordAndUpdateKeepsItsState) {
  ForceThisBuild build;
  std::unique_ptr<Device> device(new zelvin::SimdDevice(1, nullptr));
  Device& d = *device;
  Device::__RTRenderer* renderer = d.rtNewRenderer(zelvin::kind::VplRenderer);
  // Both depths are asked for beyond their limits. The light depth ends at 61, whose 61 + 3
  // dimensions just fill the 64 of a sample set.
  d.rtSetInt1(renderer, zelvin::key::VplFirstDepth, 100);
  d.rtSetInt1(renderer, zelvin::key::VplSecondDepth, 100);
  d.rtSetInt1(renderer, zelvin::key::SamplesPerPixel, -3);
  d.rtCommit(renderer);
  VPL* record = recordOf(renderer);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->base.header.type, zelvin::kind::VplRenderer);
  EXPECT_EQ(record->lightPathDepth, 61);
  EXPECT_EQ(record->cameraPathDepth, 36);
  EXPECT_EQ(record->spp, 1);
  EXPECT_NE(record->base.groundMaterial, nullptr);

  // Marks written straight into the record: an update that rebuilt or reset it would lose them.
  record->virtualLightCounts[7] = 5;
  record->base.iteration = 9;
  d.rtSetInt1(renderer, zelvin::key::VplFirstDepth, 2);  // read at commit only
  d.rtSetFloat2(renderer, zelvin::key::CropStart, 1, 2); // crop window start: changeable
  d.rtUpdate(renderer, nullptr, 0);
  EXPECT_EQ(recordOf(renderer), record);
  EXPECT_EQ(record->virtualLightCounts[7], 5);
  EXPECT_EQ(record->base.iteration, 9);
  EXPECT_EQ(record->lightPathDepth, 61);
  EXPECT_EQ(record->base.cropMin.x, 1.0f);
  EXPECT_EQ(record->base.cropMin.y, 2.0f);
  d.rtDecRef(renderer);
}

} // namespace
ZELVIN_KERNEL_END
