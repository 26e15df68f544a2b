#pragma once
// The sample scenes written at build time: small scenes that show one side
// of the scene file each, for trying the viewer and its summary tool.

#include "SceneBuilder.h"

#include <string>
#include <vector>

namespace quarel_scene_writer {

struct Sample {
  std::string fileName; // e.g. "box.vrzel"
  std::string description;
  Document document;
};

// The IES file the IES sample names, relative to the sample's folder.
inline const char* sampleIESFileName() { return "downlight.ies"; }

// All samples, in a fixed order.
std::vector<Sample> sampleScenes();

} // namespace quarel_scene_writer
