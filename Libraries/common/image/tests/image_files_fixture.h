#pragma once
// A temporary folder per test for image files, and a small picture.

#include "image/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zelvin {
namespace testing_images {

namespace fs = std::filesystem;

class ImageFiles : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("zelvin_image_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  FileName file(const std::string& name) const { return FileName((dir / name).string()); }

  void writeBytes(const FileName& name, const std::string& bytes) const {
    std::ofstream(name.str(), std::ios::binary) << bytes;
  }
  std::string readBytes(const FileName& name) const {
    std::ifstream in(name.str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
};

// 3 x 2 pixels, no two alike, so any flip or mirror shows.
inline Ref<Image> picture(float scale) {
  Ref<Image> image = new Image3f(3, 2, "picture");
  for (size_t y = 0; y < 2; ++y)
    for (size_t x = 0; x < 3; ++x)
      image->set(x, y, {scale * float(1 + x + 3 * y), scale * float(8 - x), scale * float(y + 1), 1.0f});
  return image;
}

} // namespace testing_images
} // namespace zelvin
