// Matte parts read from a written scene file (its matte materials, its
// directional and point light; the level's own sun and sky turned off by
// the render settings) in the viewer's picture and in libzelvin's MIS path
// tracer at depth 1 (direct light), both through the same filmic tone
// curve: per part, the mean colour agrees. The parts stand apart and the
// lights shine from above and in front, so that no part shadows another
// (the drawer draws no shadows; the tracer would).

#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "GameFramework/Actor.h"
#include "PartMeansAgree.h"
#include "SceneBuilder.h"
#include "ScenePictureFixture.h"
#include "ShadingRule.h"
#include "ZelvinElementPasses.h"

#include <gtest/gtest.h>

#include <array>
#include <exception>
#include <string>
#include <vector>

namespace
{
namespace qsw = quarel_scene_writer;
using ZelvinElementPasses::FMesh;

constexpr int32 SizeX = 320;
constexpr int32 SizeY = 240;

struct FPart
{
	double Size[3];
	double At[3];
	double TurnDegrees;
	std::array<float, 3> Reflectance;
};
const FPart Parts[] = {{{1.0, 1.0, 1.0}, {-1.6, 6.0, 0.0}, 30.0, {0.8f, 0.1f, 0.1f}}, {{0.8, 0.8, 1.4}, {0.0, 6.0, -0.2}, -20.0, {0.5f, 0.5f, 0.5f}},
	{{0.9, 1.2, 0.9}, {1.6, 6.0, 0.1}, 10.0, {0.2f, 0.4f, 0.7f}}};

qsw::Matrix4 Placement(const FPart& Part)
{
	return qsw::multiply(qsw::translation(Part.At[0], Part.At[1], Part.At[2]), qsw::rotationZ(Part.TurnDegrees));
}

std::string WriteScene()
{
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	qsw::setVertex(Graph->mutable_startingposition(), 0.0, 0.0, 1.5);
	qsw::setVertex(Graph->mutable_startingdirection(), 0.0, 1.0, 0.0);
	for (size_t Index = 0; Index < std::size(Parts); ++Index)
	{
		const FPart& Part = Parts[Index];
		const std::string Name = "part" + std::to_string(Index);
		const qsw::MeshTables Box = qsw::addMeshTables(*Graph, Name, qsw::boxMesh(Part.Size[0], Part.Size[1], Part.Size[2]));
		QuarelProtoBuf::Material* Material = Graph->add_materials();
		Material->set_guid(Name + "-matte");
		QuarelProtoBuf::MatteMaterial* Matte = Material->mutable_data()->mutable_matte();
		qsw::setColor(Matte->mutable_reflectance(), Part.Reflectance[0], Part.Reflectance[1], Part.Reflectance[2]);
		Matte->set_alpha(1.0);
		qsw::addTransform(*Graph, Name + "-t", Placement(Part));
		qsw::addMeshNode(*Graph, Name, Name, "", Name + "-t", Box, Name + "-matte");
	}
	// A directional light straight down, a point light above and in front; far inside its reach.
	qsw::addDirectionalLight(*Graph, "sun", 2.5);
	qsw::addPointLight(*Graph, "lamp", 20000.0);
	qsw::addTransform(*Graph, "t-lamp", qsw::translation(0.4, 3.0, 2.5));
	qsw::addLightNode(*Graph, "sun-node", "Sun", "", "", "sun");
	qsw::addLightNode(*Graph, "lamp-node", "Lamp", "", "t-lamp", "lamp");
	// The sun on at strength 0 and no sky: the level lights nothing.
	QuarelProtoBuf::ZelvinRenderInfo* Settings = qsw::addRenderInfo(Doc)->mutable_zelvininfo();
	Settings->set_backgroundtype(1);
	Settings->set_sunstrength(0.0);
	Settings->set_skystrength(0.0);
	const std::string Path = ViewerFrameScenes::TempPath("matte-parts.vrzel");
	return qsw::writeDocument(Doc, Path) ? Path : std::string();
}

// The parts in the tracer's frame: the engine's point (-100 x, 100 y, 100 z) of a scene-file point, mirrored
// in Y.
std::vector<FMesh> TracedParts()
{
	std::vector<FMesh> Meshes;
	for (const FPart& Part : Parts)
	{
		const qsw::Mesh Box = qsw::boxMesh(Part.Size[0], Part.Size[1], Part.Size[2]);
		const qsw::Matrix4 M = Placement(Part);
		FMesh Mesh;
		for (size_t Vertex = 0; Vertex + 2 < Box.positions.size(); Vertex += 3)
		{
			double Placed[3];
			for (int32 Row = 0; Row < 3; ++Row)
			{
				Placed[Row] = M[4 * Row] * Box.positions[Vertex] + M[4 * Row + 1] * Box.positions[Vertex + 1] +
					M[4 * Row + 2] * Box.positions[Vertex + 2] + M[4 * Row + 3];
			}
			Mesh.Positions.insert(Mesh.Positions.end(), {float(-100.0 * Placed[0]), float(-100.0 * Placed[1]), float(100.0 * Placed[2])});
		}
		Mesh.Triangles.assign(Box.indices.begin(), Box.indices.end());
		Meshes.push_back(Mesh);
	}
	return Meshes;
}

class MatteShadingAgreesWithPathTracerTest : public ScenePictureTest
{
};

TEST_F(MatteShadingAgreesWithPathTracerTest, EachPartsMeanColourIsThePathTracersWithinFivePercent)
{
	const std::string Scene = WriteScene();
	ASSERT_FALSE(Scene.empty());
	ISceneDrawer* Drawer = OpenScene(Scene);
	ASSERT_NE(World(), nullptr);
	if (!Drawer) GTEST_SKIP() << "no GL context could be made";

	// The lights the world holds, in the tracer's terms by the drawer's rule: a directional light brings its
	// colour x intensity per unit area facing it, a point light 16 x that over the squared distance in cm.
	ZelvinElementPasses::FDirectLight Light;
	int32 Directional = 0, Point = 0;
	TArray<ULightComponent*> Components;
	for (TActorIterator<AActor> It(World()); It; ++It)
	{
		It->GetComponents(Components);
		for (const ULightComponent* Component : Components)
		{
			if (!Component->IsRegistered() || !Component->IsVisible() || Component->Intensity <= 0.0f) continue;
			const FLinearColor Energy = Component->GetLightColor() * Component->Intensity;
			if (Cast<UDirectionalLightComponent>(Component))
			{
				const FVector Direction = Component->GetComponentRotation().Vector();
				Light.Direction = {Direction.X, -Direction.Y, Direction.Z};
				Light.Irradiance = {Energy.R, Energy.G, Energy.B};
				++Directional;
			}
			else if (const auto* Lamp = Cast<UPointLightComponent>(Component))
			{
				const FVector At = Lamp->GetComponentLocation();
				Light.Position = {At.X, -At.Y, At.Z};
				Light.Intensity = {16.0f * Energy.R, 16.0f * Energy.G, 16.0f * Energy.B};
				++Point;
			}
		}
	}
	ASSERT_EQ(Directional, 1);
	ASSERT_EQ(Point, 1);
	for (const FPart& Part : Parts) Light.Colours.push_back(Part.Reflectance);
	Light.Exposure = ShadingRule::Exposure;

	FScenePictureView View;
	View.Location = FVector(0.0f, 0.0f, 150.0f);
	const FVector Target(0.0f, 600.0f, 0.0f);
	View.Rotation = (Target - View.Location).Rotation();
	View.FOVDegrees = 60.0f;
	View.SizeX = SizeX;
	View.SizeY = SizeY;
	TArray<FLinearColor> Shown;
	ASSERT_TRUE(Drawer->DrawLinear(*World(), View, Shown));
	const FVector Up = View.Rotation.Quaternion().GetAxisZ();
	const ZelvinElementPasses::FView Camera = ZelvinElementPasses::MirroredView(
		{View.Location.X, View.Location.Y, View.Location.Z}, {Target.X, Target.Y, Target.Z}, {Up.X, Up.Y, Up.Z}, View.FOVDegrees, SizeX, SizeY);
	const std::vector<FMesh> Meshes = TracedParts();
	ZelvinElementPasses::FPasses Traced;
	std::vector<float> TracedColour;
	try
	{
		Traced = ZelvinElementPasses::Render(Meshes, Camera, 50.0f, 2000.0f, 16);
		TracedColour = ZelvinElementPasses::RenderDirectLight(Meshes, Light, Camera, 64);
	}
	catch (const std::exception& Error)
	{
		FAIL() << "libzelvin: " << Error.what();
	}

	std::vector<float> Viewer;
	for (const FLinearColor& Pixel : Shown) Viewer.insert(Viewer.end(), {Pixel.R, Pixel.G, Pixel.B});
	ExpectPartMeansAgree(Traced.Ids, SizeX, SizeY, Viewer, TracedColour, Meshes.size(), 0.05);
}
}
