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

#include "pfm.h"
#include "room.h"
#include "room_render.h"
#include "zelvin/keys.h"

using namespace pathtrace_room;

namespace {

int render(RenderOptions o) {
  if (o.library.empty()) o.library = ZELVIN_LIBRARY_PATH;
  writeRoomImages(o, renderRoom(o));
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
    RenderOptions o;
    if (const int status = parseRenderOptions(argc, argv, o, true, kUsage); status >= 0) return status;
    return render(o);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "pathtrace_demo failed: " << e.what() << "\n";
    return 1;
  }
}
