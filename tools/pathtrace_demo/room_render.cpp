#include "room_render.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "pfm.h"
#include "png.h"
#include "room.h"
#include "zelvin/keys.h"

namespace pathtrace_room {

bool parseRenderOptions(int argc, char** argv, RenderOptions& o, bool server) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--tracer") o.tracer = v;
    else if (a == "--passes") o.passes = std::atoi(v);
    else if (a == "--samples") o.samples = std::atoi(v);
    else if (a == "--depth") o.depth = std::atoi(v);
    else if (a == "--threads") o.threads = std::atoi(v);
    else if (a == "--png") o.png = v;
    else if (a == "--pfm") o.pfm = v;
    else if (a == "--library") o.library = v;
    else if (a == "--size") {
      if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (a == "--server" && server) {
      if (std::sscanf(v, "%d/%d", &o.serverID, &o.serverCount) != 2) return false;
    } else return false;
  }
  return (o.tracer == "mis" || o.tracer == "pt") && o.passes >= 1 && o.width >= 1 && o.height >= 1 &&
         o.serverCount >= 1 && o.serverID >= 0 && o.serverID < o.serverCount;
}

std::vector<float> renderRoom(const RenderOptions& o) {
  zelvin_host::Library library(o.library);
  const long logical = sysconf(_SC_NPROCESSORS_CONF);
  std::unique_ptr<zelvin::Device> device(library.createDevice(o.threads > 0 ? o.threads - logical : 0, nullptr));
  zelvin::Device& d = *device;
  d.rtSetInt1(nullptr, zelvin::key::RenderServerIndex, o.serverID);
  d.rtSetInt1(nullptr, zelvin::key::RenderServerCount, o.serverCount);
  const Room room = buildRoom(d, o.width, o.height);
  Device::__RTRenderer* tracer =
      newTracer(d, o.tracer == "mis" ? zelvin::kind::MisPathTracer : zelvin::kind::PathTracer, o.depth, o.samples);
  Device::__RTFrameBuffer* frame =
      d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, o.width, o.height, 1, nullptr, nullptr);
  std::printf("%s path tracer, %d x %d, %d sample(s) a pass, depth %d, server %d of %d\n",
              o.tracer == "mis" ? "MIS" : "plain", o.width, o.height, o.samples, o.depth, o.serverID, o.serverCount);
  for (int pass = 0; pass < o.passes; ++pass) {
    Device::RenderFrameParams params{pass == 0 ? 0 : 1, 0, pass + 1};
    const auto start = std::chrono::steady_clock::now();
    d.rtRenderFrame(tracer, room.camera, room.scene, room.toneMapper, frame, params);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("pass %d of %d: %.1f ms\n", d.rtGetLastIterationNumber(tracer), o.passes, ms);
    std::fflush(stdout);
  }
  const auto* pixels = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
  std::vector<float> rgb(pixels, pixels + size_t(o.width) * size_t(o.height) * 3);
  d.rtUnmapFrameBuffer(frame, 0);
  for (Device::__RTHandle* h :
       std::initializer_list<Device::__RTHandle*>{frame, tracer, room.toneMapper, room.camera, room.scene})
    d.rtDecRef(h);
  return rgb;
}

void writeRoomImages(const RenderOptions& o, const std::vector<float>& rgb) {
  double sum = 0;
  for (float v : rgb) sum += v;
  std::printf("mean radiance %.4f\n", sum / double(rgb.size()));
  if (!o.png.empty()) png::writeDisplay(o.png, rgb, o.width, o.height), std::printf("wrote %s\n", o.png.c_str());
  if (!o.pfm.empty()) pfm::write(o.pfm, rgb, o.width, o.height), std::printf("wrote %s\n", o.pfm.c_str());
}

std::vector<int> serverRows(int height, int id, int count) {
  std::vector<int> rows;
  for (int band = id; band * 4 < height; band += count)
    for (int y = band * 4; y < band * 4 + 4 && y < height; ++y) rows.push_back(y);
  return rows;
}

} // namespace pathtrace_room
