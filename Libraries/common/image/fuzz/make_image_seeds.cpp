// Writes one small picture in every format the image layer stores into the
// folder given: the seed corpus of the image fuzzer. JPEG XR, JPEG 2000
// and GIF are left out: Debian's FreeImage reads them but fails every write
// from the layer's 24- and 32-bit pictures. A format whose file does not
// come out is named, and the tool ends with status 1.
#include "image/image.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  // 16 by 16: the smallest size every format takes (icons refuse 5 by 3).
  constexpr size_t kSide = 16;
  zelvin::Ref<zelvin::Image> picture = new zelvin::Image3f(kSide, kSide, "seed");
  float alpha[kSide * kSide];
  for (size_t y = 0; y < kSide; ++y)
    for (size_t x = 0; x < kSide; ++x) {
      picture->set(x, y, {float(x) / kSide, float(y) / kSide, 0.5f, 1.0f});
      alpha[x + y * kSide] = float((x + y) % 4) / 3.0f;
    }
  int status = 0;
  for (const char* extension :
       {"png", "jpg", "bmp", "tga", "tif", "exr", "hdr", "ppm", "pgm", "pbm", "pfm", "psd", "webp", "ico"}) {
    const std::string name = std::string(argv[1]) + "/seed." + extension;
    zelvin::storeImage(picture, zelvin::FileName(name), alpha);
    struct stat written {};
    if (stat(name.c_str(), &written) != 0 || written.st_size == 0) {
      std::fprintf(stderr, "%s: not written\n", name.c_str());
      status = 1;
    }
  }
  return status;
}
