#include "host.h"

#include <dlfcn.h>

#include <ostream>
#include <stdexcept>

namespace zelvin_host {

Library::Library(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw std::runtime_error(dlerror());
}

Library::~Library() { dlclose(handle_); }

void* Library::symbol(const char* name) const { return dlsym(handle_, name); }

Device* Library::createDevice(unsigned long numThreads, const char* cfg) const {
  typedef Device* (*Create)(unsigned long, const char*);
  const auto create = reinterpret_cast<Create>(symbol("create"));
  if (!create) throw std::runtime_error("libzelvin exports no create");
  return create(numThreads, cfg);
}

bool Session::step(const std::string& name, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    out_ << name << ": failed: " << e.what() << "\n";
    ++failed_;
    return false;
  }
  out_ << name << ": ok\n";
  ++succeeded_;
  return true;
}

Device::__RTShape* newTriangleMesh(Device& device, const QuadMesh& mesh) {
  const auto data = [&](const void* bytes, size_t size) { return device.rtNewData(0x600f, size, bytes); };
  Device::__RTData* positions = data(mesh.positions.data(), mesh.positions.size() * sizeof(float));
  Device::__RTData* normals = data(mesh.normals.data(), mesh.normals.size() * sizeof(float));
  Device::__RTData* texcoords = data(mesh.texcoords.data(), mesh.texcoords.size() * sizeof(float));
  Device::__RTData* triangles = data(mesh.triangles.data(), mesh.triangles.size() * sizeof(int32_t));
  Device::__RTShape* shape = device.rtNewShape(0x8000);
  const size_t vertices = mesh.positions.size() / 3, defaultStride = size_t(-1);
  device.rtSetArray(shape, 0x60a, 0xb00a, positions, vertices, defaultStride, 0);
  device.rtSetArray(shape, 0x60b, 0xb00a, normals, vertices, defaultStride, 0);
  device.rtSetArray(shape, 0x60c, 0xb009, texcoords, vertices, defaultStride, 0);
  device.rtSetArray(shape, 0x611, 0xb006, triangles, mesh.triangles.size() / 3, defaultStride, 0);
  for (Device::__RTData* d : {positions, normals, texcoords, triangles}) device.rtDecRef(d);
  return shape;
}

Device::__RTCamera* newPinholeCamera(Device& device, const zelvin::Vector3f& eye, const zelvin::Vector3f& target,
                                     float fov) {
  Device::__RTCamera* camera = device.rtNewCamera(0x3000);
  device.rtSetFloat3(camera, 0x200, 0, 1, 0);
  device.rtSetFloat3(camera, 0x201, target.x, target.y, target.z);
  device.rtSetFloat3(camera, 0x202, eye.x, eye.y, eye.z);
  device.rtSetFloat1(camera, 0x203, fov);
  return camera;
}

} // namespace zelvin_host
