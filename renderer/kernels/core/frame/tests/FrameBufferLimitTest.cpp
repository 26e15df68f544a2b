// Frame buffers past what the process may allocate are refused before a
// handle exists, and the device goes on working. Each case runs in a child
// process whose address space is limited; the parent never makes a device,
// so the child starts from a process without worker threads.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "api/device.h"
#include "sys/sanitizers.h"
#include "zelvin/keys.h"

namespace {

using zelvin::kAddressSanitizer;
using zelvin::mappedBytes;

constexpr uint64_t kMiB = 1ull << 20;

struct LimitCase {
  const char* name;
  size_t width, height, count;
  uint64_t heldBytes; // mapped before the call, so that only the allocation can fail
};

// What the child saw: the refusal's text, or what went wrong before it.
std::string refusalInChild(const LimitCase& c) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    std::string said;
    {
      std::unique_ptr<zelvin::Device> device(create(0, nullptr));
      // The device and its threads are there: the limit leaves 1 GiB more.
      const rlimit limit{mappedBytes() + 1024 * kMiB, RLIM_INFINITY};
      setrlimit(RLIMIT_AS, &limit);
      if (c.heldBytes && mmap(nullptr, c.heldBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
        said = "could not hold memory";
      try {
        if (said.empty()) {
          zelvin::Device::__RTFrameBuffer* fb =
              device->rtNewFrameBuffer(zelvin::kind::ImageRgb8, c.width, c.height, c.count, nullptr, nullptr);
          device->rtDecRef(fb);
          said = "accepted";
        }
      } catch (const std::exception& e) {
        said = e.what();
      }
      // The device still makes and maps a small buffer afterwards.
      zelvin::Device::__RTFrameBuffer* small =
          device->rtNewFrameBuffer(zelvin::kind::ImageRgb8, 4, 4, 2, nullptr, nullptr);
      if (!device->rtMapFrameBuffer(small, false, 1)) said += " (and then no small buffer)";
      device->rtDecRef(small);
    }
    if (write(pipeFds[1], said.data(), said.size()) < 0) _exit(2);
    _exit(0);
  }
  close(pipeFds[1]);
  std::string said;
  char chunk[256];
  for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) said.append(chunk, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return said + " (the child died with signal " + std::to_string(WTERMSIG(status)) + ")";
  return said;
}

class FrameBufferLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FrameBufferLimit, IsRefusedBeforeAHandleExists) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
  const LimitCase& c = GetParam();
  const uint64_t pixels = uint64_t(c.width) * c.height;
  const uint64_t bytes = c.count * (pixels * 3 + 64 + sizeof(void*)) + pixels * 24;
  EXPECT_EQ(refusalInChild(c), "not enough memory for the framebuffer: " + std::to_string(bytes) + " bytes");
}

INSTANTIATE_TEST_SUITE_P(UnderAnAddressSpaceLimit, FrameBufferLimit,
                         ::testing::Values(
                             // 1.2 GB of pixels and 9.6 GB of accumulation in one buffer.
                             LimitCase{"OneLargeBuffer", 20000, 20000, 1, 0},
                             // A hundred million one-pixel buffers: their records alone.
                             LimitCase{"ALargeCount", 1, 1, 100000000, 0},
                             // Within the limit as a whole, but the memory held first leaves too
                             // little: the allocation itself fails.
                             LimitCase{"MoreThanIsLeft", 4000, 4000, 4, 800 * kMiB}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

} // namespace
