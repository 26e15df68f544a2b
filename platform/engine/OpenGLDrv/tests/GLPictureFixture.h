#pragma once

// A playing world of its own for each picture test, with the GL drawer
// (null where no context can be made: each test then says so and stops),
// both let go after it.

#include "../../Engine/tests/WorldFixture.h"

#include "OpenGLDrv.h"

#include "Materials/MaterialInterface.h"
#include "Rendering/SceneDrawer.h"
#include "UObject/UObjectGlobals.h"

class GLPictureTest : public WorldTest
{
public:
	void SetUp() override
	{
		WorldTest::SetUp();
		BeginPlay();
		OpenGLDrv::RegisterSceneDrawer();
		Drawer = StandIn::GetSceneDrawer();
	}
	void TearDown() override
	{
		StandIn::ReleaseSceneDrawer();
		WorldTest::TearDown();
	}

protected:
	ISceneDrawer* Drawer = nullptr;
};

inline UMaterialInterface* LoadMaterial(const TCHAR* Path)
{
	return Cast<UMaterialInterface>(StaticLoadObject(UMaterialInterface::StaticClass(), nullptr, Path));
}
