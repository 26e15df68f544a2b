// Path tracer demo: renders the room (room.h) through the device with the
// MIS path tracer or the path tracer, pass by pass with a progress line,
// and writes a PNG (clamped, gamma 2.2) and the float image (PFM).
//
//   pathtrace_demo [--tracer mis|pt] [--passes N] [--samples S] [--depth D]
//                  [--size WxH] [--threads N] [--server ID/COUNT]
//                  [--png out.png] [--pfm out.pfm] [--library libzelvin.so]
//   pathtrace_demo --combine whole.pfm part0.pfm ... [--tolerance T | --mean-tolerance T]
//
// --threads N runs the tile tasks on N threads in all; --server renders
// only this process's 4-row bands (compacted into the top of the image).
// --combine puts the parts of COUNT processes back into one image and
// compares it with whole.pfm: the largest difference of a value, and
// whether it is within the tolerance (0: bit-identical), or the relative
// difference of the image means (renders whose noise differs).

#include "QuarelToolOptions.h"
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"
#include "pfm.h"
#include "room.h"
#include "zelvin/keys.h"

using namespace pathtrace_room;

namespace {

struct Options {
  std::string tracer = "mis";
  int passes = 8, samples = 1, depth = 6, width = 320, height = 240;
  int threads = 0; // 0: the device's default
  int serverID = 0, serverCount = 1;
  std::string png, pfm, library = ZELVIN_LIBRARY_PATH;
};

// Splits "AxB" at `separator` into two whole numbers from `low` to `high`.
bool pairIn(const char* text, char separator, long long low, long long high, int& a, int& b) {
  const char* at = std::strchr(text, separator);
  if (!at) return false;
  long long first = 0, second = 0;
  const std::string head(text, at);
  if (!quarel_tools::wholeNumberIn(head.c_str(), low, high, first) ||
      !quarel_tools::wholeNumberIn(at + 1, low, high, second))
    return false;
  a = int(first), b = int(second);
  return true;
}

// -1 when the options can run, else the status main returns: 2 after one
// line naming a value the tool cannot take, or after the usage.
int parse(int argc, char** argv, Options& o, const char* usage) {
  const char* tool = quarel_tools::toolName(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return quarel_tools::usageError(usage);
    const char* v = argv[++i];
    long long n = 0;
    const auto whole = [&](long long low, long long high, int& into, const char* must) {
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
    } else if (a == "--server") {
      if (!pairIn(v, '/', 0, 1024, o.serverID, o.serverCount) || o.serverCount < 1 || o.serverID >= o.serverCount)
        return quarel_tools::valueError(tool, "--server", v, "ID/COUNT with 0 <= ID < COUNT <= 1024");
    } else return quarel_tools::usageError(usage);
    if (status >= 0) return status;
  }
  if (o.tracer != "mis" && o.tracer != "pt") return quarel_tools::usageError(usage);
  return -1;
}

uint8_t display(float v) {
  const float c = std::min(1.0f, std::max(0.0f, v));
  return uint8_t(std::lround(std::pow(c, 1.0f / 2.2f) * 255.0f));
}

void writePng(const std::string& path, const std::vector<float>& rgb, int width, int height) {
  std::vector<uint8_t> bytes(rgb.size());
  std::transform(rgb.begin(), rgb.end(), bytes.begin(), display);
  zelvin::Ref<zelvin::Image> image(
      new zelvin::Image3c(width, height, reinterpret_cast<zelvin::Col3uc*>(bytes.data()), true, path));
  std::remove(path.c_str());
  zelvin::storeImage(image, zelvin::FileName(path));
  if (!std::ifstream(path).good()) throw std::runtime_error("cannot write " + path);
}

int render(const Options& o) {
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
  const std::vector<float> rgb(pixels, pixels + size_t(o.width) * size_t(o.height) * 3);
  d.rtUnmapFrameBuffer(frame, 0);
  double sum = 0;
  for (float v : rgb) sum += v;
  std::printf("mean radiance %.4f\n", sum / double(rgb.size()));
  if (!o.png.empty()) writePng(o.png, rgb, o.width, o.height), std::printf("wrote %s\n", o.png.c_str());
  if (!o.pfm.empty()) pfm::write(o.pfm, rgb, o.width, o.height), std::printf("wrote %s\n", o.pfm.c_str());
  for (Device::__RTHandle* h :
       std::initializer_list<Device::__RTHandle*>{frame, tracer, room.toneMapper, room.camera, room.scene})
    d.rtDecRef(h);
  return 0;
}

// Row y of the image lies in process (y / 4) mod n, at its compacted row.
int combine(int argc, char** argv) {
  float tolerance = 0, meanTolerance = -1;
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) {
    const bool mean = std::strcmp(argv[i], "--mean-tolerance") == 0;
    if ((mean || std::strcmp(argv[i], "--tolerance") == 0) && i + 1 < argc) {
      double t = 0;
      if (!quarel_tools::finiteNumberIn(argv[++i], 0, 1e30, t))
        return quarel_tools::valueError(quarel_tools::toolName(argc, argv), argv[i - 1], argv[i],
                                        "a finite tolerance of at least 0");
      (mean ? meanTolerance : tolerance) = float(t);
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() < 2) throw std::runtime_error("--combine needs the whole image and the parts");
  int w, h;
  const std::vector<float> whole = pfm::read(files[0], w, h);
  std::vector<std::vector<float>> parts;
  for (size_t i = 1; i < files.size(); ++i) {
    int pw, ph;
    parts.push_back(pfm::read(files[i], pw, ph));
    if (pw != w || ph != h) throw std::runtime_error(files[i] + ": another image size");
  }
  const int n = int(parts.size());
  double largest = 0, sumParts = 0, sumWhole = 0;
  for (int y = 0; y < h; ++y) {
    const int process = (y / 4) % n, row = ((y / 4) / n) * 4 + y % 4;
    for (int x = 0; x < 3 * w; ++x) {
      const float a = parts[size_t(process)][size_t(row) * 3 * w + x], b = whole[size_t(y) * 3 * w + x];
      largest = std::max(largest, double(std::fabs(a - b)));
      sumParts += a, sumWhole += b;
    }
  }
  const double relative = std::fabs(sumParts - sumWhole) / std::max(1e-30, std::fabs(sumWhole));
  const bool ok = meanTolerance >= 0 ? relative <= double(meanTolerance) : largest <= double(tolerance);
  std::printf("%d part(s) recombined: largest difference %g, means differ by %.3g%%, %s\n", n, largest, 100 * relative,
              ok ? (largest == 0 ? "identical" : "within tolerance") : "too large");
  return ok ? 0 : 1;
}

} // namespace

const char* const kUsage =
    "usage: pathtrace_demo [--tracer mis|pt] [--passes N] [--samples S] [--depth D] [--size WxH]\n"
    "                      [--threads N] [--server ID/COUNT] [--png out.png] [--pfm out.pfm] [--library path]\n"
    "       pathtrace_demo --combine whole.pfm part0.pfm ... [--tolerance T | --mean-tolerance T]\n"
    "  Renders the room pass by pass and writes a PNG and a PFM; --combine checks\n"
    "  that the parts of a split render add up to the whole.\n";

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage,
                                                          {{"--tracer", true},
                                                           {"--passes", true},
                                                           {"--samples", true},
                                                           {"--depth", true},
                                                           {"--size", true},
                                                           {"--threads", true},
                                                           {"--server", true},
                                                           {"--png", true},
                                                           {"--pfm", true},
                                                           {"--library", true},
                                                           {"--combine", false},
                                                           {"--tolerance", true},
                                                           {"--mean-tolerance", true}});
  if (optionStatus >= 0) return optionStatus;
  try {
    if (argc > 1 && std::strcmp(argv[1], "--combine") == 0) return combine(argc, argv);
    Options o;
    if (const int status = parse(argc, argv, o, kUsage); status >= 0) return status;
    return render(o);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "pathtrace_demo failed: " << e.what() << "\n";
    return 1;
  }
}
