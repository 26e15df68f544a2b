/*
 * Exercises the multi-camera record, which holds up to ten counted cameras, each with an id, a
 * colour and a viewport; view 0 is the main view. The fixture adds pinhole cameras, calls the
 * kernel functions and then reads the record's fields directly. Selecting stores a view index and
 * the pointer position, and later moves and resizes shift that view by the distance from the
 * stored position, so a selection has to come first. Current viewports are the base viewports
 * divided by the zoom, and edits must update both.
 */
#include "cameras/tests/CameraTesting.h"

#include <memory>
#include <vector>

ZELVIN_KERNEL_BEGIN
namespace {
using namespace testing_cameras;

// Members are destroyed in reverse order, so the test's own camera references go before the
// multi-camera. A camera that is still in a view lives on through the reference the multi-camera
// holds.
class ZELVIN_ISA_SUITE(MultiCamera) : public ::testing::Test {
protected:
  ForceThisBuild build;
  Owned<MultiCamera> multi{MultiCamera__new()};
  std::vector<std::unique_ptr<Owned<PinHoleCamera>>> cameras;

  // A new pinhole camera added with the viewport; its id is its number.
  bool add(vec2f position, vec2f size) {
    // Stored before the add is tried, so a refused camera still takes a number: with ten views in
    // place, the eleventh is camera(10).
    cameras.push_back(std::make_unique<Owned<PinHoleCamera>>(newPinHole(View{}, 60, 1, 0, 1)));
    const int id = int(cameras.size()) - 1;
    // The first component repeats the id, which lets the remove and swap tests see which view's
    // colour ended up in a slot.
    const vec3f colour(float(id), 0.5f, 1);
    return MultiCamera__addCamera(multi.get(), &position.x, &size.x, &id, &colour.x, cameras.back()->get());
  }
  PinHoleCamera* camera(int i) { return cameras[i]->get(); }

  // Returns the view index and fills out with the viewport's x, y, width and height, at the
  // current zoom.
  int select(int x, int y, float out[4]) {
    return MultiCamera__selectCamera(multi.get(), &x, &y, &out[0], &out[1], &out[2], &out[3]);
  }
  void move(int x, int y) { MultiCamera__moveCamera(multi.get(), &x, &y); }
  void resize(int x, int y) { MultiCamera__resizeCamera(multi.get(), &x, &y); }
  // Factors accumulate: zoom(2) twice divides the base viewports by 4. A factor of 0 restores the
  // base values.
  void zoom(float f) { MultiCamera__resizeAllCameras(multi.get(), &f); }
};

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), HoldsTenCountedCameras) {
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(add(vec2f(float(i), 0), vec2f(10, 10))) << i;
  // The eleventh camera is refused without taking a reference, so its count below stays at 1.
  EXPECT_FALSE(add(vec2f(0, 0), vec2f(10, 10)));
  EXPECT_EQ(multi->count, 10);
  EXPECT_EQ(camera(0)->base.header.count, 2); // ours and the multi-camera's
  EXPECT_EQ(camera(10)->base.header.count, 1);
  EXPECT_EQ(camera(0)->aspect, 1.0f); // adding does not resize
}

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), ANullCameraIsRefused) {
  const vec2f p(0, 0), s(10, 10);
  const vec3f colour(1, 1, 1);
  const int id = 1;
  EXPECT_FALSE(MultiCamera__addCamera(multi.get(), &p.x, &s.x, &id, &colour.x, nullptr));
  EXPECT_EQ(multi->count, 0);
}

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), SelectionUsesInclusiveViewportsLowestFirst) {
  add(vec2f(0, 0), vec2f(640, 480));
  add(vec2f(100, 100), vec2f(200, 100));
  add(vec2f(280, 180), vec2f(100, 100)); // overlaps view 1 around (290, 190)
  // View 1 spans x 100 to 300 and view 2 x 280 to 380, edges included, so x = 300 belongs to both
  // and x = 301 to view 2 alone. The main view lies under all of these points but is the answer
  // only when no other view matches.
  struct {
    int x, y, index;
    float report[4];
  } const cases[] = {
      {100, 100, 1, {100, 100, 200, 100}}, // top-left corner
      {300, 200, 1, {100, 100, 200, 100}}, // bottom-right corner, also in view 2
      {290, 190, 1, {100, 100, 200, 100}}, // overlap: the lower index is on top
      {301, 200, 2, {280, 180, 100, 100}}, {99, 150, 0, {0, 0, 640, 480}}, {600, 10, 0, {0, 0, 640, 480}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    // Filled with -1 so that a value the selection fails to write shows up.
    float out[4] = {-1, -1, -1, -1};
    EXPECT_EQ(select(c.x, c.y, out), c.index);
    EXPECT_EQ(multi->selected, c.index);
    EXPECT_EQ(MultiCamera__viewportOf(multi.get(), float(c.x), float(c.y)), c.index); // the tiles' rule
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.report[i]) << i;
    EXPECT_EQ(multi->lastX, c.x);
    EXPECT_EQ(multi->lastY, c.y);
  }
}

// Index 0 is also the answer when there are no views, so the result alone does not prove that a
// main camera exists.
TEST_F(ZELVIN_ISA_SUITE(MultiCamera), SelectionWithoutCamerasReportsAnEmptyMainView) {
  float out[4] = {-1, -1, -1, -1};
  EXPECT_EQ(select(5, 5, out), 0);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), MovesAndResizesFollowThePointerUnderZoom) {
  add(vec2f(0, 0), vec2f(640, 480));
  add(vec2f(0, 0), vec2f(40, 20));
  float out[4];
  ASSERT_EQ(select(10, 10, out), 1);
  // The pointer went from (10, 10) to (15, 7), a distance of (5, -3). At zoom 1 the current and
  // base positions change alike.
  move(15, 7);
  EXPECT_EQ(multi->positions[1].x, 5.0f);
  EXPECT_EQ(multi->positions[1].y, -3.0f);
  EXPECT_EQ(multi->basePositions[1].x, 5.0f);
  EXPECT_EQ(multi->basePositions[1].y, -3.0f);

  zoom(2);
  EXPECT_EQ(multi->positions[1].x, 2.5f);
  EXPECT_EQ(multi->sizes[0].x, 320.0f);
  move(20, 4); // (5, -3) more: (2.5, -1.5) at this zoom
  EXPECT_EQ(multi->positions[1].x, 5.0f);
  EXPECT_EQ(multi->positions[1].y, -3.0f);
  // The base position takes the full pointer distance, 5 + 5 = 10, while the current one took half
  // of it. This keeps base = current times zoom, so resetting the zoom loses no edit.
  EXPECT_EQ(multi->basePositions[1].x, 10.0f);
  EXPECT_EQ(multi->basePositions[1].y, -6.0f);
  resize(30, 14); // (10, 10): (5, 5) at this zoom
  EXPECT_EQ(multi->sizes[1].x, 25.0f);
  EXPECT_EQ(multi->sizes[1].y, 15.0f);
  EXPECT_EQ(multi->baseSizes[1].x, 50.0f);
  EXPECT_FLOAT_EQ(camera(1)->aspect, 25.0f / 15.0f); // the camera takes its viewport's shape

  zoom(2); // a quarter of the sizes at the first zoom
  EXPECT_EQ(multi->sizes[0].x, 160.0f);
  zoom(0); // back to the base values, moves and resizes included
  EXPECT_EQ(multi->positions[1].x, 10.0f);
  EXPECT_EQ(multi->positions[1].y, -6.0f);
  EXPECT_EQ(multi->sizes[1].x, 50.0f);
  EXPECT_EQ(multi->sizes[1].y, 30.0f);
  EXPECT_EQ(multi->sizes[0].x, 640.0f);
  EXPECT_FLOAT_EQ(camera(0)->aspect, 640.0f / 480.0f);
}

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), MoveAndResizeWithoutASelectedViewDoNothing) {
  add(vec2f(0, 0), vec2f(640, 480));
  add(vec2f(10, 10), vec2f(40, 20));
  add(vec2f(100, 10), vec2f(40, 20));
  // A byte copy of the whole record also catches a change to the stored pointer position or the
  // selected index, which checks of the viewports would miss.
  unsigned char before[sizeof(MultiCamera)];
  std::memcpy(before, multi.get(), sizeof before);
  move(50, 50); // nothing selected yet
  resize(60, 60);
  EXPECT_EQ(std::memcmp(before, multi.get(), sizeof before), 0);

  float out[4];
  ASSERT_EQ(select(110, 15, out), 2);
  MultiCamera__removeCamera(multi.get(), 2); // the selected view goes
  // Copied again because the removal itself changes the record. The selection must be cleared with
  // its view: a leftover index 2 would let the move write to a slot beyond the two remaining
  // views.
  std::memcpy(before, multi.get(), sizeof before);
  move(120, 25);
  resize(130, 35);
  EXPECT_EQ(std::memcmp(before, multi.get(), sizeof before), 0);
}

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), RemoveShiftsTheLaterViewsDown) {
  for (int i = 0; i < 4; ++i) add(vec2f(float(10 * i), 1), vec2f(float(100 + i), 50));
  // The main view cannot be removed, and 4 is one past the last index; both calls must leave the
  // count alone, as must -1.
  for (int ignored : {0, 4, -1}) MultiCamera__removeCamera(multi.get(), ignored);
  EXPECT_EQ(multi->count, 4);

  // The arrays run in parallel, so each has to close the gap. View 3 started at x = 30 with width
  // 103, and those numbers must now stand in slot 2.
  MultiCamera__removeCamera(multi.get(), 2);
  EXPECT_EQ(multi->count, 3);
  EXPECT_EQ(camera(2)->base.header.count, 1); // released
  EXPECT_EQ(multi->cameras[2], &camera(3)->base);
  EXPECT_EQ(multi->ids[2], 3);
  EXPECT_EQ(multi->colours[2].x, 3.0f);
  EXPECT_EQ(multi->positions[2].x, 30.0f);
  EXPECT_EQ(multi->sizes[2].x, 103.0f);
  EXPECT_EQ(multi->basePositions[2].x, 30.0f);
  EXPECT_EQ(multi->baseSizes[2].x, 103.0f);
}

// Camera, id and colour change places while the viewports stay, so both cameras need a new aspect:
// camera 2 gets 640 / 480 and camera 0 gets 200 / 50 = 4.
TEST_F(ZELVIN_ISA_SUITE(MultiCamera), SwapPromotesAViewToTheMainView) {
  add(vec2f(0, 0), vec2f(640, 480));
  add(vec2f(5, 5), vec2f(100, 100));
  add(vec2f(300, 20), vec2f(200, 50));
  const int index = 2;
  MultiCamera__swapCamera(multi.get(), &index);
  EXPECT_EQ(multi->cameras[0], &camera(2)->base);
  EXPECT_EQ(multi->cameras[2], &camera(0)->base);
  EXPECT_EQ(multi->ids[0], 2);
  EXPECT_EQ(multi->colours[2].x, 0.0f);
  EXPECT_EQ(multi->positions[2].x, 300.0f); // viewports stay in place
  EXPECT_FLOAT_EQ(camera(2)->aspect, 640.0f / 480.0f);
  EXPECT_FLOAT_EQ(camera(0)->aspect, 4.0f);

  unsigned char before[sizeof(MultiCamera)];
  std::memcpy(before, multi.get(), sizeof before);
  for (int outside : {3, -1, 10}) MultiCamera__swapCamera(multi.get(), &outside);
  EXPECT_EQ(std::memcmp(before, multi.get(), sizeof before), 0);
}

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), FirstCameraSize) {
  const int w = 0, h = 0;
  MultiCamera__setFirstCameraSize(multi.get(), &w, &h); // no main camera yet: nothing to resize
  add(vec2f(0, 0), vec2f(10, 10));
  const int width = 800, height = 200;
  // Writes the current and the base size, and passes the new shape to the camera: 800 / 200 = 4.
  MultiCamera__setFirstCameraSize(multi.get(), &width, &height);
  EXPECT_EQ(multi->sizes[0].x, 800.0f);
  EXPECT_EQ(multi->baseSizes[0].y, 200.0f);
  EXPECT_EQ(camera(0)->aspect, 4.0f);
}

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), PreparedFrameLeavesTheCamerasToReadOnlyTiles) {
  add(vec2f(0, 0), vec2f(640, 480));
  add(vec2f(20, 20), vec2f(300, 100));
  // Sets each camera's aspect ahead of rendering, so that the ray calls below find nothing to
  // change and tiles can share the cameras.
  MultiCamera__prepareFrame(multi.get());
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    PinHoleCamera* c = camera(k);
    const vec2f rcp = cameraReciprocalSize(multi->sizes[k]);
    // Compared exactly, as the quotient of the reciprocals: width / height may round differently,
    // and ray_with_size adopts a shape that differs from the stored one.
    EXPECT_EQ(c->aspect, rcp.y / rcp.x);
    unsigned char before[sizeof(PinHoleCamera)];
    std::memcpy(before, c, sizeof before);
    RTCRay r = markedPacket();
    c->base.ray_with_size(&c->base, r, lanes(rcp.x, rcp.y), vvec2f(vfloat(0, 7, 99, 299), vfloat(3)), lanes(0.5f, 0.5f),
                          lanes(0.5f, 0.5f), vbool(true));
    EXPECT_EQ(std::memcmp(before, c, sizeof before), 0);
  }
}

TEST_F(ZELVIN_ISA_SUITE(MultiCamera), ReleasedWithItsOnlyKeeperAndReleasesItsCameras) {
  // A raw pointer, because the test ends the object's life itself through the last decref.
  void* held = MultiCamera__new();
  EXPECT_EQ(static_cast<MultiCamera*>(held)->header.count, 0); // the first keeper takes the first reference
  RefCount__incref(held);
  Owned<PinHoleCamera> a(newPinHole(View{}, 60, 1, 0, 1)), b(newPinHole(View{}, 60, 1, 0, 1));
  const vec2f p(0, 0), s(10, 10);
  const vec3f colour(1, 1, 1);
  // Both views get the same id, so ids need not be unique.
  const int id = 0;
  MultiCamera__addCamera(held, &p.x, &s.x, &id, &colour.x, a.get());
  MultiCamera__addCamera(held, &p.x, &s.x, &id, &colour.x, b.get());
  EXPECT_EQ(a->base.header.count, 2);
  // True means that the last reference went and the object with it; held must not be used after
  // this. Each camera drops back to the test's own reference.
  EXPECT_TRUE(RefCount__decref(held)); // the handle's release ends it
  EXPECT_EQ(a->base.header.count, 1);
  EXPECT_EQ(b->base.header.count, 1);
}

} // namespace
ZELVIN_KERNEL_END
