#pragma once
// Helpers of the stand-in host: load libzelvin.so, make the device and
// drive it step by step, reporting each step.

#include "api/device.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zelvin_host {

using Device = zelvin::Device;

// libzelvin.so loaded with dlopen; the device is made through its create.
class Library {
public:
  explicit Library(const std::string& path); // throws with dlerror's text
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  Device* createDevice(unsigned long numThreads, const char* cfg) const;

  // An exported symbol, null when missing.
  void* symbol(const char* name) const;

private:
  void* handle_;
};

// Runs host steps, printing "<step>: ok" or "<step>: failed: <reason>",
// and counts them.
class Session {
public:
  Session(Device& device, std::ostream& out) : device_(device), out_(out) {}

  // False when the step threw.
  bool step(const std::string& name, const std::function<void()>& body);

  Device& device() { return device_; }
  int succeeded() const { return succeeded_; }
  int failed() const { return failed_; }

private:
  Device& device_;
  std::ostream& out_;
  int succeeded_ = 0, failed_ = 0;
};

// Mesh data of a unit quad in the z = 0 plane.
struct QuadMesh {
  std::vector<float> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  std::vector<float> normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  std::vector<float> texcoords{0, 0, 1, 0, 1, 1, 0, 1};
  std::vector<int32_t> triangles{0, 1, 2, 0, 2, 3};
};

// A triangle mesh shape over copied data buffers (0x600f); the buffers are
// released once their arrays are set.
Device::__RTShape* newTriangleMesh(Device& device, const QuadMesh& mesh);

// A camera looking from `eye` at `target` with the up vector +y.
Device::__RTCamera* newPinholeCamera(Device& device, const zelvin::Vector3f& eye, const zelvin::Vector3f& target,
                                     float fov);

} // namespace zelvin_host
