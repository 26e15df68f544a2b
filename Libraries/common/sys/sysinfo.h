#pragma once

#include <cstddef>
#include <string>

namespace zelvin {

// Processor families told apart by getCPUModel.
enum CPUModel {
  CPU_UNKNOWN = 0,
  CPU_CORE1 = 1,
  CPU_CORE2 = 2,
  CPU_CORE_NEHALEM = 3,
  CPU_CORE_SANDYBRIDGE = 4,
};

double getSeconds(); // wall-clock time
std::string getPlatformName();
std::string getCPUVendor(); // the 12-character identification text
CPUModel getCPUModel();
std::string getExecutableFileName(); // empty when the path is too long
int getTerminalWidth();              // 80 when standard output is no terminal

// Exported for C callers; asked once and cached.
extern "C" size_t getNumberOfLogicalThreads();

} // namespace zelvin
