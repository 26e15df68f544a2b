// libFuzzer target: arbitrary bytes as an image file, read the way
// rtNewImageFromFile reads it. The loader takes a file name, so each input
// goes through one temporary file of this process.
#include "image/image.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const std::string& inputPath() {
  static const std::string path = "/tmp/zelvin_image_fuzz_" + std::to_string(::getpid());
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  try {
    zelvin::Ref<zelvin::Image> image = zelvin::loadFreeImage(zelvin::FileName(inputPath()));
    if (image) image->get(image->width - 1, image->height - 1);
  } catch (const std::exception&) {
    // A refusal is an answer.
  }
  return 0;
}
