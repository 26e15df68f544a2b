/*
 * Turns the std::exceptions thrown while a picture is read into a null image and a line on
 * standard output, and can keep results in a map that lives as long as the process.
 */
#include "image/image.h"

#include <iostream>
#include <map>

namespace zelvin {

Ref<Image> loadImage(const FileName& fileName, bool cache) {
  if (!cache) return loadImageFromDisk(fileName);
  static std::map<std::string, Ref<Image>> images;
  auto found = images.find(fileName.str());
  // A null result is kept as well, so a name that failed once gives null on later cached loads.
  if (found == images.end()) found = images.emplace(fileName.str(), loadImageFromDisk(fileName)).first;
  return found->second;
}

Ref<Image> loadImageFromDisk(const FileName& fileName) {
  try {
    return loadFreeImage(fileName);
  } catch (const std::exception& e) {
    std::cout << "cannot read file " << fileName << ": " << e.what() << std::endl;
    return nullptr;
  }
}

void storeImage(const Ref<Image>& image, const FileName& fileName, const float* alpha) {
  try {
    storeFreeImage(image, fileName, alpha);
  } catch (const std::exception&) {
    // Storing reports nothing.
  }
}

} // namespace zelvin
