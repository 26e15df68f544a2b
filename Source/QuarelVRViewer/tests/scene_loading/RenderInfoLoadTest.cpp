// Render settings end to end: the section's record in the game state.

#include "SceneLoadingFixtures.h"

#include "Textures/TextureCube.h"

namespace
{
using namespace quarel_scene_writer;
using SceneLoadingFixtures::FSceneLoadTest;

class RenderInfoLoad : public FSceneLoadTest
{
};

TEST_F(RenderInfoLoad, FogSunSkyAndBackgroundAreConverted)
{
	// The picture must be on disk before Load, because the background texture is fetched while the
	// scene is read.
	Folder.Write("scene/sky.png", SceneLoadingFixtures::SolidPng(10, 20, 30));
	Document Doc;
	auto* Info = addRenderInfo(Doc);
	auto* VR = Info->mutable_vrinfo();
	VR->set_enablefog(true);
	VR->set_fogdensity(0.05);
	VR->set_fogstartdistance(10);
	setColor(VR->mutable_fogcolor(), 0.9, 0.6, 0.4, 1);
	VR->set_lightmapstrength(0.8);
	auto* Zelvin = Info->mutable_zelvininfo();
	Zelvin->set_backgroundtype(3);
	Zelvin->set_backplatetype(0);
	Zelvin->set_solarhorizontalangle(250);
	Zelvin->set_solarelevation(8);
	Zelvin->set_skystrength(0.5);
	Zelvin->set_sunstrength(0.8);
	Zelvin->set_brightness(1.7);
	Zelvin->mutable_backgroundtexture()->set_file("sky.png");
	setColor(Zelvin->mutable_backgroundcolor(), 0.25, 0.15, 0.3, 1);
	Load(Doc, "scene/scene.vrzel");

	const FQuarelRenderInfo& R = GameState->RenderInfo;
	EXPECT_TRUE(R.bEnableFog);
	EXPECT_DOUBLE_EQ(R.FogDensity, 0.05);
	// The start distance is multiplied by 100, from 10 to 1000, whereas the density is taken over
	// unscaled.
	EXPECT_DOUBLE_EQ(R.FogStartDistance, 1000.0);
	EXPECT_FLOAT_EQ(R.FogColor.R, 0.9f);
	EXPECT_FLOAT_EQ(R.FogColor.B, 0.4f);
	EXPECT_FLOAT_EQ(R.LightMapStrength, 0.8f);
	EXPECT_EQ(R.BackgroundType, 3);
	EXPECT_EQ(R.BackplateType, 0);
	EXPECT_FLOAT_EQ(R.SolarHorizontalAngle, 250.0f);
	EXPECT_FLOAT_EQ(R.SolarElevation, 8.0f);
	EXPECT_FLOAT_EQ(R.SkyStrength, 0.25f); // squared
	EXPECT_FLOAT_EQ(R.SunStrength, 0.8f);
	// Brightness passes through a float on its way into the double, so it equals 1.7f widened; a
	// comparison with the double 1.7 would fail.
	EXPECT_DOUBLE_EQ(R.Brightness, static_cast<double>(1.7f));
	EXPECT_NE(R.BackgroundTexture, nullptr);
	// The record points at the texture the database holds under the full path, not at a second
	// one.
	EXPECT_EQ(R.BackgroundTexture, Database()->GetTexture(Folder.Path("scene/sky.png")));
	EXPECT_FLOAT_EQ(R.BackgroundColor.G, 0.15f);
	EXPECT_TRUE(R.HDRTexture.IsEmpty());
}

TEST_F(RenderInfoLoad, EmptySectionGivesTheDefaultsAndTheLastSectionWins)
{
	Document Doc;
	// A later render section replaces the whole record instead of merging into it: this 5 is gone
	// after the empty section below, and SunStrength reads 1. The third section, which has just a
	// name, does not disturb the result.
	addRenderInfo(Doc)->mutable_zelvininfo()->set_sunstrength(5);
	addRenderInfo(Doc);
	Doc.add_sections()->set_name("only a name");
	Load(Doc);

	const FQuarelRenderInfo& R = GameState->RenderInfo;
	EXPECT_FLOAT_EQ(R.SunStrength, 1.0f);
	EXPECT_FLOAT_EQ(R.SolarHorizontalAngle, 0.0f);
	EXPECT_FLOAT_EQ(R.SolarElevation, -31.0f);
	EXPECT_FLOAT_EQ(R.SkyStrength, 1.0f);
	EXPECT_FALSE(R.bEnableFog);
	EXPECT_EQ(R.BackgroundType, -1);
	EXPECT_EQ(R.BackplateType, 2);
}

TEST_F(RenderInfoLoad, UnsetViewerValuesReadAsZeroNotAsTheRecordsDefaults)
{
	Document Doc;
	// Setting one field makes the whole viewer part present, and the fields left unset then read
	// as protobuf's zero.
	addRenderInfo(Doc)->mutable_vrinfo()->set_enablefog(true);
	Load(Doc);
	EXPECT_FLOAT_EQ(GameState->RenderInfo.LightMapStrength, 0.0f);
	EXPECT_DOUBLE_EQ(GameState->RenderInfo.FogDensity, 0.0);
}

// The faces lie below the scene's folder even when written as absolute
// paths, and reach the cube as PosX, NegX, NegY, PosY, PosZ, NegZ.
TEST_F(RenderInfoLoad, EnvironmentCubeFacesAreJoinedToTheScenesFolderInCubeOrder)
{
	const char* Names[] = {"px.png", "nx.png", "py.png", "ny.png", "pz.png", "nz.png"};
	for (int32 Face = 0; Face < 6; ++Face)
	{
		// Each face gets its own red, 10 for px up to 60 for nz, so that a swapped pair shows in
		// the pixels.
		Folder.Write(std::string("scene/env/") + Names[Face], SceneLoadingFixtures::SolidPng(uint8(10 * (Face + 1)), 0, 0));
	}
	Document Doc;
	auto* Cube = addRenderInfo(Doc)->mutable_vrinfo()->mutable_environmentcubemap();
	Cube->set_posx("/env/px.png");
	Cube->set_negx("env/nx.png");
	Cube->set_posy("env/py.png");
	Cube->set_negy("env/ny.png");
	Cube->set_posz("env/pz.png");
	Cube->set_negz("env/nz.png");
	Load(Doc, "scene/scene.vrzel");

	// The record holds a key, not a texture: the resolved path of the PosX face, under which the
	// whole cube is registered.
	const FString Key = GameState->RenderInfo.HDRTexture;
	EXPECT_EQ(std::wstring(*Key), std::wstring(*Folder.Path("scene/env/px.png")));
	UTextureCube* Texture = Cast<UTextureCube>(Database()->GetTexture(Key));
	ASSERT_NE(Texture, nullptr);
	ASSERT_NE(Texture->PlatformData, nullptr);
	const FByteBulkData& Bulk = Texture->PlatformData->Mips[0].BulkData;
	const uint8* Pixels = static_cast<const uint8*>(Bulk.LockReadOnly());
	// Red of each slice (BGRA): px, nx, then ny before py, then pz, nz.
	const uint8 ExpectedRed[] = {10, 20, 40, 30, 50, 60};
	// The index counts on one four-byte pixel per slice. For slice 2 it is 4 * 2 + 2 = 10, the red
	// of the third face, which has to be ny's 40. EXPECT rather than ASSERT lets a mismatch run on
	// to the Unlock below.
	for (int32 Slice = 0; Slice < 6; ++Slice) EXPECT_EQ(Pixels[4 * Slice + 2], ExpectedRed[Slice]) << Slice;
	Bulk.Unlock();
}
}
