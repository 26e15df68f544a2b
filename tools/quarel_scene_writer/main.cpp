// Writes the sample scenes and the sample showroom (<folder>/ShowRoom) into a
// folder: quarel_scene_writer <folder>.
#include "QuarelToolOptions.h"
#include "SampleScenes.h"
#include "SampleShowRoom.h"
#include <string>

#include <cstdio>
#include <filesystem>
#include <system_error>

// Checks its arguments, then writes each sample scene and after them the sample showroom into the
// folder named on the command line. The scenes come ready built from sampleScenes(), and
// writeDocument turns each into a file. The first failure ends the run with status 1 and leaves
// the files already written in place.
const char* const kUsage =
    "usage: quarel_scene_writer <output folder>\n"
    "  Writes the sample scenes and the sample showroom (<folder>/ShowRoom).\n";

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage);
  // A negative status means there is more to do; zero or above is the exit code of a run that ends
  // here, such as 0 after --help.
  if (optionStatus >= 0) return optionStatus;
  if (argc != 2) return quarel_tools::usageError(kUsage);
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  // With an error code passed in, a folder that already exists is no error, so a repeated run goes
  // on and writes into it again.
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
  std::string showRoomError;
  if (!quarel_scene_writer::writeSampleShowRoom(folder, showRoomError)) {
    std::fprintf(stderr, "%s\n", showRoomError.c_str());
    return 1;
  }
  std::printf("wrote %s: the sample showroom\n", (folder / "ShowRoom").c_str());
  return 0;
}
