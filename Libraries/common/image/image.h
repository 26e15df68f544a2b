#pragma once

#include "image/color.h"
#include "sys/filename.h"
#include "sys/ref.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zelvin {

// A host-side picture of width x height pixels. Images loaded from files
// have the bottom row of the picture as row 0.
class Image : public RefCount {
public:
  Image(size_t width, size_t height, const std::string& name = "") : width(width), height(height), name(name) {}

  virtual Color4 get(size_t x, size_t y) const = 0;
  virtual void set(size_t x, size_t y, const Color4& color) = 0;

  size_t width;
  size_t height;
  std::string name; // normally the file it came from
};

// Pixels of type T, row after row without gaps: pixel (x, y) is element
// x + y * width. The array comes from malloc and goes with free.
template <typename T>
class ImageT : public Image {
public:
  // Every byte 0.
  ImageT(size_t width, size_t height, const std::string& name = "")
      : Image(width, height, name), data(allocate(width, height)) {
    if (data) std::memset(data, 0, width * height * sizeof(T));
  }

  ImageT(size_t width, size_t height, const T& fill, const std::string& name = "")
      : Image(width, height, name), data(allocate(width, height)) {
    for (size_t i = 0; i < width * height; ++i) data[i] = fill;
  }

  // With copy, the pixels are copied; without, the image adopts `pixels`.
  ImageT(size_t width, size_t height, T* pixels, bool copy, const std::string& name = "")
      : Image(width, height, name), data(copy ? allocate(width, height) : pixels) {
    if (copy && data) std::memcpy(data, pixels, width * height * sizeof(T));
  }

  ~ImageT() override {
    std::free(data);
    data = nullptr;
  }

  Color4 get(size_t x, size_t y) const override { return toColor4(data[x + y * width]); }
  void set(size_t x, size_t y, const Color4& color) override { fromColor4(color, data[x + y * width]); }

  T* ptr() { return data; }
  const T* ptr() const { return data; }
  // Hands the array to the caller, who then frees it.
  T* steal_ptr() {
    T* pixels = data;
    data = nullptr;
    return pixels;
  }

private:
  static T* allocate(size_t width, size_t height) {
    if (height != 0 && width > SIZE_MAX / sizeof(T) / height) throw std::runtime_error("memory allocation failed");
    const size_t bytes = width * height * sizeof(T);
    T* pixels = static_cast<T*>(std::malloc(bytes));
    if (!pixels && bytes != 0) throw std::runtime_error("memory allocation failed");
    return pixels;
  }

  T* data;
};

typedef ImageT<Col3uc> Image3c;
typedef ImageT<Col3f> Image3f;
typedef ImageT<Col4uc> Image4c;
typedef ImageT<Col4f> Image4f;

// Null when the file cannot be read. With `cache`, every name is read once
// per process (failures included); the cache takes no lock, so cached loads
// must come from one thread at a time.
Ref<Image> loadImage(const FileName& fileName, bool cache = false);
// As loadFreeImage, but a failure of memory or the like is reported on
// standard output and gives null.
Ref<Image> loadImageFromDisk(const FileName& fileName);
// Limits on images read from files, checked against the size the header
// declares before a pixel is decoded, so that a small file cannot make the
// reader allocate without bound.
constexpr uint64_t kImageMaxPixels = uint64_t(1) << 26;
// Of any one pixel buffer: as decoded, and as converted to floats.
constexpr uint64_t kImageMaxBytes = uint64_t(1) << 30;
// Pixels per byte of file: above what the strongest compression of the
// formats read (deflate of one-bit pixels) can reach; for the PNM formats,
// which store every pixel in at least one bit, eight.
constexpr uint64_t kImageMaxPixelsPerFileByte = uint64_t(1) << 14;
constexpr uint64_t kImageMaxPixelsPerPnmFileByte = 8;

// Always an Image3f, or null; the format comes from the content first,
// then from the file name. Only regular files are read; a file whose
// declared size breaks a limit above, or whose format cannot be sized
// before decoding, throws std::runtime_error with the reason; a file that
// cannot be decoded gives null.
Ref<Image> loadFreeImage(const FileName& fileName);

// Writes in the format the file name gives, image row 0 as the top row of
// the picture. `alpha` (optional) holds width * height values, pixel (x, y)
// at x + y * width. Failures are silent.
void storeImage(const Ref<Image>& image, const FileName& fileName, const float* alpha = nullptr);
void storeFreeImage(const Ref<Image>& image, const FileName& fileName, const float* alpha = nullptr);

} // namespace zelvin
