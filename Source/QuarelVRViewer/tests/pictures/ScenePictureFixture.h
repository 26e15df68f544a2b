#pragma once

// The basic level opened on a written scene file, with the GL drawer for
// the test's own pictures of it (null where no context can be made: the
// test then says so and stops), both let go after each test.

#include "OpenGLDrv.h"
#include "PngFile.h"
#include "Rendering/SceneDrawer.h"
#include "SceneFixture.h"
#include "ViewerLevelFixture.h"

#include <string>

class ScenePictureTest : public ViewerLevelTest
{
protected:
	void TearDown() override
	{
		StandIn::ReleaseSceneDrawer();
		ViewerLevelTest::TearDown();
	}

	// The level on Scene in mechanical mode, two frames on; the drawer.
	ISceneDrawer* OpenScene(const std::string& Scene)
	{
		OpenLevel(FString(), UTF8_TO_TCHAR(("-Mech -scene=" + Scene).c_str()));
		if (!World()) return nullptr;
		Tick(2);
		OpenGLDrv::RegisterSceneDrawer();
		return StandIn::GetSceneDrawer();
	}
};

// Writes Texels (Width x Height, rows top to bottom) as a PNG file of that name in the tests' temporary folder;
// its path, empty when it cannot be written.
inline std::string WriteTestPng(const std::string& Name, int32 Width, int32 Height, const TArray<FColor>& Texels)
{
	const std::string Path = ViewerFrameScenes::TempPath(Name);
	FString Error;
	return OpenGLDrv::WritePng(UTF8_TO_TCHAR(Path.c_str()), Width, Height, Texels, Error) ? Path : std::string();
}
