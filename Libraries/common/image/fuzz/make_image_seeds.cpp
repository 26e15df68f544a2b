// Writes one small picture in every format the image layer stores into the
// folder given: the seed corpus of the image fuzzer.
#include "image/image.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  zelvin::Ref<zelvin::Image> picture = new zelvin::Image3f(5, 3, "seed");
  for (size_t y = 0; y < 3; ++y)
    for (size_t x = 0; x < 5; ++x) picture->set(x, y, {0.2f * float(x), 0.3f * float(y), 0.5f, 1.0f});
  const float alpha[15] = {1, 0.5f, 0, 1, 1, 1, 0.25f, 1, 1, 0, 1, 1, 1, 0.75f, 1};
  for (const char* extension : {"png", "jpg", "bmp", "tga", "tif", "exr", "hdr", "ppm", "pgm", "pbm", "pfm", "psd",
                                "webp", "jxr", "ico", "j2k", "jp2", "gif"}) {
    const std::string name = std::string(argv[1]) + "/seed." + extension;
    zelvin::storeImage(picture, zelvin::FileName(name), alpha);
  }
  return 0;
}
