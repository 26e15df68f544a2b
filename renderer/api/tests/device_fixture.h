#pragma once
// A device over the recording kernel stand-ins.

#include "api/device.h"
#include "api/handle.h"
#include "api/tests/fake_kernel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelvin {
namespace testing {

class DeviceTest : public ::testing::Test {
protected:
  using D = Device;

  void SetUp() override {
    resetKernels();
    installCommonFakes();
    device.reset(create(0, nullptr));
  }
  void TearDown() override {
    for (Device::__RTHandle* h : owned) device->rtDecRef(h);
    device.reset();
    resetKernels();
  }

  // The host-side object behind a handle, for looking inside.
  template <typename T>
  static T* inside(Device::__RTHandle* h) {
    return dynamic_cast<T*>(reinterpret_cast<_RTHandle*>(h));
  }
  template <typename T>
  static void* objectOf(Device::__RTHandle* h) {
    return inside<T>(h)->object().ptr();
  }

  // A handle that the fixture releases at the end of the test.
  template <typename H>
  H* own(H* handle) {
    owned.push_back(handle);
    return handle;
  }

  std::unique_ptr<Device> device;
  std::vector<Device::__RTHandle*> owned;
};

// The text of what `f` throws, "" when it throws nothing.
inline std::string thrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

} // namespace testing
} // namespace zelvin
