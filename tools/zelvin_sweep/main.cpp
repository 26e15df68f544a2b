// Runs the sweep of odd input values through libzelvin's device: every
// case on each tracer asked for (all five by default), one device in turn,
// printing each case with non-finite pixels. Exit status 1 when any case
// has them, 2 on a usage or load error. --kind takes a type code (0 for
// the renderer's keys), --together only the cases of all keys together.
//
//   zelvin_sweep <libzelvin.so> [--together] [--kind 0x700a] [--size n] [--passes n] [0x9001 ...]

#include "QuarelToolOptions.h"
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "sweep.h"

const char* const kUsage =
    "usage: zelvin_sweep <libzelvin.so> [--together] [--kind 0x7000] [--size n] [--passes n] [0x9001 ...]\n"
    "  Sweeps odd input values through each tracer; status 1 when a case has non-finite pixels.\n";

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(
      argc, argv, kUsage, {{"--together", false}, {"--kind", true}, {"--size", true}, {"--passes", true}});
  if (optionStatus >= 0) return optionStatus;
  if (argc < 2) return quarel_tools::usageError(kUsage);
  bool together = false;
  long kind = -1, size = 8, passes = 2;
  std::vector<uint16_t> tracers;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--together") {
      together = true;
    } else if ((a == "--kind" || a == "--size" || a == "--passes") && i + 1 < argc) {
      long long value = 0;
      if (!quarel_tools::wholeNumberIn(argv[++i], a == "--kind" ? 0 : 1, a == "--kind" ? 0xFFFF : 4096, value, 0))
        return quarel_tools::valueError(
            quarel_tools::toolName(argc, argv), a.c_str(), argv[i],
            a == "--kind" ? "a whole kind code from 0 to 65535" : "a whole number from 1 to 4096");
      (a == "--kind" ? kind : a == "--size" ? size : passes) = long(value);
    } else {
      char* end = nullptr;
      const long type = std::strtol(a.c_str(), &end, 0);
      if (*end || type < zelvin::kind::PathTracer || type > zelvin::kind::ElementTracer)
        return quarel_tools::usageError(kUsage);
      tracers.push_back(uint16_t(type));
    }
  }
  if (size < 1 || size > 256 || passes < 1 || passes > 4096) return quarel_tools::usageError(kUsage);
  if (tracers.empty())
    tracers = {zelvin::kind::PathTracer, zelvin::kind::MisPathTracer, zelvin::kind::FastPathTracer,
               zelvin::kind::VplRenderer, zelvin::kind::ElementTracer};
  try {
    zelvin_host::Library library(argv[1]);
    std::unique_ptr<zelvin_sweep::Device> device(library.createDevice(0, nullptr));
    int cases = 0, failed = 0;
    for (uint16_t tracer : tracers) {
      for (const zelvin_sweep::Case& c : together ? zelvin_sweep::togetherCases() : zelvin_sweep::allCases()) {
        if (kind >= 0 && (!c.kind || c.kind->type != kind)) continue;
        ++cases;
        const int bad = zelvin_sweep::nonFinitePixels(*device, c, tracer, int(size), int(passes));
        if (bad == 0) continue;
        ++failed;
        std::printf("tracer 0x%x, %s: %d non-finite pixels\n", tracer, c.name().c_str(), bad);
      }
    }
    std::printf("%d cases, %d with non-finite pixels\n", cases, failed);
    return failed ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvin_sweep: %s\n", e.what());
    return 2;
  }
}
