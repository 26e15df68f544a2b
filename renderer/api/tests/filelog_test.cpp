/*
 * Checks the lines that the FileLog functions append to simd_log.txt. That name is relative, so
 * the fixture enters a new directory for each test and returns afterwards; the working directory
 * belongs to the whole process.
 */
#include "api/render_gate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs in a fresh temporary working directory, where the log goes.
class FileLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the name must be a writable array.
    char name[] = "/tmp/zelvin_log_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    ASSERT_NE(getcwd(previous_, sizeof(previous_)), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the log goes first.
    std::remove("simd_log.txt");
    EXPECT_EQ(chdir(previous_), 0);
    rmdir(dir_.c_str());
  }
  static std::string log() {
    std::ifstream in("simd_log.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_;
  char previous_[4096];
};

TEST_F(FileLogTest, EachCallAppendsOneLineInItsFormat) {
  EXPECT_EQ(FileLogInt(3, -4, 5), 0);
  EXPECT_EQ(FileLogFloat(12, 1.5f, 2.0f), 0);
  EXPECT_EQ(FileLogIntFloat3(7, 8, 0.25f, -1.0f, 3.0f), 0);
  EXPECT_EQ(FileLogFloat3(9, 1.0f, 2.0f, 3.0f), 0);
  EXPECT_EQ(log(),
            "line = 3, val =  -4, 5\n"
            "line = 12, val =  1.500000, 2.000000\n"
            "line = 7, int = 8, float =  0.250000, -1.000000, 3.000000\n"
            "line = 9, val =  1.000000, 2.000000, 3.000000\n");
}

TEST_F(FileLogTest, ALogThatCannotBeOpenedIsSkipped) {
  ASSERT_EQ(mkdir("simd_log.txt", 0700), 0); // a directory in the log's place
  // The failed open is not reported: the result is 0, as for a written line.
  EXPECT_EQ(FileLogInt(1, 2, 3), 0);
  rmdir("simd_log.txt");
}

} // namespace
