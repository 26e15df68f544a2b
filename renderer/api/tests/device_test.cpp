/*
 * Runs the device's public calls against the recording fakes and checks what comes out: the text
 * thrown, the calls that reached the kernel table, or the object behind a handle. Each test gets
 * an empty call record and a new device from the fixture, and installs further kernel entries
 * itself before the commit that needs them. Handles passed to own() live until teardown. Tests
 * that balance reference counts release theirs by hand, because they compare the number of live
 * fake objects before the body ends.
 */
#include "api/tests/device_fixture.h"

#include "api/embree_host.h"
#include "api/exception.h"
#include "api/render_gate.h"
#include "api/simd_device.h"
#include "sys/sysinfo.h"
#include "zelvin/keys.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <fstream>

namespace zelvin {
namespace testing {
namespace {

// One device, camera and image serve all cases, so a refused call must leave them usable for the
// next. Numbers in the texts are the rejected kind in decimal: 0xa009 is 40960 + 9 = 40969.
TEST_F(DeviceTest, ErrorTexts) {
  D::__RTCamera* camera = own(device->rtNewCamera(zelvin::kind::PinholeCamera));
  // A 1 x 1 image of three bytes. Image handles are constant, which the set, commit and unset
  // cases rely on.
  D::__RTImage* image = own(device->rtNewImage(zelvin::kind::ImageRgb8, 1, 1, "abc", true));
  // `what` only labels a failure. The pair of key 0 cases shows the order of checks: with a null
  // handle as well, the key is still what gets reported.
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {"null handle", [&] { device->rtSetFloat1(nullptr, zelvin::key::MaxDepth, 1); }, "invalid handle"},
      {"commit null", [&] { device->rtCommit(nullptr); }, "invalid handle"},
      {"key 0", [&] { device->rtSetFloat3(camera, 0, 1, 2, 3); }, "invalid property"},
      {"key 0, null handle", [&] { device->rtSetInt1(nullptr, 0, 2); }, "invalid property"},
      {"constant set", [&] { device->rtSetInt1(image, zelvin::key::MaxDepth, 1); }, "cannot modify constant handle"},
      {"constant commit", [&] { device->rtCommit(image); }, "cannot modify constant handle"},
      {"constant unset", [&] { device->rtUnSet(image, 5); }, "cannot modify constant handle"},
      {"missing file", [&] { device->rtNewDataFromFile(zelvin::kind::DataCopy, "server:/no/such/file", 0, 4); },
       "cannot open file /no/such/file"},
      {"missing image file", [&] { device->rtNewImageFromFile("/no/such/image.png"); },
       "cannot open file /no/such/image.png"},
      {"light", [&] { device->rtNewLight(0xa009); }, "unknown light type: 40969"},
      {"data", [&] { device->rtNewDataFromFile(zelvin::kind::DataShared, "x", 0, 1); },
       "unknown data buffer type: 24592"},
      {"material", [&] { device->rtNewMaterial(0x7010); }, "unknown material type: 28688"},
      {"camera", [&] { device->rtNewCamera(zelvin::kind::MultiCamera); }, "unknown camera type: 12292"},
      {"framebuffer", [&] { device->rtNewFrameBuffer(zelvin::kind::ImageRgbaFloat, 1, 1, 1, nullptr, nullptr); },
       "unknown framebuffer type: 16387"},
      {"unregistered kernel", [&] { device->rtCommit(camera); }, "unknown camera type: 12288"},
      {"cast",
       [&] { device->rtSetTexture(camera, zelvin::key::OpacityMap, reinterpret_cast<D::__RTTexture*>(camera)); },
       "invalid texture handle"},
      {"image as frame buffer", [&] { device->rtSwapBuffers(reinterpret_cast<D::__RTFrameBuffer*>(image)); },
       "invalid framebuffer handle"},
      {"array type",
       [&] {
         // The four bytes are the three letters and their terminating zero. The array type is
         // refused whatever the buffer holds: 0xb00c is 45056 + 12 = 45068.
         D::__RTData* data = own(device->rtNewData(zelvin::kind::DataCopy, 4, "abc"));
         device->rtSetArray(camera, zelvin::key::MeshPositions, 0xb00c, data, 1, 4, 0);
       },
       "unknown array type: 45068"},
      {"portal", [&] { device->rtRemovePortal(own(device->rtNewScene(zelvin::kind::InstancingScene)), nullptr); },
       "need a portal to proceed"},
      {"array stride 0",
       [&] {
         // The buffer has room for four Float3 of 12 bytes. With stride 0 the product of count and
         // stride is 0 for 1e12 elements too, so that product alone cannot be the bounds test. The
         // temporary string may die after this line because DataCopy takes its own copy.
         D::__RTData* data = own(device->rtNewData(zelvin::kind::DataCopy, 48, std::string(48, 'x').data()));
         device->rtSetArray(camera, zelvin::key::MeshPositions, zelvin::data::Float3, data, size_t(1e12), 0, 0);
       },
       "data array exceeds its buffer"},
      {"array count past the buffer",
       [&] {
         // SIZE_MAX / 6 elements of 12 bytes need nearly twice SIZE_MAX bytes, which wraps in
         // size_t. The refusal must therefore not rest on the plain product.
         D::__RTData* data = own(device->rtNewData(zelvin::kind::DataCopy, 48, std::string(48, 'x').data()));
         device->rtSetArray(camera, zelvin::key::MeshPositions, zelvin::data::Float3, data, SIZE_MAX / 6, 12, 0);
       },
       "data array exceeds its buffer"},
      {"update before commit", [&] { device->rtUpdate(camera, nullptr, 0); }, "cannot update uncommitted handle"},
  };
  // The cases run in order. The camera's commit fails because the common fakes have no pinhole
  // camera entry, so the last case still finds it uncommitted.
  for (const Case& c : cases) EXPECT_EQ(thrownText(c.call), c.text) << c.what;
}

// Catches the exception by its own class, since thrownText sees only the text and would accept any
// std::exception.
TEST_F(DeviceTest, UnSetWithKeyZeroIsAZelvinExceptionEvenForANullHandle) {
  try {
    device->rtUnSet(nullptr, 0);
    // Reached only if nothing was thrown; FAIL() then records the failure and returns from the
    // test.
    FAIL();
  } catch (const ZelvinException& e) {
    EXPECT_EQ(e.type(), 23);
    EXPECT_STREQ(e.what(), "invalid property");
  }
  // With a valid key a null handle is silently accepted here, unlike rtSetFloat1 and rtCommit,
  // which throw "invalid handle" for it.
  device->rtUnSet(nullptr, 5); // nothing
}

// The first argument of create is added to the number of logical threads: on a machine with 8,
// create(3, "verbose=0") gives "threads=11 verbose=0".
TEST_F(DeviceTest, CreateStartsEmbreeWithTheThreadCountAndTheCallersConfiguration) {
  // Destroys the fixture's device first. A single reset(create(...)) would evaluate create while
  // the old device was still alive.
  device.reset();
  device.reset(create(3, "verbose=0"));
  const std::string expected = "threads=" + std::to_string(getNumberOfLogicalThreads() + 3) + " verbose=0";
  EXPECT_EQ(embree::configuration(), expected);
  // A null configuration adds nothing, not even a trailing space.
  EXPECT_EQ(embreeConfiguration(0, nullptr), "threads=" + std::to_string(getNumberOfLogicalThreads()));
}

TEST_F(DeviceTest, NullHandleSetsTheDistributedRenderingGlobals) {
  device->rtSetInt1(nullptr, zelvin::key::RenderServerIndex, 2);
  device->rtSetInt1(nullptr, zelvin::key::RenderServerCount, 3);
  // A key that names neither global is accepted without an error and must leave both values alone,
  // as the next two checks show.
  device->rtSetInt1(nullptr, 0x6000, 7);
  EXPECT_EQ(g_serverID, 2);
  EXPECT_EQ(g_serverCount, 3);
  // The tiles divide by the count: below 1 is refused and changes nothing.
  EXPECT_EQ(thrownText([&] { device->rtSetInt1(nullptr, zelvin::key::RenderServerCount, 0); }), "invalid server count");
  EXPECT_EQ(g_serverCount, 3);
  // The globals outlive the device, so they are put back by hand; later tests in this process
  // would otherwise run with index 2 and count 3.
  g_serverID = 0;
  g_serverCount = 1;
}

// g_time serves as the witness: a call that does real work advances it, and the stubs must not.
TEST_F(DeviceTest, TheStubsDoNothingAndTakeNoMutex) {
  const uint64_t before = g_time;
  // Values that a stub would visibly overwrite if it wrote to its output parameters.
  size_t bytes = 7;
  float sx = 1, sy = 2;
  EXPECT_EQ(device->rtNewFrameBufferFromRaw(zelvin::kind::ImageRgb8, 4, nullptr, 1), nullptr);
  EXPECT_EQ(device->rtMapFrameBufferRaw(nullptr, bytes), nullptr);
  device->rtUnmapFrameBufferRaw(nullptr);
  EXPECT_EQ(device->rtResizeFrameBuffer(nullptr, 1, 1, sx, sy), 0);
  EXPECT_FALSE(device->rtIsRenderingPaused(nullptr));
  EXPECT_TRUE(device->setPriority(5));
  EXPECT_EQ(bytes, 7u);
  EXPECT_EQ(sx, 1.0f);
  EXPECT_EQ(g_time, before);
  // The counter-check: creating a scene advances g_time by exactly 1, so the unchanged value above
  // means something.
  own(device->rtNewScene(zelvin::kind::FlatScene));
  EXPECT_EQ(g_time, before + 1);
}

TEST_F(DeviceTest, RenderFrameWithFirstAtLastLooksAtNoHandle) {
  // first equals last, so there is nothing to render and the call returns before it checks its
  // handles, all of them null.
  D::RenderFrameParams params{1, 3, 3};
  device->rtRenderFrame(nullptr, static_cast<D::__RTCamera*>(nullptr), nullptr, nullptr, nullptr, params);
  // From 0 to 3 there are frames to render, so the handles are now checked and the null renderer
  // is the one reported.
  params.first = 0;
  EXPECT_EQ(thrownText([&] {
              device->rtRenderFrame(nullptr, static_cast<D::__RTCamera*>(nullptr), nullptr, nullptr, nullptr, params);
            }),
            "invalid renderer handle");
}

// Follows one copied and one borrowed buffer through their handles' lives, with each reference
// released by hand instead of through own().
TEST_F(DeviceTest, DataBuffersAreCopiedOrBorrowedAndHandleCountsBalance) {
  char bytes[8] = "1234567";
  D::__RTData* copied = device->rtNewData(zelvin::kind::DataCopy, sizeof(bytes), bytes);
  D::__RTData* borrowed = device->rtNewData(zelvin::kind::DataShared, sizeof(bytes), bytes);
  const auto* c = inside<ConstHandle<Data>>(copied);
  const auto* b = inside<ConstHandle<Data>>(borrowed);
  EXPECT_NE(c->object()->ptr(), bytes);
  EXPECT_EQ(b->object()->ptr(), bytes);
  // An array value holds the buffer beyond the data handle's life.
  D::__RTShape* mesh = device->rtNewShape(zelvin::kind::TriangleMesh);
  // An array of zero elements fits any buffer, so even the largest stride is accepted.
  device->rtSetArray(mesh, zelvin::key::MeshPositions, zelvin::data::Float3, borrowed, 0, size_t(-1), 0);
  device->rtIncRef(borrowed);
  // One reference from creation and one from rtIncRef. Setting the array added none to the handle,
  // because the mesh holds the buffer and not the handle.
  EXPECT_EQ(b->refCount(), 2);
  device->rtDecRef(borrowed);
  // Drops the last reference to the handle while the mesh still holds the buffer, which goes only
  // with the mesh below.
  device->rtDecRef(borrowed);
  device->rtDecRef(copied);
  device->rtDecRef(mesh);
  device->rtIncRef(nullptr);
  device->rtDecRef(nullptr);
  EXPECT_EQ(bytes[0], '1'); // the caller's memory is left alone
}

TEST_F(DeviceTest, DataFromFileReadsAtTheOffsetAndRefusesShortFiles) {
  // The process id keeps test runs that share a temporary directory from using each other's file.
  const std::string path = ::testing::TempDir() + "zelvin_data_" + std::to_string(::getpid()) + ".bin";
  // The temporary stream closes at the end of the statement, so the digits are on disk before the
  // device reads them.
  std::ofstream(path, std::ios::binary) << "0123456789";
  // The "server:" prefix is not part of the path. Three bytes from offset 4 of "0123456789" are
  // "456".
  D::__RTData* data = device->rtNewDataFromFile(zelvin::kind::DataCopy, ("server:" + path).c_str(), 4, 3);
  EXPECT_EQ(std::string(static_cast<const char*>(inside<ConstHandle<Data>>(data)->object()->ptr()), 3), "456");
  // Asks for 100 bytes of a 10-byte file. A short read throws instead of returning a partly filled
  // buffer, so there is no handle to release.
  EXPECT_EQ(thrownText([&] { device->rtNewDataFromFile(zelvin::kind::DataCopy, path.c_str(), 0, 100); }),
            "error filling data buffer from file");
  device->rtDecRef(data);
  std::remove(path.c_str());
}

TEST_F(DeviceTest, ImagesAreSizedIn64BitsAndAnUndecodableFileGivesAWhitePixel) {
  // 65536 x 65536 is 2^32 pixels, which becomes 0 in 32 bits. The source is a tiny literal, so the
  // size must be refused before any pixel is read.
  EXPECT_EQ(thrownText([&] { device->rtNewImage(zelvin::kind::ImageRgbFloat, 1u << 16, 1u << 16, "x", true); }),
            "invalid image size");
  // The kernel entry takes the width as an int, where 2^33 would be cut to 0; the check has to
  // come before that narrowing.
  EXPECT_EQ(thrownText([&] { device->rtNewImage(zelvin::kind::ImageRgb8, size_t(1) << 33, 1, "x", true); }),
            "invalid image size");
  const std::string path = ::testing::TempDir() + "zelvin_not_an_image_" + std::to_string(::getpid()) + ".png";
  std::ofstream(path) << "no picture here";
  D::__RTImage* image = device->rtNewImageFromFile(path.c_str());
  // The fake records width, height and the copy flag: a 1 x 1 image whose pixel is copied.
  EXPECT_EQ(lastCall("image").values, (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(reinterpret_cast<_RTHandle*>(image)->type(), kind::ImageRgb8);
  device->rtDecRef(image);
  std::remove(path.c_str());

  // An icon directory of 65527 entries in 15 bytes: once a crash of the reader.
  const std::string icon = ::testing::TempDir() + "zelvin_cut_icon_" + std::to_string(::getpid()) + ".ico";
  // The explicit length is needed because the data contains zero bytes, at which a plain C string
  // would end.
  std::ofstream(icon, std::ios::binary) << std::string("\x00\x00\x01\x00\xF7\xFF\xFF\xFF\x0D\x07\x00\x00\x3B\x04\x2C",
                                                       15);
  image = device->rtNewImageFromFile(icon.c_str());
  EXPECT_EQ(lastCall("image").values, (std::vector<double>{1, 1, 1}));
  device->rtDecRef(image);
  std::remove(icon.c_str());
}

TEST_F(DeviceTest, ImageFilesMustBeRegularFilesAndOversizedOnesGiveAWhitePixel) {
  const std::string fifo = ::testing::TempDir() + "zelvin_image_pipe_" + std::to_string(::getpid()) + ".png";
  // Opening a pipe for reading normally blocks until a writer appears. None ever does here, so a
  // device that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(thrownText([&] { device->rtNewImageFromFile(fifo.c_str()); }), "cannot open file " + fifo);
  ::unlink(fifo.c_str());
  // A directory is refused with the same text as a pipe or a missing file.
  EXPECT_EQ(thrownText([&] { device->rtNewImageFromFile(::testing::TempDir().c_str()); }),
            "cannot open file " + ::testing::TempDir());

  const std::string bomb = ::testing::TempDir() + "zelvin_image_bomb_" + std::to_string(::getpid()) + ".ppm";
  // The header promises 60000 x 60000 = 3.6 billion pixels, but only ten bytes follow. The limit,
  // 67108864, is 8192 x 8192.
  std::ofstream(bomb, std::ios::binary) << "P6\n60000 60000\n255\n0123456789";
  ::testing::internal::CaptureStdout();
  D::__RTImage* image = device->rtNewImageFromFile(bomb.c_str());
  // Exceeding the limit is reported on standard output and not thrown, so the caller still gets a
  // usable image handle.
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("is past the limit of 67108864 pixels"), std::string::npos);
  EXPECT_EQ(lastCall("image").values, (std::vector<double>{1, 1, 1}));
  device->rtDecRef(image);
  std::remove(bomb.c_str());
}

TEST_F(DeviceTest, TransformPrimitiveAppliesTheGivenTransformAfterThePrimitivesOwn) {
  D::__RTShape* shape = own(device->rtNewShape(zelvin::kind::SingleTriangle));
  // Twelve floats: the x, y and z axes, then the translation. This one moves by 2 along y.
  const float up2[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0};
  const float rotZ[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}; // x -> y, y -> -x
  D::__RTPrimitive* p = own(device->rtNewShapePrimitive(shape, nullptr, up2));
  // Yields a second primitive; the check on p further down confirms that its own transform stays
  // as it was.
  D::__RTPrimitive* q = own(device->rtTransformPrimitive(p, rotZ));
  const AffineSpace3f& moved = inside<PrimitiveHandle>(q)->transform;
  // The origin first moves to (0, 2, 0) and is then turned to (-2, 0, 0). In the opposite order it
  // would end at (0, 2, 0).
  const Vector3f origin = moved.point({0, 0, 0});
  EXPECT_NEAR(origin.x, -2, 1e-6);
  EXPECT_NEAR(origin.y, 0, 1e-6);
  const Vector3f x = moved.point({1, 0, 0}); // (1, 2, 0) rotated
  EXPECT_NEAR(x.x, -2, 1e-6);
  EXPECT_NEAR(x.y, 1, 1e-6);
  EXPECT_EQ(inside<PrimitiveHandle>(p)->transform.p.y, 2.0f);
  // A null transform is the identity; a light handle is no shape.
  EXPECT_EQ(inside<PrimitiveHandle>(own(device->rtNewShapePrimitive(shape, nullptr, nullptr)))->transform.l.vx.x, 1.0f);
  EXPECT_EQ(thrownText([&] {
              device->rtNewShapePrimitive(
                  reinterpret_cast<D::__RTShape*>(own(device->rtNewLight(zelvin::kind::PointLight))), nullptr, nullptr);
            }),
            "invalid shape handle");
}

// The primitive is the observer: it takes the light's object at its creation, so it shows that a
// later commit replaces the object in the handle without touching users of the old one.
TEST_F(DeviceTest, CommitBuildsANewObjectWhileUpdateChangesItInPlace) {
  install<&KernelTable::AmbientLight__new>([](const float* r) {
    record("AmbientLight__new", v3(r));
    return newFakeObject("ambient");
  });
  install<&KernelTable::AmbientLight__Update>(
      [](void* l, const float* r) { record("AmbientLight__Update", v3(r), {l}); });
  // The baseline for the leak check at the end, which is why these handles do not go through
  // own().
  const int live = liveFakeObjects();
  D::__RTLight* light = device->rtNewLight(zelvin::kind::AmbientLight);
  device->rtCommit(light);
  void* first = objectOf<SimdNormalHandle>(light);
  D::__RTPrimitive* primitive = device->rtNewLightPrimitive(light, nullptr, nullptr);
  // Setting a value changes only the handle. The kernel object sees the new colour when rtUpdate
  // passes it on.
  device->rtSetFloat3(light, zelvin::key::LightColour, 1, 2, 3);
  device->rtUpdate(light, nullptr, 0);
  EXPECT_EQ(lastCall("AmbientLight__Update").objects[0], first);
  EXPECT_EQ(lastCall("AmbientLight__Update").values, (std::vector<double>{1, 2, 3}));
  device->rtCommit(light);
  void* second = objectOf<SimdNormalHandle>(light);
  // Comparing addresses is reliable because the primitive keeps the first object alive, so its
  // memory cannot be reused for the second.
  EXPECT_NE(first, second);
  // Fakes are made with type 0, so the kind found here was written by the device after the kernel
  // entry returned.
  EXPECT_EQ(RefCount__GetType(second), kind::AmbientLight);
  EXPECT_EQ(inside<PrimitiveHandle>(primitive)->light.ptr(), first); // the primitive keeps the first
  // Only the primitive's reference is left; the second commit gave up the handle's own.
  EXPECT_EQ(countOf(first), 1);
  device->rtDecRef(primitive);
  device->rtDecRef(light);
  EXPECT_EQ(liveFakeObjects(), live);
}

// The host may hold on to a pointer after its last reference went, or pass
// one the device never made: neither is read through.
TEST_F(DeviceTest, AHandleThatIsNotLiveIsRefusedAndNothingIsTouched) {
  install<&KernelTable::AmbientLight__new>([](const float*) { return newFakeObject("ambient"); });
  D::__RTLight* released = device->rtNewLight(zelvin::kind::AmbientLight);
  device->rtCommit(released);
  // Drops the only reference, so the pointer value stays but no longer names a live handle.
  device->rtDecRef(released);
  // Memory the device never made, aligned and large enough to pass for a handle. It is compared
  // with zero afterwards to detect a write.
  alignas(64) unsigned char zeros[256] = {};
  D::__RTHandle* garbage = reinterpret_cast<D::__RTHandle*>(zeros);
  const int live = liveFakeObjects();
  // Together with the live count, this shows that no refused operation reached a recording fake or
  // made or released an object.
  const size_t recorded = calls().size();
  for (D::__RTHandle* h : {static_cast<D::__RTHandle*>(released), garbage}) {
    const std::function<void()> operations[] = {
        [&] { device->rtCommit(h); },
        [&] { device->rtUpdate(h, nullptr, 0); },
        [&] { device->rtSetFloat1(h, zelvin::key::LightIntensity, 1); },
        [&] { device->rtUnSet(h, key::LightIntensity); },
        [&] { device->rtClear(h); },
        [&] { device->rtIncRef(h); },
        [&] { device->rtDecRef(h); },
        [&] { device->rtNewLightPrimitive(reinterpret_cast<D::__RTLight*>(h), nullptr, nullptr); },
        [&] { device->rtFinishFrame(reinterpret_cast<D::__RTRenderer*>(h)); },
        [&] { device->rtPauseResumeRendering(reinterpret_cast<D::__RTRenderer*>(h)); },
    };
    // The calls that expect a light or a renderer give the same text, so liveness is checked
    // before type. A live handle of the wrong type gets a message such as "invalid shape handle"
    // instead.
    for (const auto& operation : operations) EXPECT_EQ(thrownText(operation), "invalid handle");
  }
  for (unsigned char byte : zeros) ASSERT_EQ(byte, 0);
  EXPECT_EQ(liveFakeObjects(), live);
  EXPECT_EQ(calls().size(), recorded);
}

TEST_F(DeviceTest, SetImageNeedsAnImageHandleWithAnObject) {
  D::__RTTexture* texture = own(device->rtNewTexture(zelvin::kind::BilinearTexture));
  EXPECT_EQ(thrownText([&] {
              // The texture is live, so it passes the liveness check and fails on its type.
              device->rtSetImage(texture, zelvin::key::TextureImage, reinterpret_cast<D::__RTImage*>(texture));
            }),
            "invalid image handle");
  // Empties a slot that the common fakes filled. Image creation then has no entry to call and
  // reports the kind, 0x4000 = 16384.
  kernels().Image3c__new = nullptr;
  EXPECT_EQ(thrownText([&] { device->rtNewImage(zelvin::kind::ImageRgb8, 1, 1, "abc", true); }),
            "unknown image type: 16384");
}

// Covers a creator that returns its object with count 1, where newFakeObject alone leaves 0.
TEST_F(DeviceTest, MultiCameraAdoptsTheReferenceItsCreatorTakes) {
  install<&KernelTable::MultiCamera__new>([] {
    void* multi = newFakeObject("multicamera");
    RefCount__incref(multi); // the multi-camera's creator leaves count 1
    return multi;
  });
  const int live = liveFakeObjects();
  D::__RTMultiCamera* multi = device->rtNewMultiCamera();
  void* object = inside<SimdConstHandle>(multi)->object().ptr();
  // The handle takes over the creator's reference. Adding its own would give 2, and the release
  // below would leave the object alive.
  EXPECT_EQ(countOf(object), 1);
  EXPECT_EQ(RefCount__GetType(object), kind::MultiCamera);
  device->rtDecRef(multi);
  EXPECT_EQ(liveFakeObjects(), live);
}

} // namespace
} // namespace testing
} // namespace zelvin
