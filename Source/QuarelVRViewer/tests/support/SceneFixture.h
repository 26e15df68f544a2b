#pragma once

// A small scene file written for a test: a group with a box under it and a
// point light, a start pose and a sun background.

#include "SceneBuilder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ViewerFrameScenes
{
struct FSceneSettings
{
	int NavigationMode = 0;
	double SunElevation = 40.0;
	double SunHorizontalAngle = 20.0;
};

// A folder of this process's own in the tests' temporary folder, removed
// when the process ends: other builds' runs of the same tests share the
// temporary folder and may write the same names at once.
inline const std::string& TempFolder()
{
	struct FFolder
	{
		std::string Path;
		FFolder()
		{
			std::string Pattern = ::testing::TempDir() + "viewer_tests_XXXXXX";
			if (::mkdtemp(Pattern.data())) Path = Pattern + "/";
		}
		~FFolder()
		{
			std::error_code Ignored;
			if (!Path.empty()) std::filesystem::remove_all(Path, Ignored);
		}
	};
	static const FFolder Folder;
	return Folder.Path;
}

// The file of that name in this process's temporary folder.
inline std::string TempPath(const std::string& Name)
{
	return TempFolder() + "viewer_frame_" + Name;
}

// Returns the file's path, or an empty one when it cannot be written.
inline std::string WriteSmallScene(const std::string& Name, const FSceneSettings& Settings = FSceneSettings())
{
	namespace qsw = quarel_scene_writer;
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	Graph->set_navigationmode(Settings.NavigationMode);
	qsw::setVertex(Graph->mutable_startingposition(), 1.0, 2.0, 3.0);
	qsw::setVertex(Graph->mutable_startingdirection(), 0.0, 1.0, 0.0);
	const qsw::MeshTables Box = qsw::addMeshTables(*Graph, "box", qsw::boxMesh(1.0, 1.0, 1.0));
	qsw::addGeneralMaterial(*Graph, "red", "Red", 1.0, 0.0, 0.0);
	qsw::addPointLight(*Graph, "lamp", 100.0);
	qsw::addTransform(*Graph, "lifted", qsw::translation(0.0, 0.0, 2.0));
	qsw::addGroupNode(*Graph, "group", "Group", "", "");
	qsw::addMeshNode(*Graph, "box-node", "Box", "group", "", Box, "red");
	qsw::addLightNode(*Graph, "lamp-node", "Lamp", "", "lifted", "lamp");

	QuarelProtoBuf::ZelvinRenderInfo* Sun = qsw::addRenderInfo(Doc)->mutable_zelvininfo();
	Sun->set_backgroundtype(1);
	Sun->set_solarelevation(Settings.SunElevation);
	Sun->set_solarhorizontalangle(Settings.SunHorizontalAngle);
	Sun->set_sunstrength(1.0);
	Sun->set_skystrength(1.0);
	const std::string Path = TempPath(Name);
	return qsw::writeDocument(Doc, Path) ? Path : std::string();
}

inline std::string WriteGarbage(const std::string& Name)
{
	const std::string Path = TempPath(Name);
	std::ofstream Out(Path, std::ios::binary);
	Out << "\x0a\xff\xff\xff\xff\x0f this is no scene";
	return Path;
}
}
