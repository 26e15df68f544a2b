// Written scene files drawn by the GL drawer: a light's NoShadowCasting,
// an IES light's profile and the render settings' fog reach the picture
// through the reader, the engine's components and the drawer. Each effect is
// measured against the same scene without it (and without the light).

#include "OpenGLDrv.h"
#include "Rendering/SceneDrawer.h"
#include "SceneFixture.h"
#include "ShadingRule.h"
#include "ViewerLevelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

namespace
{
namespace qsw = quarel_scene_writer;
constexpr double Pi = 3.14159265358979323846;

// A scene of its own: the graph is filled by Fill, the render settings by Settings (none when null).
std::string WriteScene(const std::string& Name, const std::function<void(QuarelProtoBuf::SceneGraph&)>& Fill,
	const std::function<void(QuarelProtoBuf::RenderInfo&)>& Settings = nullptr)
{
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	qsw::addGeneralMaterial(*Graph, "grey", "Grey", 0.6, 0.6, 0.6);
	Fill(*Graph);
	if (Settings) Settings(*qsw::addRenderInfo(Doc));
	const std::string Path = ViewerFrameScenes::TempPath(Name);
	return qsw::writeDocument(Doc, Path) ? Path : std::string();
}

// A floor of Size metres a side, its top at z = 0.
void AddFloor(QuarelProtoBuf::SceneGraph& Graph, double Size)
{
	qsw::addMeshNode(Graph, "floor", "Floor", "", "t-floor", qsw::addMeshTables(Graph, "floor", qsw::boxMesh(Size, Size, 0.1)), "grey");
	qsw::addTransform(Graph, "t-floor", qsw::translation(0.0, 0.0, -0.05));
}

class LightEffectsPictureTest : public ViewerLevelTest
{
protected:
	void SetUp() override { OpenGLDrv::RegisterSceneDrawer(); }
	void TearDown() override
	{
		StandIn::ReleaseSceneDrawer();
		ViewerLevelTest::TearDown();
	}

	// The scene's picture from View, linear; empty when there is no GL context.
	TArray<FLinearColor> Picture(const std::string& Scene)
	{
		EXPECT_FALSE(Scene.empty());
		OpenLevel(FString(TEXT("scene=\"")) + UTF8_TO_TCHAR(Scene.c_str()) + TEXT("\" -Mech"));
		Tick(3);
		TArray<FLinearColor> Pixels;
		if (ISceneDrawer* Drawer = StandIn::GetSceneDrawer())
		{
			EXPECT_TRUE(Drawer->DrawLinear(*World(), View, Pixels));
		}
		return Pixels;
	}

	// The pixel of a world point (cm) in View.
	FLinearColor At(const TArray<FLinearColor>& Pixels, const FVector& Point) const
	{
		const FQuat Quat = View.Rotation.Quaternion();
		const FVector ToPoint = Point - View.Location;
		const float Depth = FVector::DotProduct(Quat.GetAxisX(), ToPoint);
		const float Scale = 1.0f / std::tan(View.FOVDegrees * 0.5f * float(Pi) / 180.0f);
		const float X = FVector::DotProduct(Quat.GetAxisY(), ToPoint) / Depth * Scale;
		const float Y = FVector::DotProduct(Quat.GetAxisZ(), ToPoint) / Depth * Scale * View.SizeX / View.SizeY;
		const int32 Column = int32(std::floor((X + 1.0f) * 0.5f * View.SizeX));
		const int32 Row = int32(std::floor((1.0f - Y) * 0.5f * View.SizeY));
		if (Column < 0 || Row < 0 || Column >= View.SizeX || Row >= View.SizeY || Pixels.Num() != View.SizeX * View.SizeY) return FLinearColor();
		return Pixels[Row * View.SizeX + Column];
	}

	FScenePictureView View = [] {
		FScenePictureView Made;
		Made.SizeX = 160;
		Made.SizeY = 120;
		Made.FOVDegrees = 60.0f;
		return Made;
	}();
};

// A box of a metre on a floor under a spot light 3 m up to its side: with the light casting shadows the floor
// behind the box keeps only what the scene has without the light; with NoShadowCasting it keeps the light's
// share; beside the box both are lit alike.
TEST_F(LightEffectsPictureTest, ASpotLightsShadowFallsBehindABoxUnlessTheLightSaysNoShadowCasting)
{
	auto Scene = [](const std::string& Name, bool bWithLight, bool bNoShadowCasting) {
		return WriteScene(Name, [&](QuarelProtoBuf::SceneGraph& Graph) {
			AddFloor(Graph, 8.0);
			qsw::addMeshNode(Graph, "box", "Box", "", "t-box", qsw::addMeshTables(Graph, "box", qsw::boxMesh(1.0, 1.0, 1.0)), "grey");
			qsw::addTransform(Graph, "t-box", qsw::translation(0.0, 0.0, 0.5));
			if (!bWithLight) return;
			// Pointing straight down; ConeAngle 160: 40 degrees from its axis.
			qsw::addSpotLight(Graph, "spot", 12000.0, 160.0, 0.0)->mutable_basiclight()->set_noshadowcasting(bNoShadowCasting);
			qsw::addTransform(Graph, "t-spot", qsw::translation(-1.0, 0.0, 3.0));
			qsw::addLightNode(Graph, "spot-node", "Spot", "", "t-spot", "spot");
		});
	};
	View.Location = FVector(0.0f, 0.0f, 800.0f);
	View.Rotation = FRotator(-90.0f, 0.0f, 0.0f);
	const TArray<FLinearColor> Casting = Picture(Scene("spot-casting.vrzel", true, false));
	if (Casting.Num() == 0) GTEST_SKIP() << "no GL context";
	const TArray<FLinearColor> NotCasting = Picture(Scene("spot-not-casting.vrzel", true, true));
	const TArray<FLinearColor> Unlit = Picture(Scene("spot-none.vrzel", false, false));

	// The reader mirrors the scene's X: the light stands over engine X = 100 cm.
	const FVector Behind(-90.0f, 0.0f, 0.0f);
	const FVector Beside(-90.0f, 100.0f, 0.0f);
	const float Share = At(NotCasting, Behind).R - At(Unlit, Behind).R;
	ASSERT_GT(Share, 0.05f) << "the spot light does not reach the floor behind the box";
	EXPECT_NEAR(At(Casting, Behind).R, At(Unlit, Behind).R, 0.01f);
	EXPECT_NEAR(At(Casting, Beside).R, At(NotCasting, Beside).R, 0.01f);
	EXPECT_GT(At(Casting, Beside).R - At(Unlit, Beside).R, 0.05f);
}

// An IES downlight 2 m over a floor: at 10 and 40 degrees from straight down the floor gets the profile's
// candela ratio (780 to 480) of what the same light without a profile gives it.
TEST_F(LightEffectsPictureTest, AnIESLightLightsTheFloorByItsProfilesCandelaRatio)
{
	const std::string Profile = ViewerFrameScenes::TempPath("downlight.ies");
	{
		std::ofstream Out(Profile);
		Out << "IESNA:LM-63-2002\n[TEST] picture test\nTILT=NONE\n1 1000 1 10 1 1 2 0.1 0.1 0\n1 1 20\n"
			   "0 10 20 30 40 50 60 70 80 90\n0\n800 780 720 620 480 320 170 60 10 0\n";
	}
	auto Scene = [&](const std::string& Name, const char* Kind) {
		return WriteScene(Name, [&](QuarelProtoBuf::SceneGraph& Graph) {
			AddFloor(Graph, 12.0);
			if (std::string(Kind) == "none") return;
			// With an empty file name the same light without a profile (the engine's radius, as for a profiled one).
			// A profile's multiplier takes its texels back to its candela values (800 straight down): a power of
			// 25 gives the plain light's 20,000 there.
			const bool bProfiled = std::string(Kind) == "profiled";
			qsw::addIESLight(Graph, "lamp", bProfiled ? 25.0 : 20000.0, bProfiled ? Profile : std::string())
				->mutable_basiclight()
				->set_noshadowcasting(true);
			qsw::addTransform(Graph, "t-lamp", qsw::translation(0.0, 0.0, 2.0));
			qsw::addLightNode(Graph, "lamp-node", "Lamp", "", "t-lamp", "lamp");
		});
	};
	View.Location = FVector(0.0f, 0.0f, 500.0f);
	View.Rotation = FRotator(-90.0f, 0.0f, 0.0f);
	View.FOVDegrees = 100.0f;
	const TArray<FLinearColor> Profiled = Picture(Scene("ies-profiled.vrzel", "profiled"));
	if (Profiled.Num() == 0) GTEST_SKIP() << "no GL context";
	const TArray<FLinearColor> Plain = Picture(Scene("ies-plain.vrzel", "plain"));
	const TArray<FLinearColor> Unlit = Picture(Scene("ies-none.vrzel", "none"));

	auto ShareAt = [&](double Degrees) {
		const FVector Point(float(200.0 * std::tan(Degrees * Pi / 180.0)), 0.0f, 0.0f);
		const float Full = At(Plain, Point).G - At(Unlit, Point).G;
		EXPECT_GT(Full, 0.02f) << Degrees << " degrees";
		return (At(Profiled, Point).G - At(Unlit, Point).G) / Full;
	};
	const float Expected = 480.0f / 780.0f;
	EXPECT_NEAR(ShareAt(40.0) / ShareAt(10.0), Expected, 0.1f * Expected);
}

// Two walls ahead at the eye's height, 10 m and 30 m away (the reader mirrors the scene's X): with the render settings' fog each moves towards
// FogColor by the transmittance its distance past FogStartDistance gives (the engine's exponential height
// fog: 2^(-FogDensity / 1000 ln 2 d) along a level ray at the fog's height), in linear light.
TEST_F(LightEffectsPictureTest, TheRenderSettingsFogVeilsFartherWallsMore)
{
	auto Scene = [](const std::string& Name, bool bFog) {
		return WriteScene(
			Name,
			[](QuarelProtoBuf::SceneGraph& Graph) {
				const qsw::MeshTables Wall = qsw::addMeshTables(Graph, "wall", qsw::boxMesh(0.1, 12.0, 80.0));
				qsw::addMeshNode(Graph, "near", "Near", "", "t-near", Wall, "grey");
				qsw::addTransform(Graph, "t-near", qsw::translation(-10.0, -6.0, 0.0));
				qsw::addMeshNode(Graph, "far", "Far", "", "t-far", Wall, "grey");
				qsw::addTransform(Graph, "t-far", qsw::translation(-30.0, 6.0, 0.0));
			},
			[bFog](QuarelProtoBuf::RenderInfo& Info) {
				QuarelProtoBuf::VRRenderInfo* Fog = Info.mutable_vrinfo();
				Fog->set_enablefog(bFog);
				Fog->set_fogdensity(0.5);
				Fog->set_fogstartdistance(2.0);
				qsw::setColor(Fog->mutable_fogcolor(), 0.9, 0.6, 0.3);
			});
	};
	const TArray<FLinearColor> Clear = Picture(Scene("fog-off.vrzel", false));
	if (Clear.Num() == 0) GTEST_SKIP() << "no GL context";
	// At the fog's own height: level rays keep its density all along.
	const AActor* FogActor = GameState()->GetFogActor();
	ASSERT_NE(FogActor, nullptr);
	View.Location = FVector(0.0f, 0.0f, FogActor->GetActorLocation().Z);
	const TArray<FLinearColor> ClearAtFog = Picture(Scene("fog-off.vrzel", false));
	const TArray<FLinearColor> Foggy = Picture(Scene("fog-on.vrzel", true));
	const FLinearColor FogColor(0.9f, 0.6f, 0.3f);
	for (const FVector& Point : {FVector(995.0f, -100.0f, View.Location.Z), FVector(2995.0f, 400.0f, View.Location.Z)})
	{
		const double Distance = (Point - View.Location).Size();
		const double Transmittance = std::exp2(-0.5 / 1000.0 * std::log(2.0) * (Distance - 200.0));
		for (const auto Channel : {&FLinearColor::R, &FLinearColor::G, &FLinearColor::B})
		{
			// In linear light, before the tone curve.
			const double Linear =
				Transmittance * ShadingRule::InverseToneCurve(At(ClearAtFog, Point).*Channel) + (1.0 - Transmittance) * FogColor.*Channel;
			EXPECT_NEAR(At(Foggy, Point).*Channel, ShadingRule::ToneCurve(float(Linear)), 0.01) << "at " << Point.X << " cm";
		}
	}
}
}
