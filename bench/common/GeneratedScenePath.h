// The scene writer's large scene of Groups groups of 1000 meshes of 20
// triangles (each mesh with its own four tables and transform), written
// once per size into the temporary folder, where the viewer's benchmarks
// share it.
#pragma once

#include "SceneBuilder.h"

#include <filesystem>
#include <string>

inline std::string GeneratedScenePath(int Groups)
{
	const std::string File = (std::filesystem::temp_directory_path() / ("quarel-bench-scene-" + std::to_string(Groups) + "-groups.vrzel")).string();
	if (!std::filesystem::exists(File)) quarel_scene_writer::writeDocument(quarel_scene_writer::largeScene(Groups, 1000, 20), File);
	return File;
}
