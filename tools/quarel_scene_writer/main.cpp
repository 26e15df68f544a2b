// Writes the sample scenes into a folder: quarel_scene_writer <folder>.
#include "SampleScenes.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  for (const auto& sample : quarel_scene_writer::sampleScenes()) {
    const std::filesystem::path path = folder / sample.fileName;
    if (!quarel_scene_writer::writeDocument(sample.document, path.string())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s: %s\n", path.c_str(), sample.description.c_str());
  }
  return 0;
}
