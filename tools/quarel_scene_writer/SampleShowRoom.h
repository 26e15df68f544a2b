#pragma once
// The sample showroom data directory: a catalog folder list, one catalog and
// two packages, each with a sample scene and a PNG preview.

#include <filesystem>
#include <string>

namespace quarel_scene_writer {

// Writes <folder>/ShowRoom; false with error set on the first failure.
bool writeSampleShowRoom(const std::filesystem::path& folder, std::string& error);

} // namespace quarel_scene_writer
