// rtNewImageFromFile: the file is read without the device mutex.
#include "api/simd_device.h"

#include "image/image.h"
#include "zelvin/keys.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace zelvin {

Device::__RTImage* SimdDevice::rtNewImageFromFile(const char* path) {
  static const char kPrefix[] = "server:";
  std::string name = path ? path : "";
  if (name.compare(0, sizeof(kPrefix) - 1, kPrefix) == 0) name.erase(0, sizeof(kPrefix) - 1);

  // A file that is not there (or not a regular file, which could block the
  // reader) is the host's error and is reported; a file that is there but
  // cannot be decoded, or is refused for its size, still gives the white
  // pixel, so that a scene with an unreadable texture builds.
  struct stat info;
  const bool regular = ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  FILE* file = regular ? std::fopen(name.c_str(), "rb") : nullptr;
  if (!file) throw std::runtime_error("cannot open file " + name);
  std::fclose(file);

  const Ref<Image> image = loadImage(FileName(name), false);
  if (image) {
    const size_t w = image->width, h = image->height;
    if (auto* i = dynamic_cast<ImageT<Col4f>*>(image.ptr()))
      return rtNewImage(zelvin::kind::ImageRgbaFloat, w, h, i->ptr(), true);
    if (auto* i = dynamic_cast<ImageT<Col3f>*>(image.ptr()))
      return rtNewImage(zelvin::kind::ImageRgbFloat, w, h, i->ptr(), true);
    if (auto* i = dynamic_cast<ImageT<Col4uc>*>(image.ptr()))
      return rtNewImage(zelvin::kind::ImageRgba8, w, h, i->ptr(), true);
    if (auto* i = dynamic_cast<ImageT<Col3uc>*>(image.ptr()))
      return rtNewImage(zelvin::kind::ImageRgb8, w, h, i->ptr(), true);
  }
  std::fprintf(stderr, "cannot read image file %s: using a white pixel\n", name.c_str());
  const uint32_t white = 0xffffffff;
  return rtNewImage(zelvin::kind::ImageRgb8, 1, 1, &white, true);
}

} // namespace zelvin
