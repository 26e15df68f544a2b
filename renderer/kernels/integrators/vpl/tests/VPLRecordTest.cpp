// The record: depth caps, references, update, destruction.

#include "integrators/vpl/tests/VPLFixture.h"

#include "core/filters/Filter.h"
#include "core/tasks/SimdTasks.h"

// Constructs integrator records from a RecordParams and reads their fields back without rendering
// anything. The tests cover what construction clips and fills in, the reference a record takes on
// a ground material, and which fields an update may touch. Each test builds a fresh record and
// holds it in an Owned, so the end of a scope is where references are given back.
ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

class ZELVIN_ISA_SUITE(VPLRecord) : public ::testing::Test {
  ForceThisBuild build_;
};

TEST_F(ZELVIN_ISA_SUITE(VPLRecord), DepthsAreCappedAboveOnly) {
  struct Case {
    int light, camera, storedLight, storedCamera;
  };
  // 61 and 36 are the largest depths stored: 61 passes through, 62 is clipped to 61. Zero and
  // negative depths are kept as given, so code reading these fields has to cope with values such
  // as -3.
  const Case cases[] = {{100, 100, 61, 36}, {61, 36, 61, 36}, {62, 37, 61, 36}, {0, 0, 0, 0}, {-3, -5, -3, -5}};
  for (const Case& c : cases) {
    RecordParams p;
    p.lightPathDepth = c.light;
    p.cameraPathDepth = c.camera;
    Owned<VPL> record(newRecord(p));
    EXPECT_EQ(record->lightPathDepth, c.storedLight) << c.light;
    EXPECT_EQ(record->cameraPathDepth, c.storedCamera) << c.camera;
  }
}

TEST_F(ZELVIN_ISA_SUITE(VPLRecord), SamplesPerPixelAtLeastOne) {
  // Values below 1 are raised to 1, so both -3 and 0 store 1, while 4 stays 4.
  for (const int spp : {-3, 0, 1, 4}) {
    RecordParams p;
    p.spp = spp;
    Owned<VPL> record(newRecord(p));
    EXPECT_EQ(record->spp, spp > 0 ? spp : 1) << spp;
  }
}

TEST_F(ZELVIN_ISA_SUITE(VPLRecord), StartsEmptyWithPadsForEveryTaskThread) {
  Owned<VPL> record(newRecord(RecordParams()));
  EXPECT_EQ(record->fillIndex, 256);
  EXPECT_EQ(record->base.iteration, 0);
  EXPECT_EQ(record->lastCounter, 0);
  EXPECT_EQ(record->base.header.count, 1);
  EXPECT_NE(record->filter, nullptr);
  EXPECT_EQ(record->backgroundImage, nullptr);
  EXPECT_EQ(record->backplate, nullptr);
  EXPECT_EQ(record->base.groundMaterial, nullptr);
  EXPECT_EQ(record->lightPdf, nullptr);
  // Two pads per task thread: with 8 threads the record holds 16.
  EXPECT_EQ(record->numScratchPads, 2 * SimdThreadCount());
  EXPECT_NE(record->scratchPads, nullptr);
  // The two constructed samplers hold one set; the auxiliary ones nothing.
  EXPECT_NE(record->cameraSampler.sets, nullptr);
  EXPECT_NE(record->lightSampler.sets, nullptr);
  EXPECT_EQ(record->auxCameraSampler.sets, nullptr);
  EXPECT_FALSE(record->cameraSampler.ready);
  EXPECT_EQ(record->base.pauseResume != nullptr && record->base.finish != nullptr, true);
}

TEST_F(ZELVIN_ISA_SUITE(VPLRecord), TakesAndReleasesTheGroundMaterial) {
  Owned<Material> ground(newMatte(0.5f));
  {
    RecordParams p;
    p.groundMaterial = ground.get();
    Owned<VPL> record(newRecord(p));
    EXPECT_EQ(record->base.groundMaterial, ground.get());
    // One reference belongs to the local owner and one to the record. The inner scope ends the
    // record's life before the count is read again, so the later 1 shows that the record gave its
    // reference back.
    EXPECT_EQ(countOf(ground.get()), 2);
  }
  EXPECT_EQ(countOf(ground.get()), 1);
}

TEST_F(ZELVIN_ISA_SUITE(VPLRecord), UpdateChangesOnlyFlagsBackgroundAndCrop) {
  Owned<VPL> record(newRecord(RecordParams()));
  Filter* const filter = record->filter;
  // These values differ from those of a new record, where iteration is 0 and fillIndex is 256, so
  // an update that reset progress would show.
  record->base.iteration = 7;
  record->virtualLightCounts[3] = 5;
  record->fillIndex = 200;
  const int otherFilter = 0x2001;
  const bool on = true;
  const float lower[2] = {10, 10}, upper[2] = {20, 20};
  // The call passes a filter kind, yet the filter pointer saved above must still be the record's
  // own afterwards.
  VPL__update(record.get(), &otherFilter, &on, &on, &on, nullptr, nullptr, lower, upper);
  EXPECT_EQ(record->filter, filter);
  EXPECT_EQ(record->base.iteration, 7);
  EXPECT_EQ(record->virtualLightCounts[3], 5);
  EXPECT_EQ(record->fillIndex, 200);
  EXPECT_TRUE(record->base.groundActive && record->base.groundEnvShadowsOnly && record->base.groundReflectsEnvironment);
  EXPECT_EQ(record->base.cropMin.x, 10.0f);
  EXPECT_EQ(record->base.cropMax.y, 20.0f);
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END
