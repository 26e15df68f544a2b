// A baked node read from a written scene file is lit by its light map
// through its own texture-coordinate channel, times the render settings'
// "LightMapStrength", in place of the lights' and the sky's diffuse light.

#include "SceneBuilder.h"
#include "ScenePictureFixture.h"
#include "ShadingRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace
{
namespace qsw = quarel_scene_writer;

constexpr int32 SizeX = 160;
constexpr int32 SizeY = 120;
constexpr float Albedo = 0.8f;
// The light map: its left half bright, its right half dim (8-bit sRGB).
constexpr uint8 Bright = 200;
constexpr uint8 Dim = 60;

std::string WriteLightMap()
{
	TArray<FColor> Texels;
	for (int32 Y = 0; Y < 32; ++Y)
	{
		for (int32 X = 0; X < 64; ++X)
		{
			const uint8 Value = X < 32 ? Bright : Dim;
			Texels.Add(FColor(Value, Value, Value, 255));
		}
	}
	return WriteTestPng("light-map.png", 64, 32, Texels);
}

// A grey floor without specular, baked, its light map read through a "Bake" channel of its own.
std::string WriteScene(const std::string& LightMap, double Strength)
{
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	Graph->set_uselightmapforoptimization(true);
	qsw::setVertex(Graph->mutable_startingposition(), 0.0, -4.0, 1.7);
	qsw::setVertex(Graph->mutable_startingdirection(), 0.0, 1.0, 0.0);
	const qsw::MeshTables Floor = qsw::addMeshTables(*Graph, "floor", qsw::gridMesh(1, 1, 4.0));
	QuarelProtoBuf::Material* Grey = qsw::addGeneralMaterial(*Graph, "grey", "Grey", Albedo, Albedo, Albedo);
	qsw::setColor(Grey->mutable_data()->mutable_generaldata()->mutable_specular(), 0.0, 0.0, 0.0);
	qsw::addTransform(*Graph, "t-floor", qsw::translation(-2.0, -2.0, 0.0));
	QuarelProtoBuf::SceneNode* Node = qsw::addMeshNode(*Graph, "floor", "Floor", "", "t-floor", Floor, "grey");
	auto* Packed = Node->mutable_node3dobjectpacked();
	(*Packed->mutable_texturecoordinatetables())["Bake"] = Floor.uvs;
	Packed->mutable_lightbake()->set_lightmap(LightMap);
	Packed->mutable_lightbake()->set_isenabled(true);
	qsw::addRenderInfo(Doc)->mutable_vrinfo()->set_lightmapstrength(Strength);
	const std::string Path = ViewerFrameScenes::TempPath("baked-floor-" + std::to_string(int(Strength * 10)) + ".vrzel");
	return qsw::writeDocument(Doc, Path) ? Path : std::string();
}

// What a pixel of the floor shows where the light map holds Texel.
int32 Expected(uint8 Texel, float Strength)
{
	const float Shown = ShadingRule::ToneCurve(Albedo * ShadingRule::FromSRGB(Texel) * Strength);
	const float Encoded = Shown <= 0.0031308f ? Shown * 12.92f : 1.055f * std::pow(Shown, 1.0f / 2.4f) - 0.055f;
	return int32(std::lround(Encoded * 255.0f));
}

class LightMapTest : public ScenePictureTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(LightMapTest, ABakedFloorShowsItsLightMapTimesTheStrength)
{
	const float Strength = GetParam();
	const std::string Map = WriteLightMap();
	ASSERT_FALSE(Map.empty());
	const std::string Scene = WriteScene(Map, Strength);
	ASSERT_FALSE(Scene.empty());
	ISceneDrawer* Drawer = OpenScene(Scene);
	ASSERT_NE(World(), nullptr);
	if (!Drawer) GTEST_SKIP() << "no GL context could be made";

	// From above, the whole picture on the floor.
	FScenePictureView View;
	View.Location = FVector(0.0f, -30.0f, 250.0f);
	View.Rotation = (FVector(0.0f, 0.0f, 0.0f) - View.Location).Rotation();
	View.FOVDegrees = 60.0f;
	View.SizeX = SizeX;
	View.SizeY = SizeY;
	TArray<FColor> Pixels;
	ASSERT_TRUE(Drawer->DrawColors(*World(), View, Pixels));
	std::map<int32, int32> Counts;
	for (const FColor& Pixel : Pixels) ++Counts[Pixel.G];
	// The two halves of the map, each over a fair share of the picture, and all but the seam between them.
	const int32 BrightShown = Expected(Bright, Strength), DimShown = Expected(Dim, Strength);
	int32 Near[2] = {};
	for (const auto& [Value, Count] : Counts)
	{
		if (std::abs(Value - BrightShown) <= 2) Near[0] += Count;
		if (std::abs(Value - DimShown) <= 2) Near[1] += Count;
	}
	EXPECT_GT(Near[0], SizeX * SizeY / 5) << "bright: " << BrightShown;
	EXPECT_GT(Near[1], SizeX * SizeY / 5) << "dim: " << DimShown;
	EXPECT_GT(Near[0] + Near[1], SizeX * SizeY * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Strengths, LightMapTest, ::testing::Values(1.0f, 2.0f),
	[](const ::testing::TestParamInfo<float>& Info) { return Info.param == 1.0f ? std::string("AsBaked") : std::string("TwiceAsStrong"); });
}
