/*
 * Carries a render from the command line to the image files. The options are parsed into one
 * struct, which then drives the device setup, the passes over a single frame buffer and the
 * output. The pixels are copied out of the frame buffer before the device goes away, so the
 * writing step needs nothing but the options and the float vector.
 */
#include "room_render.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "QuarelToolOptions.h"
#include "pfm.h"
#include "png.h"
#include "room.h"
#include "zelvin/keys.h"

namespace pathtrace_room {

namespace {

// Splits "AxB" at `separator` into two whole numbers from `low` to `high`.
bool pairIn(const char* text, char separator, long long low, long long high, int& a, int& b) {
  // Splits at the first separator; a second one ends up in the right half, which then has to pass
  // as a number by itself.
  const char* at = std::strchr(text, separator);
  if (!at) return false;
  long long first = 0, second = 0;
  const std::string head(text, at);
  if (!quarel_tools::wholeNumberIn(head.c_str(), low, high, first) ||
      !quarel_tools::wholeNumberIn(at + 1, low, high, second))
    return false;
  // Written only after both halves have been accepted, so a failed call leaves the outputs as they
  // were.
  a = int(first), b = int(second);
  return true;
}

} // namespace

int parseRenderOptions(int argc, char** argv, RenderOptions& o, bool server, const char* usage) {
  const char* tool = quarel_tools::toolName(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Each option takes a value, so a name in last place is a usage error.
    if (i + 1 >= argc) return quarel_tools::usageError(usage);
    const char* v = argv[++i];
    // Returns -1 once the number is stored, else the exit status of the printed error, the same
    // convention as the function around it.
    const auto whole = [&](long long low, long long high, int& into, const char* must) {
      long long n = 0;
      if (!quarel_tools::wholeNumberIn(v, low, high, n)) return quarel_tools::valueError(tool, a.c_str(), v, must);
      into = int(n);
      return -1;
    };
    int status = -1;
    if (a == "--tracer") o.tracer = v;
    else if (a == "--passes") status = whole(1, 1000000, o.passes, "a whole number of passes from 1 to 1000000");
    else if (a == "--samples") status = whole(1, 65536, o.samples, "a whole number of samples from 1 to 65536");
    else if (a == "--depth") status = whole(1, 1024, o.depth, "a whole path depth from 1 to 1024");
    else if (a == "--threads") status = whole(0, 4096, o.threads, "a whole number of threads from 0 to 4096");
    else if (a == "--png") o.png = v;
    else if (a == "--pfm") o.pfm = v;
    else if (a == "--library") o.library = v;
    else if (a == "--size") {
      if (!pairIn(v, 'x', 1, 16384, o.width, o.height))
        return quarel_tools::valueError(tool, "--size", v, "a size WxH of whole numbers from 1 to 16384");
    } else if (a == "--server" && server) {
      // The shared lower bound of 0 lets "0/0" through the split, so the count and the order of
      // the two are tested here. "3/4" passes and "4/4" does not.
      if (!pairIn(v, '/', 0, 1024, o.serverID, o.serverCount) || o.serverCount < 1 || o.serverID >= o.serverCount)
        return quarel_tools::valueError(tool, "--server", v, "ID/COUNT with 0 <= ID < COUNT <= 1024");
    } else return quarel_tools::usageError(usage);
    if (status >= 0) return status;
  }
  // Checked after the loop, so it applies to the last --tracer given, or to the default.
  if (o.tracer != "mis" && o.tracer != "pt") return quarel_tools::usageError(usage);
  return -1;
}

std::vector<float> renderRoom(const RenderOptions& o) {
  // Declared before the device so that it is destroyed after it: the device's code lives in the
  // loaded library.
  zelvin_host::Library library(o.library);
  const long logical = sysconf(_SC_NPROCESSORS_CONF);
  // The argument is the wanted thread count relative to the configured processors: 4 threads on 16
  // processors give -12. With no count asked for it is 0.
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
  // All passes render into the same frame buffer, and the image returned is what it holds after
  // the last one.
  for (int pass = 0; pass < o.passes; ++pass) {
    // The first field is 0 for the first pass alone, and the last field counts the passes from 1.
    Device::RenderFrameParams params{pass == 0 ? 0 : 1, 0, pass + 1};
    const auto start = std::chrono::steady_clock::now();
    d.rtRenderFrame(tracer, room.camera, room.scene, room.toneMapper, frame, params);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("pass %d of %d: %.1f ms\n", d.rtGetLastIterationNumber(tracer), o.passes, ms);
    // Shows the progress line at once even when the output goes to a pipe or a file.
    std::fflush(stdout);
  }
  const auto* pixels = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
  // Copied while the buffer is mapped; the pointer must not be used after the unmap below.
  std::vector<float> rgb(pixels, pixels + size_t(o.width) * size_t(o.height) * 3);
  d.rtUnmapFrameBuffer(frame, 0);
  // Released while the device still exists; it is destroyed when the function returns.
  for (Device::__RTHandle* h :
       std::initializer_list<Device::__RTHandle*>{frame, tracer, room.toneMapper, room.camera, room.scene})
    d.rtDecRef(h);
  return rgb;
}

void writeRoomImages(const RenderOptions& o, const std::vector<float>& rgb) {
  double sum = 0;
  // Averages over all three channels of the whole buffer, so with several servers the rows below
  // this server's bands count too.
  for (float v : rgb) sum += v;
  std::printf("mean radiance %.4f\n", sum / double(rgb.size()));
  if (!o.png.empty()) png::writeDisplay(o.png, rgb, o.width, o.height), std::printf("wrote %s\n", o.png.c_str());
  if (!o.pfm.empty()) pfm::write(o.pfm, rgb, o.width, o.height), std::printf("wrote %s\n", o.pfm.c_str());
}

// With height 10 and two servers, server 0 gets rows 0 to 3, 8 and 9, and server 1 gets rows 4 to
// 7. The count must be positive, or the outer loop would not advance.
std::vector<int> serverRows(int height, int id, int count) {
  std::vector<int> rows;
  for (int band = id; band * 4 < height; band += count)
    for (int y = band * 4; y < band * 4 + 4 && y < height; ++y) rows.push_back(y);
  return rows;
}

} // namespace pathtrace_room
