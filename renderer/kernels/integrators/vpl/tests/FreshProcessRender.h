#pragma once
// A render in a fresh process: the task arena's size is fixed by the first
// device or task use of a process, so an image at another thread count
// comes from the death test's re-run of the calling test, handed back
// through a temporary file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_fresh_process {

// The values render() returns in a child process (which exits with code 2
// from render() when it cannot set the process up); empty, with a failure
// recorded, when the child could not hand them back. name keeps the file
// apart from other tests'.
template <class T, class Render>
std::vector<T> renderInFreshProcess(const std::string& name, Render render) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = ::testing::TempDir() + name;
  const auto child = [&] {
    const std::vector<T> values = render();
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(values.data(), sizeof(T), values.size(), file) == values.size();
    if (file) std::fclose(file);
    std::exit(written ? 0 : 3);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  std::vector<T> values;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    ADD_FAILURE() << "the child process left no " << path;
    return values;
  }
  T value;
  while (std::fread(&value, sizeof(T), 1, file) == 1) values.push_back(value);
  std::fclose(file);
  std::remove(path.c_str());
  return values;
}

} // namespace testing_fresh_process
