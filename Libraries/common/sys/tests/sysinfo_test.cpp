/*
 * Compares the process and machine queries with what the test knows by other means: its own
 * executable name, the configured processor count from sysconf and a lower bound for the clock.
 */
#include "sys/sysinfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(SysInfo, DescribesThisProcessAndMachine) {
  const std::string exe = zelvin::getExecutableFileName();
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "zelvin_sys_tests");
  EXPECT_EQ(zelvin::getNumberOfLogicalThreads(), size_t(sysconf(_SC_NPROCESSORS_CONF)));
  EXPECT_EQ(zelvin::getNumberOfLogicalThreads(), zelvin::getNumberOfLogicalThreads());
  EXPECT_EQ(zelvin::getCPUVendor().size(), 12u);
  EXPECT_GT(zelvin::getTerminalWidth(), 0);
  const double t = zelvin::getSeconds();
  EXPECT_GT(t, 1e9); // seconds since 1970
  EXPECT_GE(zelvin::getSeconds(), t);
}
