/*
 * Loads the library at run time, obtains a device from its exported create function and wraps
 * common device calls for the tools. Library holds the dlopen handle, and a device's code lives in
 * that mapping, so devices must be destroyed before their Library. Session turns exceptions from a
 * step into a printed line and a count, so a run can go on.
 */
#include "host.h"
#include "zelvin/keys.h"

#include <dlfcn.h>

#include <ostream>
#include <stdexcept>

namespace zelvin_host {

// RTLD_NOW resolves undefined functions at load time, so a missing one fails here rather than in
// the middle of a render.
Library::Library(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  // A throwing constructor means the destructor does not run, so dlclose is not reached with a
  // null handle.
  if (!handle_) throw std::runtime_error(dlerror());
}

Library::~Library() { dlclose(handle_); }

void* Library::symbol(const char* name) const { return dlsym(handle_, name); }

Device* Library::createDevice(unsigned long numThreads, const char* cfg) const {
  typedef Device* (*Create)(unsigned long, const char*);
  // dlsym returns an untyped address; the typedef must match the exported function exactly, as
  // nothing checks it.
  const auto create = reinterpret_cast<Create>(symbol("create"));
  if (!create) throw std::runtime_error("libzelvin exports no create");
  return create(numThreads, cfg);
}

// What the body did before it threw is not undone. Only exceptions derived from std::exception are
// caught; others pass through uncounted.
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

// The shape is returned uncommitted, so the caller can set more keys and must commit it.
Device::__RTShape* newTriangleMesh(Device& device, const QuadMesh& mesh) {
  const auto data = [&](const void* bytes, size_t size) {
    return device.rtNewData(zelvin::kind::DataCopy, size, bytes);
  };
  Device::__RTData* positions = data(mesh.positions.data(), mesh.positions.size() * sizeof(float));
  Device::__RTData* normals = data(mesh.normals.data(), mesh.normals.size() * sizeof(float));
  Device::__RTData* texcoords = data(mesh.texcoords.data(), mesh.texcoords.size() * sizeof(float));
  Device::__RTData* triangles = data(mesh.triangles.data(), mesh.triangles.size() * sizeof(int32_t));
  Device::__RTShape* shape = device.rtNewShape(zelvin::kind::TriangleMesh);
  // Twelve position floats make 4 vertices. The same count is used for normals and texture
  // coordinates, so those arrays must cover as many vertices.
  const size_t vertices = mesh.positions.size() / 3, defaultStride = size_t(-1);
  device.rtSetArray(shape, zelvin::key::MeshPositions, zelvin::data::Float3, positions, vertices, defaultStride, 0);
  device.rtSetArray(shape, zelvin::key::MeshNormals, zelvin::data::Float3, normals, vertices, defaultStride, 0);
  device.rtSetArray(shape, zelvin::key::MeshTexCoords, zelvin::data::Float2, texcoords, vertices, defaultStride, 0);
  device.rtSetArray(shape, zelvin::key::MeshTriangles, zelvin::data::Int3, triangles, mesh.triangles.size() / 3,
                    defaultStride, 0);
  for (Device::__RTData* d : {positions, normals, texcoords, triangles}) device.rtDecRef(d);
  return shape;
}

// Also left uncommitted: the demo adds the aspect ratio before its commit.
Device::__RTCamera* newPinholeCamera(Device& device, const zelvin::Vector3f& eye, const zelvin::Vector3f& target,
                                     float fov) {
  Device::__RTCamera* camera = device.rtNewCamera(zelvin::kind::PinholeCamera);
  device.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 1, 0);
  device.rtSetFloat3(camera, zelvin::key::CameraTarget, target.x, target.y, target.z);
  device.rtSetFloat3(camera, zelvin::key::CameraEye, eye.x, eye.y, eye.z);
  device.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, fov);
  return camera;
}

} // namespace zelvin_host
