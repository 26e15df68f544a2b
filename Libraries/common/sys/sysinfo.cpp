/*
 * Answers questions about the host: time, processor, executable path, terminal width and processor
 * count. The answers come from the cpuid instruction and from Linux system calls. Apart from the
 * cached processor count the functions keep no state, and failed queries mostly yield a fallback
 * value rather than an exception.
 */
#include "sys/sysinfo.h"

#include <cpuid.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace zelvin {

double getSeconds() {
  timeval tp;
  gettimeofday(&tp, nullptr);
  return double(tp.tv_sec) + double(tp.tv_usec) / 1000000.0;
}

std::string getPlatformName() { return "Linux (64bit)"; }

std::string getCPUVendor() {
  unsigned eax, ebx, ecx, edx;
  __cpuid(0, eax, ebx, ecx, edx);
  // The text comes in the register order ebx, edx, ecx and has no terminating zero, so its length
  // is passed on explicitly.
  char vendor[12];
  std::memcpy(vendor + 0, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  return std::string(vendor, sizeof vendor);
}

CPUModel getCPUModel() {
  unsigned eax, ebx, ecx, edx;
  __cpuid(0, eax, ebx, ecx, edx);
  // Leaf 0 returns the highest supported leaf, so leaf 1 may be asked only when this is not 0.
  if (eax == 0) return CPU_UNKNOWN;
  __cpuid(1, eax, ebx, ecx, edx);
  const unsigned family = ((eax >> 8) & 0x0f) + ((eax >> 20) & 0xff);
  // The extended model bits are the high digit. For eax 0x206A7 the family is 6 and the model 10 +
  // 16 * 2 = 42, which gives CPU_CORE_SANDYBRIDGE.
  const unsigned model = ((eax >> 4) & 0x0f) + 16 * ((eax >> 16) & 0x0f);
  if (family != 6) return CPU_UNKNOWN;
  switch (model) {
    case 14:
      return CPU_CORE1;
    case 15:
    case 22:
    case 23:
      return CPU_CORE2;
    case 26:
    case 30:
    case 31:
    case 44:
    case 46:
      return CPU_CORE_NEHALEM;
    case 42:
      return CPU_CORE_SANDYBRIDGE;
    default:
      return CPU_UNKNOWN;
  }
}

std::string getExecutableFileName() {
  char path[1024];
  // readlink adds no terminating zero, so the returned length bounds the string.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // A full buffer may mean a cut path.
  if (length <= 0 || size_t(length) >= sizeof path) return std::string();
  return std::string(path, size_t(length));
}

int getTerminalWidth() {
  winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

// Every racing first caller computes and stores the same value.
static std::atomic<long> logicalThreads{-1};

extern "C" size_t getNumberOfLogicalThreads() {
  long count = logicalThreads.load();
  // -1 marks a count not asked yet; stored counts are at least 1.
  if (count == -1) {
    count = sysconf(_SC_NPROCESSORS_CONF);
    if (count < 1) count = 1; // the query failed: run on one processor
    logicalThreads.store(count);
  }
  return size_t(count);
}

} // namespace zelvin
