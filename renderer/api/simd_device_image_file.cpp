// rtNewImageFromFile: the file is read without the device mutex.
#include "api/simd_device.h"

#include "image/image.h"

#include <cstdio>
#include <cstring>

namespace zelvin {

Device::__RTImage* SimdDevice::rtNewImageFromFile(const char* path) {
  static const char kPrefix[] = "server:";
  std::string name = path ? path : "";
  if (name.compare(0, sizeof(kPrefix) - 1, kPrefix) == 0) name.erase(0, sizeof(kPrefix) - 1);

  // A file that is not there is the host's error and is reported; a file
  // that is there but cannot be decoded still gives the white pixel, so
  // that a scene with an unreadable texture builds.
  if (FILE* file = std::fopen(name.c_str(), "rb")) std::fclose(file);
  else throw std::runtime_error("cannot open file " + name);

  const Ref<Image> image = loadImage(FileName(name), false);
  if (image) {
    const size_t w = image->width, h = image->height;
    if (auto* i = dynamic_cast<ImageT<Col4f>*>(image.ptr())) return rtNewImage(0x4003, w, h, i->ptr(), true);
    if (auto* i = dynamic_cast<ImageT<Col3f>*>(image.ptr())) return rtNewImage(0x4002, w, h, i->ptr(), true);
    if (auto* i = dynamic_cast<ImageT<Col4uc>*>(image.ptr())) return rtNewImage(0x4001, w, h, i->ptr(), true);
    if (auto* i = dynamic_cast<ImageT<Col3uc>*>(image.ptr())) return rtNewImage(0x4000, w, h, i->ptr(), true);
  }
  std::fprintf(stderr, "cannot read image file %s: using a white pixel\n", name.c_str());
  const uint32_t white = 0xffffffff;
  return rtNewImage(0x4000, 1, 1, &white, true);
}

} // namespace zelvin
