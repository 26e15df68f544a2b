/*
 * Checks picking through an orthographic camera: a hit returns true and fills in the point or the
 * object ids, and a miss returns false. Image coordinates run from 0 to 1 with y pointing down, so
 * (0.2, 0.3) lands at x = -0.6, y = 0.4.
 */
#include <gtest/gtest.h>

#include "core/renderer/RendererExports.h"
#include "core/renderer/tests/SceneFixture.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::newFlatScene;
using testing_frame::newOrthoCamera;
using testing_frame::Owned;

class ZELVIN_ISA_SUITE(Pick) : public ::testing::Test {
protected:
  ForceThisBuild build;
  Owned<Camera> camera{newOrthoCamera()};
  // A triangle over the top-left quarter of the image, in z = 0, and one
  // in z = -1 behind the image centre.
  Owned<Scene> scene{newFlatScene({{vec3f(-1, 0, 0), vec3f(0, 0, 0), vec3f(-1, 1, 0), nullptr},
                                   {vec3f(-0.5f, -0.5f, -1), vec3f(0.5f, -0.5f, -1), vec3f(0, 0.5f, -1), nullptr}})};
};

TEST_F(ZELVIN_ISA_SUITE(Pick), PointOfTheHit) {
  float point[3] = {7, 7, 7};
  EXPECT_TRUE(Renderer__pick(camera.get(), 0.2f, 0.3f, scene.get(), point));
  EXPECT_NEAR(point[0], -0.6f, 1e-5f);
  EXPECT_NEAR(point[1], 0.4f, 1e-5f);
  EXPECT_NEAR(point[2], 0.0f, 1e-5f);
  // Maps to (0, -0.2), below the front triangle, so the ray goes on to the one at z = -1.
  EXPECT_TRUE(Renderer__pick(camera.get(), 0.5f, 0.6f, scene.get(), point));
  EXPECT_NEAR(point[2], -1.0f, 1e-5f);
  EXPECT_FALSE(Renderer__pick(camera.get(), 0.9f, 0.9f, scene.get(), point)) << "background";
}

TEST_F(ZELVIN_ISA_SUITE(Pick), ObjectIdsAndBackgroundKeepsOutputs) {
  int geomID = -5, primID = -5, instID = -5;
  EXPECT_TRUE(Renderer__pickObject(camera.get(), 0.5f, 0.55f, scene.get(), &geomID, &primID, &instID));
  EXPECT_EQ(geomID, 1);
  EXPECT_EQ(primID, 0);
  // The scene is flat, so no instance is reported.
  EXPECT_EQ(instID, -1);
  // Marker values that a miss must leave untouched.
  geomID = primID = instID = 42;
  EXPECT_FALSE(Renderer__pickObject(camera.get(), 0.9f, 0.1f, scene.get(), &geomID, &primID, &instID));
  EXPECT_EQ(geomID, 42);
  EXPECT_EQ(primID, 42);
  EXPECT_EQ(instID, 42);
}

} // namespace
ZELVIN_KERNEL_END
